#pragma once
// A small HUD world: a car object tagged "Player" with the player car logic (its speed set by
// the test, no physics), a start marker at the origin, and digit rows of images whose sprites
// are named "0".."9", read back as text ("_" for a place that does not show).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Sprite.h"
#include "platform/scene/Texture.h"
#include "platform/ui/canvas/Image.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "shell/MainMenuController.h"
#include "support/EngineFixture.h"

namespace hudtest {

using namespace eng;

class HudWorld : public testsupport::EngineTest {
 public:
  void SetUp() override {
    EngineTest::SetUp();
    MainMenuController::isOnline = false;
    auto tex = Texture2D::Create(10, 1);
    for (int d = 0; d < 10; ++d) {
      auto s = Sprite::Create(tex, Rect(static_cast<float>(d), 0, 1, 1));
      s->name = std::to_string(d);
      digits.push_back(s);
    }
    spawn = GameObject::Create("Spawn");
    carObj = GameObject::Create("PlayerCar");
    carObj->setTag("Player");
    car = carObj->AddComponent<ZEP_PlayerHandler>();
  }
  void TearDown() override {
    MainMenuController::isOnline = false;
    EngineTest::TearDown();
  }

  // `n` places, hidden unless `shown`.
  std::vector<Ref<GameObject>> Places(int n, bool shown) {
    std::vector<Ref<GameObject>> out;
    for (int i = 0; i < n; ++i) {
      GameObject* go = GameObject::Create("Place" + std::to_string(i));
      go->AddComponent<Image>();
      go->SetActive(shown);
      out.emplace_back(go);
    }
    return out;
  }
  static std::string Row(const std::vector<Ref<GameObject>>& places) {
    std::string out;
    for (auto& p : places) {
      const auto& s = p->GetComponent<Image>()->sprite();
      out += p->activeSelf() && s ? s->name : "_";
    }
    return out;
  }
  void MoveCarTo(float z, float x = 0) { carObj->transform()->setPosition({x, 0, z}); }
  // Frames of 1/60 s covering `seconds` of game time.
  int FramesFor(float seconds) const { return static_cast<int>(seconds / (engine_->timeScale() * frameTime_)) + 1; }

  std::vector<std::shared_ptr<Sprite>> digits;
  GameObject* spawn = nullptr;
  GameObject* carObj = nullptr;
  ZEP_PlayerHandler* car = nullptr;
};

}  // namespace hudtest
