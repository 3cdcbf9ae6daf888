/*
 * Builds the on-screen driving buttons as one object tree and hands them to QVD_MobileButtons.
 * BuildTouchControls makes the root with its panel and event camera, then fills the component's
 * fields through Button and Widget. Their pictures come from IconSprite, which computes them pixel
 * by pixel from the shape tests in OnSign and keeps them in a static map, so a later build reuses
 * them. The root, the widgets and the camera's event mask share kTouchLayer and have to change
 * together.
 */
#include "scenes/templates/TouchControls.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/ui/widgets/NGUITools.h"
#include "platform/ui/widgets/UI2DSprite.h"
#include "platform/ui/input/UICamera.h"
#include "platform/ui/widgets/UIPanel.h"
#include "platform/ui/widgets/UIRoot.h"
#include "run/car/QVD_MobileButtons.h"
#include "run/car/QVD_UIController.h"

using namespace eng;

namespace scenes {

namespace {

// The mobile layout on a 1280 x 720 virtual screen centred on the root: steering on the
// left, pedals on the right, small buttons above them.
constexpr int kPedal = 180, kSmall = 120;
// Positions are button centres. A 180 wide pedal at x = -520 spans -610 to -430 and its neighbour
// at -320 spans -410 to -230, which leaves a gap of 20; keep such gaps when changing kPedal.
const Vector3 kLeftPos(-520, -250, 0), kRightPos(-320, -250, 0);
const Vector3 kBrakePos(320, -250, 0), kGasPos(520, -250, 0);
const Vector3 kHandbrakePos(320, -60, 0), kNOSPos(520, -60, 0), kGearPos(-560, 20, 0);
constexpr int kTouchLayer = 5;  // "UI"

// ---- the buttons' pictures: a faint disc with a white sign, drawn once per kind ----------------

enum class Icon { Disc, Left, Right, Gas, Brake, Handbrake, NOS, Gear, LeftSign, RightSign };
constexpr int kIconSide = 128;

// Each `side` value tells by its sign on which side of one edge the point lies. Mixed signs mean
// outside, so the corners may come in either winding order, and a point exactly on an edge counts
// as inside.
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
    return (px - rx) * (qy - ry) - (qx - rx) * (py - ry);
  };
  const float d1 = side(x, y, ax, ay, bx, by), d2 = side(x, y, bx, by, cx, cy), d3 = side(x, y, cx, cy, ax, ay);
  return !(((d1 < 0) || (d2 < 0) || (d3 < 0)) && ((d1 > 0) || (d2 > 0) || (d3 > 0)));
}

