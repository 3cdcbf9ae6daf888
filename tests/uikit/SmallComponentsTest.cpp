// Small UI components: the sprite animation's hold at the middle frame, its prompt and end;
// the toggle switch; the parent deactivation.
#include <gtest/gtest.h>

#include <memory>

#include "platform/scene/Renderer.h"
#include "platform/scene/Sprite.h"
#include "support/EngineFixture.h"
#include "uikit/utilities/SmallComponents.h"

namespace uikittest {
namespace {

using namespace eng;

// Frames of 0.03 s: every animation tick (1/20 s) takes exactly two frames.
class SmallComponents : public testsupport::EngineTest {
 public:
  SmallComponents() : testsupport::EngineTest(0.03f) {}

 protected:
  exUI2DSpriteAnimation* Animation(int frames, bool loop, GameObject* prompt = nullptr) {
    engine().BeginBuild();
    GameObject* go = GameObject::Create("anim");
    go->AddComponent<SpriteRenderer>();
    auto* a = go->AddComponent<exUI2DSpriteAnimation>();
    for (int i = 0; i < frames; ++i) a->frames.push_back(std::make_shared<Sprite>());
    a->loop = loop;
    a->PromptText = prompt;
    engine().EndBuild();
    return a;
  }
};

TEST_F(SmallComponents, AnimationHoldsAtTheMiddleFrameAndPrompts) {
  GameObject* prompt = GameObject::Create("prompt");
  prompt->SetActive(false);
  exUI2DSpriteAnimation* a = Animation(100, true, prompt);
  auto* renderer = a->GetComponent<SpriteRenderer>();
  EXPECT_EQ(renderer->sprite, a->frames[0]);

  int framesAt51 = 0, framesAt10 = 0, passes = 0, last = 0;
  bool promptSeen = false;
  for (int f = 0; f < 60 * 12 && passes < 2; ++f) {
    Frames(1);
    if (a->frameIndex() == 51) ++framesAt51;
    if (a->frameIndex() == 10) ++framesAt10;
    if (a->frameIndex() == 50) promptSeen = promptSeen || prompt->activeSelf();
    if (a->frameIndex() < last) ++passes;
    last = a->frameIndex();
  }
  EXPECT_TRUE(promptSeen);  // shown as frame 49 is left
  EXPECT_EQ(renderer->sprite, a->frames[a->frameIndex()]);
  // Frame 51 shows for eleven ticks, an ordinary frame for one, on both passes (the hold is
  // restored at the wrap).
  ASSERT_GT(framesAt10, 0);
  EXPECT_EQ(framesAt51, 11 * framesAt10);
}

TEST_F(SmallComponents, NonLoopingAnimationEndsOnce) {
  exUI2DSpriteAnimation* a = Animation(5, false);
  int ends = 0;
  a->EndAction.Add([&] { ++ends; });
  Frames(60);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(a->gameObject()->activeSelf());
}

TEST_F(SmallComponents, ToggleInAGroupThatMustStayOnStaysOn) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  auto* ta = a->AddComponent<::UIToggle>();
  auto* tb = b->AddComponent<::UIToggle>();
  ta->group = tb->group = 3;
  ta->startsActive = true;
  Frames(1);
  ta->Toggle();
  EXPECT_TRUE(ta->value());
  tb->Toggle();
  EXPECT_TRUE(tb->value());
  EXPECT_FALSE(ta->value());

  GameObject* lone = GameObject::Create("lone");
  auto* tl = lone->AddComponent<::UIToggle>();
  Frames(1);
  tl->Toggle();
  EXPECT_TRUE(tl->value());
  tl->Toggle();
  EXPECT_FALSE(tl->value());
}

TEST_F(SmallComponents, DisableSwitchesOffTheParent) {
  GameObject* parent = GameObject::Create("panel");
  GameObject* child = GameObject::Create("close");
  child->transform()->SetParent(parent->transform(), false);
  child->AddComponent<Disable>()->DisableIt();
  EXPECT_FALSE(parent->activeSelf());
}

}  // namespace
}  // namespace uikittest
