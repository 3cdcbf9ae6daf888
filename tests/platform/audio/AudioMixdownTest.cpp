/*
 * Runs the mixdown on short synthetic clips and checks the samples it writes. Each clip's values
 * tell what was read: a sine gives pitch and level, a ramp gives the position, a constant gives
 * the gain. The fixture makes sources, asks for a block of interleaved stereo and splits it by
 * side. The mixdown keeps its reading place from one block to the next, so tests that start over
 * reset it, and tests of continuity do not. The last test covers clip storage by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/AudioMixdown.h"
#include "platform/scene/SceneAll.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

constexpr int kRate = 8000;

std::shared_ptr<AudioClip> Sine(float hz, float seconds, int rate = kRate) {
  std::vector<float> s(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  return AudioClip::CreateWithData("sine", std::move(s), 1, rate);
}

// Each sample says where in the clip it is: 0.1 per second.
std::shared_ptr<AudioClip> Ramp(float seconds) {
  std::vector<float> s(static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.1f * static_cast<float>(i) / kRate;
  return AudioClip::CreateWithData("ramp", std::move(s), 1, kRate);
}

std::shared_ptr<AudioClip> Constant(float v, float seconds, int channels = 1, float right = 0) {
  std::vector<float> s(static_cast<std::size_t>(seconds * kRate) * static_cast<std::size_t>(channels), v);
  if (channels == 2)
    for (std::size_t i = 1; i < s.size(); i += 2) s[i] = right;
  return AudioClip::CreateWithData("constant", std::move(s), channels, kRate);
}

struct Stereo {
  std::vector<float> l, r;
  float peak(const std::vector<float>& c) const {
    float p = 0;
    for (float v : c) p = std::max(p, std::fabs(v));
    return p;
  }
  bool silent() const { return peak(l) == 0 && peak(r) == 0; }
};

class MixdownTest : public testsupport::EngineTest {
 public:
  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool play = true) {
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->setClip(std::move(clip));
    if (play) s->Play();
    return s;
  }
  Stereo Mix(int frames, int rate = kRate) {
    std::vector<float> buf(2 * static_cast<std::size_t>(frames));
    mix.Mix(buf.data(), frames, rate);
    Stereo out;
    for (int i = 0; i < frames; ++i) {
      out.l.push_back(buf[2 * static_cast<std::size_t>(i)]);
      out.r.push_back(buf[2 * static_cast<std::size_t>(i) + 1]);
    }
    return out;
  }
  AudioMixdown mix;
};

// Zero counts as positive, so a sample exactly on the axis is not counted twice. A tone crosses
// twice a cycle.
int ZeroCrossings(const std::vector<float>& c) {
  int n = 0;
  for (std::size_t i = 1; i < c.size(); ++i)
    if ((c[i - 1] < 0) != (c[i] < 0)) ++n;
  return n;
}

TEST_F(MixdownTest, SineAtHalfVolumeKeepsItsAmplitudeThroughResampling) {
  AudioSource* s = Source(Sine(200, 1));
  s->setVolume(0.5f);
  for (int rate : {kRate, 48000}) {
    // 200 Hz for 0.1 s is 20 cycles and 40 crossings at either rate. The clip has 40 samples a
    // cycle, so its crest is a sample and resampling to 48000 must keep the peak at half volume.
    mix.Reset();
    Stereo out = Mix(rate / 10, rate);
    EXPECT_NEAR(out.peak(out.l), 0.5f, 0.01f) << rate;
    EXPECT_EQ(out.l, out.r) << "a mono clip sounds the same on both sides";
    EXPECT_NEAR(ZeroCrossings(out.l), 40, 1) << "200 Hz for 0.1 s at " << rate;
  }
}

TEST_F(MixdownTest, PitchChangesHowFastTheClipIsRead) {
  struct Case {
    float pitch;
    int crossings;
  };
  // At pitch 1 the 0.1 s block holds 10 cycles of 100 Hz, 20 crossings, and the count grows with
  // the size of the pitch; -2 reads backwards as fast as 2 reads forwards.
  for (Case c : {Case{1, 20}, Case{2, 40}, Case{0.5f, 10}, Case{-2, 40}}) {
    mix.Reset();
    AudioSource* s = Source(Sine(100, 2));
    s->setPitch(c.pitch);
    Stereo out = Mix(kRate / 10);
    EXPECT_NEAR(ZeroCrossings(out.l), c.crossings, 1) << "pitch " << c.pitch;
    // The old source has to be gone before the next case, or its tone would be added to the mix.
    Destroy(s->gameObject());
    Frames(1);
  }
}

TEST_F(MixdownTest, SilentWhenNothingShouldBeHeard) {
  struct Case {
    const char* what;
    std::function<void(AudioSource*)> setUp;
  };
  const std::vector<Case> cases = {
      {"listener paused", [](AudioSource*) { AudioListener::setPause(true); }},
      {"listener volume 0", [](AudioSource*) { AudioListener::setVolume(0); }},
      {"muted", [](AudioSource* s) { s->mute = true; }},
      {"stopped", [](AudioSource* s) { s->Stop(); }},
      {"paused", [](AudioSource* s) { s->Pause(); }},
      {"switched off", [](AudioSource* s) { s->setEnabled(false); }},
      {"delayed", [](AudioSource* s) { s->PlayDelayed(1); }},
      {"clip without data", [](AudioSource* s) { s->setClip(AudioClip::Create("plain", 1, 1, kRate)); s->Play(); }},
  };
  for (const Case& c : cases) {
    // The listener's settings are static and would make later cases silent for the wrong reason,
    // so each case gets a fresh engine. The source is already playing at 0.5 when the case's
    // change is applied.
    StartEngine();
    mix.Reset();
    AudioSource* s = Source(Constant(0.5f, 1));
    c.setUp(s);
    EXPECT_TRUE(Mix(400).silent()) << c.what;
  }
}

TEST_F(MixdownTest, ClipEndsOrLoopsSeamlesslyAcrossMixes) {
  // 5 whole cycles in 0.05 s: looped it is one unbroken 100 Hz tone.
  auto clip = Sine(100, 0.05f);
  AudioSource* once = Source(clip);
  Stereo out = Mix(800);
  EXPECT_GT(out.peak({out.l.begin(), out.l.begin() + 400}), 0.9f);
  EXPECT_EQ(out.peak({out.l.begin() + 400, out.l.end()}), 0.0f) << "a clip that does not loop ends";

  Destroy(once->gameObject());
  Frames(1);
  mix.Reset();
  AudioSource* looped = Source(clip);
  looped->loop = true;
  std::vector<float> joined;
  // The clip is 400 samples long, so the second block holds the wrap, and the block edge at 300
  // falls inside a cycle of 80. A slip at either place would break the tone.
  for (int block : {300, 300}) {
    Stereo part = Mix(block);
    joined.insert(joined.end(), part.l.begin(), part.l.end());
  }
  for (std::size_t i = 0; i < joined.size(); ++i)
    ASSERT_NEAR(joined[i], std::sin(2 * std::numbers::pi * 100 * static_cast<double>(i) / kRate), 1e-3) << i;
}

TEST_F(MixdownTest, CursorFollowsTheSourceAndResyncsWhenItJumps) {
  AudioSource* s = Source(Ramp(5));
  s->loop = true;
  // Frames of the game with a mix of one frame's worth in between: one unbroken ramp.
  const int perFrame = kRate / 60;
  std::vector<float> joined;
  for (int f = 0; f < 30; ++f) {
    Stereo part = Mix(perFrame);
    joined.insert(joined.end(), part.l.begin(), part.l.end());
    Frames(1);
  }
  // One sample is a step of 0.0000125, so a repeated or skipped one misses the tolerance of
  // 0.000001.
  for (std::size_t i = 1; i < joined.size(); ++i)
    ASSERT_NEAR(joined[i] - joined[i - 1], 0.1f / kRate, 1e-6f) << i;

  s->setTime(3);
  EXPECT_NEAR(Mix(1).l[0], 0.3f, 1e-4f) << "set forward";
  s->setTime(1);
  EXPECT_NEAR(Mix(1).l[0], 0.1f, 1e-4f) << "set back";
  s->Play();
  EXPECT_NEAR(Mix(1).l[0], 0.0f, 1e-4f) << "played from the start";
  s->setClip(Constant(0.7f, 1));
  s->Play();
  EXPECT_NEAR(Mix(1).l[0], 0.7f, 1e-4f) << "a new clip";
}

TEST_F(MixdownTest, PausedSourceResumesWhereItWas) {
  AudioSource* s = Source(Ramp(2));
  Mix(400);
  s->Pause();
  EXPECT_TRUE(Mix(400).silent());
  s->UnPause();
  // No game frame has run, so the place kept is the mixdown's own: sample 400, worth 0.005. The
  // tolerance is less than one sample's step.
  EXPECT_NEAR(Mix(1).l[0], 0.1f * 400 / kRate, 1e-5f);
}

TEST_F(MixdownTest, PanAndPositionMoveTheSoundBetweenSides) {
  AudioSource* s = Source(Constant(0.5f, 1));
  struct Case {
    float pan, left, right;
  };
  // Pan lowers the far side in a straight line and leaves the near one alone: at -0.5 the right
  // gets 0.5 x 0.5 = 0.25 and the left keeps 0.5.
  for (Case c : {Case{0, 0.5f, 0.5f}, Case{-1, 0.5f, 0}, Case{1, 0, 0.5f}, Case{-0.5f, 0.5f, 0.25f}}) {
    s->setPanStereo(c.pan);
    Stereo out = Mix(10);
    EXPECT_NEAR(out.l[5], c.left, 1e-5f) << c.pan;
    EXPECT_NEAR(out.r[5], c.right, 1e-5f) << c.pan;
  }
  s->setPanStereo(0);

  // In 3D the listener's right decides; a listener turned round swaps the sides.
  GameObject* ear = GameObject::Create("ear");
  ear->AddComponent<AudioListener>();
  s->transform()->setPosition({3, 0, 0});
  s->setSpatialBlend(1);
  // At 3 units the source is inside the minimum distance, so distance does not weaken it and the
  // difference comes from direction.
  s->setMinDistance(10);
  Stereo out = Mix(10);
  EXPECT_GT(out.r[5], 2 * out.l[5]);
  ear->transform()->setRotation(Quaternion::Euler(0, 180, 0));
  out = Mix(10);
  EXPECT_GT(out.l[5], 2 * out.r[5]);

  // A stereo clip keeps its channels apart.
  s->setSpatialBlend(0);
  s->setClip(Constant(0.5f, 1, 2, -0.25f));
  s->Play();
  out = Mix(10);
  EXPECT_NEAR(out.l[5], 0.5f, 1e-5f);
  EXPECT_NEAR(out.r[5], -0.25f, 1e-5f);
}

TEST_F(MixdownTest, OneShotsSoundOverTheSourceAndTheSumIsClipped) {
  AudioSource* s = Source(Constant(0.25f, 1));
  s->PlayOneShot(Constant(0.5f, 0.01f), 0.5f);
  Stereo out = Mix(160);
  EXPECT_NEAR(out.l[10], 0.5f, 1e-5f) << "0.25 + 0.5 × 0.5";
  EXPECT_NEAR(out.l[120], 0.25f, 1e-5f) << "the one-shot is 0.01 s long";

  s->Stop();
  s->PlayOneShot(Constant(0.5f, 1), 0.5f);
  EXPECT_NEAR(Mix(10).l[5], 0.25f, 1e-5f) << "a one-shot sounds on a source that plays nothing else";
  // Pausing the source holds its one-shots too, in place.
  s->Stop();
  s->PlayOneShot(Ramp(1));
  Mix(400);
  s->Pause();
  EXPECT_TRUE(Mix(400).silent());
  s->UnPause();
  EXPECT_NEAR(Mix(1).l[0], 0.1f * 400 / kRate, 1e-5f);

  s->Stop();
  for (int i = 0; i < 3; ++i) s->PlayOneShot(Constant(0.9f, 1));
  out = Mix(10);
  EXPECT_FLOAT_EQ(out.l[5], 1.0f);
  EXPECT_FLOAT_EQ(out.r[5], 1.0f);
}

// Clip data: round trip, wrap past the end and refusals.
TEST_F(MixdownTest, ClipDataIsWrittenAndReadWithWrapAndChecked) {
  auto clip = AudioClip::Create("buf", 4.0f / kRate, 2, kRate, true);
  ASSERT_TRUE(clip->hasData());
  ASSERT_EQ(clip->dataFrames(), 4);
  const float in[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(clip->SetData(in, 3, 2));  // frames 2, 3, then 0
  float out[8] = {};
  EXPECT_TRUE(clip->GetData(out, 4, 0));
  EXPECT_EQ(std::vector<float>(out, out + 8), (std::vector<float>{5, 6, 0, 0, 1, 2, 3, 4}));
  EXPECT_TRUE(clip->GetData(out, 1, 3));
  EXPECT_EQ(out[0], 3);

  auto plain = AudioClip::Create("plain", 1);
  LogCapture log;
  EXPECT_FALSE(plain->SetData(in, 1, 0)) << "no data";
  EXPECT_FALSE(clip->SetData(in, 1, 4)) << "offset past the end";
  EXPECT_FALSE(clip->GetData(out, 1, -1)) << "negative offset";
  EXPECT_FALSE(clip->GetData(out, -1, 0)) << "negative count";
  EXPECT_FALSE(clip->GetData(nullptr, 1, 0)) << "no buffer";
  EXPECT_EQ(log.Count("refused"), 5);
  // Three samples do not divide into two channels and give no clip. Below, 8000 interleaved
  // samples in two channels are 4000 frames, hence half a second.
  EXPECT_EQ(AudioClip::CreateWithData("odd", {1, 2, 3}, 2, kRate), nullptr);
  EXPECT_NEAR(AudioClip::CreateWithData("half", std::vector<float>(kRate), 2, kRate)->length(), 0.5f, 1e-6f);
}

}  // namespace
