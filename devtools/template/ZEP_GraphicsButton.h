#pragma once
// The graphics buttons of the template menu: each shows its "on" sprite while its setting is
// in force (quality level 0, 1 or 2; lens flares on) and the sprite it started with otherwise.
#include <memory>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Sprite.h"
#include "platform/ui/canvas/Image.h"

class ZEP_GraphicsButton : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Image> sprite;
  std::shared_ptr<eng::Sprite> onSprite, offSprite;

  void Awake() override;
  void Update() override;

 protected:
  virtual bool On() const = 0;
};

template <int Level>
class ZEP_GraphicsLevel : public ZEP_GraphicsButton {
 protected:
  bool On() const override { return eng::QualitySettings::GetQualityLevel() == Level; }
};

class ZEP_GraphicsLow : public ZEP_GraphicsLevel<0> {};
class ZEP_GraphicsMedium : public ZEP_GraphicsLevel<1> {};
class ZEP_GraphicsHigh : public ZEP_GraphicsLevel<2> {};

// "LensFlares": 1 (the default) on, 0 off; the run reads it.
class ZEP_GraphicsLensFlares : public ZEP_GraphicsButton {
 public:
  void Check() { eng::PlayerPrefs::SetInt("LensFlares", eng::PlayerPrefs::GetInt("LensFlares", 1) == 0 ? 1 : 0); }

 protected:
  bool On() const override { return eng::PlayerPrefs::GetInt("LensFlares", 1) == 1; }
};
