#include "scenes/templates/TouchControls.h"

#include <string>

#include "platform/ui/NGUITools.h"
#include "platform/ui/UI2DSprite.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "run/QVD_MobileButtons.h"
#include "run/QVD_UIController.h"

using namespace eng;

namespace scenes {

namespace {

// The mobile layout on a 1280 x 720 virtual screen centred on the root: steering on the
// left, pedals on the right, small buttons above them.
constexpr int kPedal = 180, kSmall = 120;
const Vector3 kLeftPos(-520, -250, 0), kRightPos(-320, -250, 0);
const Vector3 kBrakePos(320, -250, 0), kGasPos(520, -250, 0);
const Vector3 kHandbrakePos(320, -60, 0), kNOSPos(520, -60, 0), kGearPos(-560, 20, 0);
constexpr int kTouchLayer = 5;  // "UI"

GameObject* Widget(GameObject* parent, const std::string& name, const Vector3& pos, int size, bool hit, int depth) {
  GameObject* go = NGUITools::AddChild(parent, name);
  go->setLayer(kTouchLayer);
  go->transform()->setLocalPosition(pos);
  auto* w = go->AddComponent<UI2DSprite>();
  w->SetDimensions(size, size);
  w->setDepth(depth);
  if (hit) NGUITools::AddWidgetCollider(go);
  return go;
}

QVD_UIController* Button(GameObject* parent, const std::string& name, const Vector3& pos, int size) {
  return Widget(parent, name, pos, size, true, 2)->AddComponent<QVD_UIController>();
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
  camGo->AddComponent<UICamera>()->eventReceiverMask = 1 << kTouchLayer;

  auto* mb = root->AddComponent<QVD_MobileButtons>();
  mb->leftButton = Button(root, "LeftButton", kLeftPos, kPedal);
  mb->rightButton = Button(root, "RightButton", kRightPos, kPedal);
  mb->brakeButton = Button(root, "BrakeButton", kBrakePos, kPedal);
  mb->gasButton = Button(root, "GasButton", kGasPos, kPedal);
  mb->handbrakeButton = Button(root, "HandbrakeButton", kHandbrakePos, kSmall);
  mb->NOSButton = Button(root, "NOSButton", kNOSPos, kSmall);
  // Visuals without a hit area: the automatic schemes' brake picture and the arrows.
  mb->brakeButton2 = Widget(root, "BrakeButton2", kBrakePos, kPedal, false, 1);
  mb->leftButtonObj = Widget(mb->leftButton->gameObject(), "LeftArrow", {}, kPedal / 2, false, 3);
  mb->rightButtonObj = Widget(mb->rightButton->gameObject(), "RightArrow", {}, kPedal / 2, false, 3);
  mb->gearButton = Widget(root, "GearButton", kGearPos, kSmall, true, 2);
  mb->downLeftGroup = NGUITools::AddChild(root, "DownLeftGroup");
  return root;
}

}  // namespace scenes
