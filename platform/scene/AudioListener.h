#pragma once
// The ear of the scene, on the camera's object usually, and the global volume and pause that
// apply to every source (kept per engine).
#include "platform/engine/Component.h"

namespace eng {

class AudioListener : public Behaviour {
 public:
  // Kept within 0..1; non-finite values are refused.
  static float volume();
  static void setVolume(float v);
  static bool pause();
  static void setPause(bool on);
  // The first enabled listener on an active object; null when there is none.
  static AudioListener* current();
};

}  // namespace eng
