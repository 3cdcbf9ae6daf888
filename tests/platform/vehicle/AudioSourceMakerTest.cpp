// The package's sound-effect maker: a configured child source that can remove itself.
#include <gtest/gtest.h>

#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioSource.h"
#include "platform/vehicle/AudioSourceMaker.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

using AudioSourceMaker = testsupport::EngineTest;

TEST_F(AudioSourceMaker, MakesAConfiguredChildThatPlaysAtOnce) {
  GameObject* car = GameObject::Create("Car");
  car->transform()->setPosition({5, 1, 2});
  auto clip = AudioClip::Create("Engine", 2.0f);
  AudioSource* s = NewAudioSource(car, "Engine Sound", 3, 40, 0.5f, clip, true, true, false);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ("Engine Sound", s->gameObject()->name());
  EXPECT_EQ(car->transform(), s->transform()->parent());
  EXPECT_EQ(Vector3(5, 1, 2), s->transform()->position());
  EXPECT_EQ(clip, s->clip());
  EXPECT_FLOAT_EQ(3, s->minDistance());
  EXPECT_FLOAT_EQ(40, s->maxDistance());
  EXPECT_FLOAT_EQ(0.5f, s->volume());
  EXPECT_TRUE(s->loop);
  EXPECT_TRUE(s->isPlaying());
  Frames(200);  // a looping source without removal plays on
  EXPECT_TRUE(s->isPlaying());

  AudioSource* idle = NewAudioSource(car, "Idle", 1, 10, 1, clip, false, false, true);
  ASSERT_NE(nullptr, idle);
  EXPECT_FALSE(idle->isPlaying());
  Frames(200);  // never played: never removed
  EXPECT_NE(nullptr, car->transform()->Find("Idle"));
}

// Removal follows the sound's own (real) clock, so it happens while the game is paused.
TEST_F(AudioSourceMaker, AFinishedOneShotGoesAwayEvenAtTimeScaleZero) {
  for (float scale : {1.0f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine().setTimeScale(scale);
    GameObject* parent = GameObject::Create("Listener");
    AudioSource* s = NewAudioSource(parent, "Click", 0, 0, 1, AudioClip::Create("Click", 0.25f), false, true, true);
    ASSERT_NE(nullptr, s);
    Ref<GameObject> made = s->gameObject();
    Frames(10);  // 1/6 s: still sounding
    EXPECT_TRUE(made);
    Frames(10);
    EXPECT_FALSE(made);
    EXPECT_TRUE(parent->alive());
  }
}

TEST_F(AudioSourceMaker, AOneShotThatCannotPlayIsNotLeftBehind) {
  GameObject* parent = GameObject::Create("Listener");
  EXPECT_EQ(nullptr, NewAudioSource(parent, "NoClip", 0, 0, 1, nullptr, false, true, true));
  parent->SetActive(false);
  EXPECT_EQ(nullptr, NewAudioSource(parent, "Off", 0, 0, 1, AudioClip::Create("c", 1), false, true, true));
  Frames(1);
  EXPECT_EQ(0, parent->transform()->childCount());
  // Without a parent the object is a root object.
  AudioSource* root = NewAudioSource(nullptr, "Free", 0, 0, 1, nullptr, false, false, false);
  ASSERT_NE(nullptr, root);
  EXPECT_EQ(nullptr, root->transform()->parent());
}

}  // namespace
