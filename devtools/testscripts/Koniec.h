#pragma once
// An end-screen button: "Menu", centred across the screen at y 200, loads the scene "Menu".
#include "platform/ui/immediate/GUIBehaviour.h"

class Koniec : public eng::GUIBehaviour {
 public:
  int szerokoscPrzycisku = 250;  // button width
  int wysokoscPrzycisku = 40;    // button height

  void OnGUI() override;
};
