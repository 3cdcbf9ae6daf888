/*
 * Each GUI pass draws the button and tests it in one call, recentring it from the current width:
 * 1280 gives x 515.
 */
#include "devtools/testscripts/Koniec.h"

#include "platform/engine/EngineAll.h"
#include "platform/ui/immediate/GUI.h"

using namespace eng;

void Koniec::OnGUI() {
  const int x = Screen::width / 2 - szerokoscPrzycisku / 2;
  if (GUI::Button({static_cast<float>(x), 200, static_cast<float>(szerokoscPrzycisku),
                   static_cast<float>(wysokoscPrzycisku)},
                  "Menu"))
    SceneManager::LoadScene("Menu");
}
