/*
 * Checks playback, volume, pausing and mixer fades by stepping the engine a counted number of
 * frames and reading back what sources, listener and mixer report. Each case makes its own
 * objects, starts sound, calls Frames and compares positions or levels worked out by hand. Sources
 * advance on real time while mixer transitions advance on game time, so a time scale of 0 leaves
 * the first running and freezes the second. What is heard is the product of source volume,
 * listener volume and distance, and bad input must leave the earlier state in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/scene/SceneAll.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Frames of 1/8 s so that clip lengths land on frame boundaries.
class AudioTest : public testsupport::EngineTest {
 public:
  AudioTest() : EngineTest(0.125f) {}
  AudioSource* MakeSource(const char* name = "speaker") {
    auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
    // Cleared so that each test decides when sound starts. The play-on-awake case adds its source
    // directly to keep the default.
    s->playOnAwake = false;
    return s;
  }
};

TEST_F(AudioTest, VolumeIsClampedAndNonFiniteValuesRefused) {
  AudioSource* s = MakeSource();
  struct Case {
    float in, out;
  };
  for (Case c : std::vector<Case>{{0.5f, 0.5f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}}) {
    s->setVolume(c.in);
    EXPECT_FLOAT_EQ(s->volume(), c.out) << c.in;
  }
  // A fade that overshoots stays inside 0..1, one step at a time.
  s->setVolume(0.998f);
  // 0.998 + 0.005 is 1.003, which the setter must bring back to 1.
  s->setVolume(s->volume() + 0.005f);
  EXPECT_FLOAT_EQ(s->volume(), 1.0f);
  LogCapture log;
  s->setVolume(0.3f);
  // NaN has no nearest value in the range, so it cannot be clamped. The setter keeps the last good
  // volume and logs one line.
  s->setVolume(std::numeric_limits<float>::quiet_NaN());
  // Infinity is refused and pitch stays at 1, whereas the finite 9 below is clamped to the upper
  // limit of 3.
  s->setPitch(std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(s->volume(), 0.3f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.0f);
  EXPECT_EQ(log.Count("refused"), 2);
  s->setPitch(9);
  EXPECT_FLOAT_EQ(s->pitch(), 3.0f);
}

TEST_F(AudioTest, OneShotsAndClipsStopAfterTheirLengthOnTheRealClock) {
  AudioSource* s = MakeSource();
  auto bang = AudioClip::Create("bang", 0.5f);
  Time::setTimeScale(0);  // sound does not stop with the game
  s->PlayOneShot(bang);
  EXPECT_TRUE(s->isPlaying());
  // A 0.5 s clip lasts four frames: 0.375 s have passed here and the next frame ends it.
  Frames(3);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());

  // The source's own clip: once through at pitch 2 takes half its length.
  s->setClip(AudioClip::Create("song", 1.0f));
  s->setPitch(2);
  s->Play();
  // Pitch 2 moves the position 0.25 s a frame, so three frames give 0.75 and the fourth reaches
  // the end at 1.0.
  Frames(3);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.75f);
  Frames(1);
  EXPECT_FALSE(s->isPlaying());

  // Looping keeps it going; pause holds its place.
  s->setPitch(1);
  s->loop = true;
  s->Play();
  // Ten frames are 1.25 s, which wraps once around the 1 s clip and leaves 0.25.
  Frames(10);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  Frames(3);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.25f);

  // A delayed start counts as playing but is silent until the delay has passed.
  s->PlayDelayed(0.25f);
  // The delay of 0.25 s covers two frames. After one, the source reports playing at volume 0.
  Frames(1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->audibleVolume(), 0.0f);
  // Three frames in all: two use up the delay and the third plays, so the position is 0.125.
  Frames(2);
  EXPECT_FLOAT_EQ(s->time(), 0.125f);
  EXPECT_GT(s->audibleVolume(), 0.0f);
}

TEST_F(AudioTest, ListenerPauseHoldsSourcesAndVolumeShapesWhatIsHeard) {
  GameObject* cam = GameObject::Create("camera");
  cam->AddComponent<AudioListener>();
  AudioSource* s = MakeSource();
  s->setClip(AudioClip::Create("engine", 1.0f));
  s->setVolume(0.8f);
  s->Play();
  Frames(1);
  EXPECT_FLOAT_EQ(s->audibleVolume(), 0.8f);
  AudioListener::setVolume(0.5f);
  EXPECT_FLOAT_EQ(s->audibleVolume(), 0.4f);
  // Clamped to 1, which also restores full listener volume for the distance check at the end.
  AudioListener::setVolume(3);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);

  AudioListener::setPause(true);
  // 2.5 s would have finished the 1 s clip. The listener's pause freezes the position but, unlike
  // Pause on the source, leaves isPlaying true.
  Frames(20);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.125f);
  EXPECT_FLOAT_EQ(s->audibleVolume(), 0.0f);
  AudioListener::setPause(false);
  // Seven frames add 0.875 s to the 0.125 already played, exactly the clip's length.
  Frames(7);
  EXPECT_FALSE(s->isPlaying());

  // In 3D, distance from the listener lowers it (1/d beyond the minimum distance).
  s->setSpatialBlend(1);
  s->setMinDistance(2);
  // The listener stands at the origin, so the distance is 8. With a minimum distance of 2 the
  // factor is 2 / 8 = 0.25.
  s->transform()->setPosition({0, 0, 8});
  s->Play();
  EXPECT_NEAR(s->audibleVolume(), 0.8f * 0.25f, 1e-5f);
}

TEST_F(AudioTest, PlayClipAtPointCleansUpAndBadCallsOnlyWarn) {
  AudioSource* s = AudioSource::PlayClipAtPoint(AudioClip::Create("pop", 0.25f), {1, 2, 3}, 0.5f);
  ASSERT_NE(s, nullptr);
  // The object is destroyed during the test, so it is watched through a Ref, which turns false
  // then. The raw pointer s must not be used after that.
  Ref<GameObject> go(s->gameObject());
  EXPECT_EQ(go->name(), "One shot audio");
  EXPECT_EQ(s->position(), Vector3(1, 2, 3));
  Frames(3);
  EXPECT_FALSE(go);

  LogCapture log;
  AudioSource* quiet = MakeSource();
  quiet->Play();  // no clip
  quiet->PlayOneShot(nullptr);
  EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {}), nullptr);
  EXPECT_EQ(AudioClip::Load("no-such-clip"), nullptr);
  EXPECT_FALSE(quiet->isPlaying());
  EXPECT_TRUE(log.Contains("has no clip to play"));
  EXPECT_TRUE(log.Contains("no-such-clip"));
}

TEST_F(AudioTest, PlayOnAwakeAndSwitchingOffStop) {
  GameObject* go = GameObject::Create("music");
  // Kept inactive until the clip is set, so that waking finds something to play.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->setClip(AudioClip::Create("theme", 10.0f));
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, SnapshotTransitionBlendsOverItsTime) {
  auto mixer = AudioMixer::Create("Master");
  auto music = mixer->AddGroup("Music", "MusicVolume");
  auto normal = mixer->AddSnapshot("normalMusic");
  auto gameover = mixer->AddSnapshot("gameover");
  normal->SetValue("MusicVolume", 0);
  gameover->SetValue("MusicVolume", -40);
  mixer->AddParameter("Lowpass", 22000);
  gameover->SetValue("Lowpass", 2000);

  // Starts away from the expected 0, so a read that writes nothing would show.
  float v = 1;
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
  EXPECT_FLOAT_EQ(v, 0);  // starts in its first snapshot

  mixer->FindSnapshot("gameover")->TransitionTo(0.5f);
  // 0.25 s of 0.5 s is halfway: 0 to -40 gives -20, and 22000 to 2000 gives 12000. The normal
  // snapshot sets no Lowpass, so the parameter's own starting value is used for it.
  Frames(2);
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
  EXPECT_FLOAT_EQ(v, -20);
  ASSERT_TRUE(mixer->GetFloat("Lowpass", v));
  EXPECT_FLOAT_EQ(v, 12000);
  EXPECT_TRUE(mixer->inTransition());
  Frames(2);
  mixer->GetFloat("MusicVolume", v);
  EXPECT_FLOAT_EQ(v, -40);
  EXPECT_FALSE(mixer->inTransition());
  // The value is in decibels: 10^(-40 / 20) = 0.01.
  EXPECT_NEAR(music->gain(), 0.01f, 1e-6f);

  // A transition of 0 lands at once; a blend of snapshots mixes by weight.
  normal->TransitionTo(0);
  mixer->GetFloat("MusicVolume", v);
  EXPECT_FLOAT_EQ(v, 0);
  // Weights count relative to their sum: (3 * 0 + 1 * -40) / 4 = -10.
  mixer->TransitionToSnapshots({normal, gameover}, {3, 1}, 0);
  mixer->GetFloat("MusicVolume", v);
  EXPECT_FLOAT_EQ(v, -10);

  // The scaled clock runs transitions: at time scale 0 they hold.
  gameover->TransitionTo(1);
  Time::setTimeScale(0);
  Frames(4);
  mixer->GetFloat("MusicVolume", v);
  EXPECT_FLOAT_EQ(v, -10);

  LogCapture log;
  EXPECT_EQ(mixer->FindSnapshot("missing"), nullptr);
  EXPECT_FALSE(mixer->SetFloat("Nope", 1));
  EXPECT_TRUE(log.Contains("snapshot 'missing' could not be found"));
}

}  // namespace
