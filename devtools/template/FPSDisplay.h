#pragma once
// A developer window with the frame rate, measured over `frequency` seconds: green at 30
// frames a second and more, red above 10, yellow below. It can be dragged about the screen.
#include <optional>
#include <string>

#include "platform/engine/EngineAll.h"
#include "platform/ui/immediate/GUI.h"
#include "platform/ui/immediate/GUIBehaviour.h"

class FPSDisplay : public eng::GUIBehaviour {
 public:
  eng::Rect startRect{10, 10, 75, 50};
  bool updateColor = true;
  bool allowDrag = true;
  float frequency = 0.5f;
  int nbDecimal = 1;

  float accum = 0;
  int frames = 0;
  eng::Color color{1, 1, 1, 1};
  std::string sFPS;

  void Start() override;
  void Update() override;
  void OnGUI() override;

  // The colour of a measured rate.
  static eng::Color ColorFor(float fps);

 private:
  eng::Coroutine FPS();
  void DoMyWindow(int id);
  std::optional<eng::GUIStyle> style_;  // made on the first GUI pass
  std::string shown_;                    // sFPS + " FPS", reused
};