bool InBox(float x, float y, float x0, float y0, float x1, float y1) {
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// Whether a point (-1..1 each way, y up) is on the sign of `icon`.
bool OnSign(Icon icon, float x, float y) {
  switch (icon) {
    case Icon::Left:
    case Icon::LeftSign:
      return InTriangle(x, y, -0.5f, 0, 0.3f, 0.45f, 0.3f, -0.45f);
    case Icon::Right:
    case Icon::RightSign:
      return InTriangle(x, y, 0.5f, 0, -0.3f, 0.45f, -0.3f, -0.45f);
    case Icon::Gas:
      return InTriangle(x, y, 0, 0.5f, -0.4f, -0.2f, 0.4f, -0.2f) || InBox(x, y, -0.15f, -0.45f, 0.15f, -0.2f);
    case Icon::Brake:
      return InBox(x, y, -0.45f, -0.12f, 0.45f, 0.12f);
    case Icon::Handbrake: {  // "!" in a ring
      const float r = std::sqrt(x * x + y * y);
      return (r > 0.5f && r < 0.62f) || InBox(x, y, -0.07f, -0.12f, 0.07f, 0.35f) ||
             InBox(x, y, -0.07f, -0.33f, 0.07f, -0.2f);
    }
    case Icon::NOS:
      return InTriangle(x, y, 0, 0.55f, -0.4f, 0.1f, 0.4f, 0.1f) ||
             InTriangle(x, y, 0, 0.05f, -0.4f, -0.4f, 0.4f, -0.4f);
    case Icon::Gear:  // the shift pattern
      return InBox(x, y, -0.4f, -0.45f, -0.25f, 0.45f) || InBox(x, y, 0.25f, -0.45f, 0.4f, 0.45f) ||
             InBox(x, y, -0.4f, -0.07f, 0.4f, 0.07f) || InBox(x, y, -0.07f, -0.45f, 0.07f, 0.45f);
    case Icon::Disc:
      return false;
  }
  return false;
}

std::shared_ptr<Sprite> IconSprite(Icon icon) {
  static std::map<Icon, std::shared_ptr<Sprite>> made;
  auto& sprite = made[icon];
  if (sprite) return sprite;
  // The two arrow signs are laid over a button that already has a disc, so they get none of their
  // own.
  const bool disc = icon != Icon::LeftSign && icon != Icon::RightSign;
  auto tex = Texture2D::Create(kIconSide, kIconSide, TextureFormat::RGBA32, false);
  for (int py = 0; py < kIconSide; ++py)
    for (int px = 0; px < kIconSide; ++px) {
      // Samples the pixel's centre: px = 0 gives about -0.992 and px = 127 about 0.992, so the
      // picture is symmetric.
      const float x = (static_cast<float>(px) + 0.5f) / kIconSide * 2 - 1;
      const float y = (static_cast<float>(py) + 0.5f) / kIconSide * 2 - 1;
      const float r = std::sqrt(x * x + y * y);
      float a = 0;
      if (disc && r <= 1) a = r > 0.9f ? 0.55f : 0.18f;  // a rim and a faint face
      // The sign replaces the disc's alpha instead of adding to it, so it must come after the
      // disc.
      if (OnSign(icon, x, y)) a = 0.85f;
      tex->SetPixel(px, py, Color(1, 1, 1, a));
    }
  tex->Apply();
  sprite = Sprite::Create(tex, Rect(0, 0, kIconSide, kIconSide));
  return sprite;
}

// Makes one picture object under `parent`, with `pos` relative to it. Only with `hit` does it get
// a collider, added once the widget has its size.
GameObject* Widget(GameObject* parent, const std::string& name, const Vector3& pos, int size, bool hit, int depth,
                   Icon icon) {
  GameObject* go = NGUITools::AddChild(parent, name);
  go->setLayer(kTouchLayer);
  go->transform()->setLocalPosition(pos);
  auto* w = go->AddComponent<UI2DSprite>();
  w->setSprite2D(IconSprite(icon));
  w->SetDimensions(size, size);
  w->setDepth(depth);
  if (hit) NGUITools::AddWidgetCollider(go);
  return go;
}

QVD_UIController* Button(GameObject* parent, const std::string& name, const Vector3& pos, int size, Icon icon) {
  return Widget(parent, name, pos, size, true, 2, icon)->AddComponent<QVD_UIController>();
}

}  // namespace

GameObject* BuildTouchControls() {
  GameObject* root = GameObject::Create("TouchControls");
  root->setLayer(kTouchLayer);
  auto* uiRoot = root->AddComponent<UIRoot>();
  uiRoot->manualHeight = 720;
  uiRoot->scalingStyle = UIRoot::Scaling::Constrained;
  root->AddComponent<UIPanel>()->setDepth(10);
  GameObject* camGo = NGUITools::AddChild(root, "TouchCamera");
  // The mask is a bit set, 1 << 5 = 32, so the camera sends events to this layer alone.
  camGo->AddComponent<UICamera>()->eventReceiverMask = 1 << kTouchLayer;

  auto* mb = root->AddComponent<QVD_MobileButtons>();
  mb->leftButton = Button(root, "LeftButton", kLeftPos, kPedal, Icon::Left);
  mb->rightButton = Button(root, "RightButton", kRightPos, kPedal, Icon::Right);
  mb->brakeButton = Button(root, "BrakeButton", kBrakePos, kPedal, Icon::Brake);
  mb->gasButton = Button(root, "GasButton", kGasPos, kPedal, Icon::Gas);
  mb->handbrakeButton = Button(root, "HandbrakeButton", kHandbrakePos, kSmall, Icon::Handbrake);
  mb->NOSButton = Button(root, "NOSButton", kNOSPos, kSmall, Icon::NOS);
  // Visuals without a hit area: the automatic schemes' brake picture and the arrows.
  mb->brakeButton2 = Widget(root, "BrakeButton2", kBrakePos, kPedal, false, 1, Icon::Brake);
  // The arrows are children of their buttons, so they move and hide with them. The empty position
  // centres them, and depth 3 draws them over the button's depth 2 at half its size, 90.
  mb->leftButtonObj = Widget(mb->leftButton->gameObject(), "LeftArrow", {}, kPedal / 2, false, 3, Icon::LeftSign);
  mb->rightButtonObj = Widget(mb->rightButton->gameObject(), "RightArrow", {}, kPedal / 2, false, 3, Icon::RightSign);
  // Takes touches like the buttons above but carries no QVD_UIController, as this field holds the
  // plain object.
  mb->gearButton = Widget(root, "GearButton", kGearPos, kSmall, true, 2, Icon::Gear);
  mb->downLeftGroup = NGUITools::AddChild(root, "DownLeftGroup");
  return root;
}

}  // namespace scenes
