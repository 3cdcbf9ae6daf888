#pragma once
// Lights and lens flares. Headless they keep what the renderer will read.
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/math/Color.h"

namespace eng {

// A flare asset: the picture a light or a lens flare draws where it is seen.
struct Flare {
  std::string name;
};

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Light : public Behaviour {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
  LightShadows shadows = LightShadows::None;
  LightRenderMode renderMode = LightRenderMode::Auto;
  int cullingMask = -1;  // layers it lights
  std::shared_ptr<Flare> flare;  // drawn by cameras with an enabled FlareLayer
};

class LensFlare : public Behaviour {
 public:
  std::shared_ptr<Flare> flare;
  float brightness = 1.0f;
  Color color = Color::white();
  float fadeSpeed = 3.0f;
};

}  // namespace eng
