/*
 * Loads the gameplay scene and checks the audio clips its sources hold, then checks the
 * synthesizer directly and the mixed output of a running game. Samples copies a clip into one flat
 * vector, on which the tests measure the peak, the largest step between neighbours, and equality.
 * The scene must be loaded before its sources are searched or mixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "platform/audio/AudioMixdown.h"
#include "platform/scene/SceneAll.h"
#include "run/GameplaySceneFixture.h"
#include "scenes/SoundBank.h"

using namespace eng;

namespace {

class SoundBankTest : public testsupport::GameplaySceneTest {};

std::vector<float> Samples(const AudioClip& c) {
  std::vector<float> s(static_cast<std::size_t>(c.dataFrames() * c.channels()));
  if (!s.empty()) c.GetData(s.data(), c.dataFrames(), 0);
  return s;
}

TEST_F(SoundBankTest, EverySceneClipSoundsForItsWholeLengthAndLoopsWithoutAJump) {
  LoadGameplay();
  PassStartReset();
  std::set<const AudioClip*> checked;
  int loops = 0;
  for (AudioSource* src : engine().FindObjectsOfType<AudioSource>(true)) {
    const AudioClip* c = src->clip().get();
    // Several sources can hold one clip; the set's insert fails for a repeat, so a clip is
    // measured once.
    if (!c || !checked.insert(c).second) continue;
    SCOPED_TRACE(c->name);
    ASSERT_TRUE(c->hasData());
    EXPECT_EQ(c->frequency(), scenes::SynthesizeSound(c->name, c->length())->frequency())
        << "the rate known before the samples are made is theirs";
    EXPECT_EQ(c->dataFrames(), c->samples()) << "samples cover the clip's length";
    const std::vector<float> s = Samples(*c);
    float peak = 0, step = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::fabs(s[i]));
      if (i) step = std::max(step, std::fabs(s[i] - s[i - 1]));
    }
    EXPECT_GT(peak, 0.01f) << "audible";
    EXPECT_LE(peak, 1.0f);
    if (src->loop) {
      ++loops;
      // A loop plays the first sample right after the last. With a largest step of 0.1 the wrap
      // may be up to 0.1501.
      EXPECT_LE(std::fabs(s.front() - s.back()), step * 1.5f + 1e-4f) << "the wrap is no bigger than a step";
    }
  }
  EXPECT_GE(checked.size(), 20u) << "the music layers, the effects and the car's and traffic's sounds";
  EXPECT_GT(loops, 5);
  EXPECT_EQ(scenes::SoundClip("trafficEngine", 2), scenes::SoundClip("trafficEngine", 2)) << "made once, shared";
}

TEST_F(SoundBankTest, SoundsAreTheSameEveryTimeAndKeepTheAskedLength) {
  for (auto [name, seconds] : {std::pair{"explosionCar", 3.0f}, {"ButtonClick", 0.12f}, {"stateWaveOn", 60.0f}}) {
    auto a = scenes::SynthesizeSound(name, seconds), b = scenes::SynthesizeSound(name, seconds);
    EXPECT_EQ(a->length(), seconds) << name;
    EXPECT_EQ(Samples(*a), Samples(*b)) << name;
  }
}

TEST_F(SoundBankTest, ARunningRunIsHeard) {
  LoadGameplay();
  AudioMixdown mix;
  // Two channels of 800 frames: a sixtieth of a second at 48,000 frames a second, so 120 rounds
  // mix two seconds.
  std::vector<float> out(2 * 800);
  float peak = 0;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    mix.Mix(out.data(), 800, 48000);
    for (float v : out) peak = std::max(peak, std::fabs(v));
  }
  EXPECT_GT(peak, 0.01f);
}

}  // namespace
