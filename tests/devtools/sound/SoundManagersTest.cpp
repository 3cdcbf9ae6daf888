// The sound managers: named sounds, the shuffled music with its effect pool, the delayed sound.
#include <gtest/gtest.h>

#include <set>

#include "devtools/sound/AudioManager.h"
#include "devtools/sound/SoundDelay.h"
#include "devtools/sound/SoundManager.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// Checks the sound managers on objects built by hand, moving time on with Frames and reading the
// state of the audio sources. Both fixtures add their manager to an inactive object, fill its
// fields and activate the object last, so the manager starts with a complete setup. From there a
// test either calls a manager method and looks at once, or lets frames pass to see what the
// manager does unasked. LogCapture covers the cases where silence, or an exact number of warnings,
// is part of the result.
class SoundManagers : public testsupport::EngineTest {
 public:
  // A sound manager set up on an inactive object, then switched on as a scene load would.
  SoundManager* Music(std::vector<std::shared_ptr<AudioClip>> playlist, int effectSources) {
    GameObject* go = GameObject::Create("Sound");
    go->SetActive(false);
    auto* m = go->AddComponent<SoundManager>();
    m->MusicSource = go->AddComponent<AudioSource>();
    // With playOnAwake off, activation alone starts no source, so a source found playing was
    // started by the manager or the test.
    m->MusicSource->playOnAwake = false;
    m->LiveReportSource = go->AddComponent<AudioSource>();
    m->LiveReportSource->playOnAwake = false;
    for (int i = 0; i < effectSources; ++i) {
      auto* s = go->AddComponent<AudioSource>();
      s->playOnAwake = false;
      m->SfxSources.emplace_back(s);
    }
    m->audioClips = std::move(playlist);
    go->SetActive(true);
    return m;
  }
};

TEST_F(SoundManagers, AnEffectTakesTheFirstFreeSourceAndIsDroppedWhenAllAreBusy) {
  SoundManager* m = Music({}, 3);
  auto longClip = AudioClip::Create("long", 10);
  m->SfxSources[0]->setClip(longClip);
  m->SfxSources[0]->Play();
  m->SfxSources[1]->setClip(longClip);
  m->SfxSources[1]->Play();

  auto click = AudioClip::Create("click", 1);
  // Sources 0 and 1 are playing, so the search ends at index 2, the last one.
  m->PlaySFX(click);
  EXPECT_EQ(click, m->SfxSources[2]->clip());
  EXPECT_TRUE(m->SfxSources[2]->isPlaying());

  LogCapture log;
  auto other = AudioClip::Create("other", 1);
  // No frame has passed since the click started, so all three sources are busy. The new clip must
  // neither replace a held one nor log anything.
  m->PlaySFX(other);
  for (auto& s : m->SfxSources) EXPECT_NE(other, s->clip());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(SoundManagers, TheLatestManagerIsTheInstance) {
  EXPECT_EQ(nullptr, SoundManager::Instance());
  SoundManager* first = Music({}, 0);
  EXPECT_EQ(first, SoundManager::Instance());
  // The first manager is still alive and active here, so the newer one replaces it rather than
  // giving way.
  SoundManager* second = Music({}, 0);
  EXPECT_EQ(second, SoundManager::Instance());
}

TEST_F(SoundManagers, APlaylistOfOneClipPlaysItAgainEachTimeItEnds) {
  // At 1/60 s a frame, 0.5 s is about 30 frames. The 100 frames below therefore hold three
  // endings, while a fourth would need about 120.
  auto song = AudioClip::Create("song", 0.5f);
  SoundManager* m = Music({song}, 0);
  EXPECT_EQ(song, m->MusicSource->clip());
  EXPECT_TRUE(m->MusicSource->isPlaying());
  // Over three lengths of the song it is never quiet for two frames running.
  int quietRun = 0, restarts = 0;
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    if (m->MusicSource->isPlaying()) {
      // Counts only a change from quiet to playing, so the first start is left out. Together with
      // the limit on quietRun, each counted restart follows exactly one quiet frame.
      if (quietRun > 0) ++restarts;
      quietRun = 0;
    } else {
      EXPECT_LT(++quietRun, 2) << "frame " << i;
    }
    EXPECT_EQ(song, m->MusicSource->clip());
  }
  EXPECT_EQ(3, restarts);
}

TEST_F(SoundManagers, ShuffledTracksComeFromThePlaylist) {
  // A 0.1 s clip lasts about 6 frames, so 300 frames leave room for some forty tracks and the
  // check does not hang on one particular order.
  std::vector<std::shared_ptr<AudioClip>> list = {AudioClip::Create("a", 0.1f), AudioClip::Create("b", 0.1f),
                                                  AudioClip::Create("c", 0.1f)};
  SoundManager* m = Music(list, 0);
  std::set<AudioClip*> heard;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    // Clips are told apart by address, which works because list keeps them alive. A null clip
    // would count as an entry too.
    heard.insert(m->MusicSource->clip().get());
  }
  EXPECT_EQ(3u, heard.size());
}

TEST_F(SoundManagers, AnEmptyPlaylistReplaysTheHeldClipOrStaysQuietWithoutOne) {
  LogCapture log;
  SoundManager* quiet = Music({}, 0);
  Frames(10);
  EXPECT_FALSE(quiet->MusicSource->isPlaying());
  EXPECT_TRUE(log.lines().empty()) << log.Joined();

  auto held = AudioClip::Create("held", 0.2f);
  // Only the clip is set, without Play; the manager itself has to notice the silent source during
  // the next frame.
  quiet->MusicSource->setClip(held);
  Frames(1);
  EXPECT_TRUE(quiet->MusicSource->isPlaying());
  EXPECT_EQ(held, quiet->MusicSource->clip());
}

TEST_F(SoundManagers, TheLiveReportPlaysAndMutesOnItsOwnSource) {
  SoundManager* m = Music({}, 0);
  auto report = AudioClip::Create("report", 2);
  m->PlayLiveReport(report);
  EXPECT_EQ(report, m->LiveReportSource->clip());
  EXPECT_TRUE(m->LiveReportSource->isPlaying());
  m->MuteLiveReport(true);
  EXPECT_TRUE(m->LiveReportSource->mute);
  m->MuteLiveReport(false);
  EXPECT_FALSE(m->LiveReportSource->mute);
}

class NamedSounds : public testsupport::EngineTest {
 public:
  AudioManager* Table() {
    GameObject* go = GameObject::Create("Audio");
    go->SetActive(false);
    auto* m = go->AddComponent<AudioManager>();
    // The first entry has volume 0.5, pitch 1.2 and looping on, so copied settings differ from
    // those of the other two. The empty last member leaves Source unset, for the manager to fill
    // on activation.
    m->sounds = {{"Horn", AudioClip::Create("horn1", 2), 0.5f, 1.2f, true, {}},
                 {"Horn", AudioClip::Create("horn2", 2), 1, 1, false, {}},
                 {"Crash", AudioClip::Create("crash", 2), 1, 1, false, {}}};
    go->SetActive(true);
    return m;
  }
};

TEST_F(NamedSounds, EachSoundGetsASourceWithItsSettings) {
  AudioManager* m = Table();
  EXPECT_EQ(m, AudioManager::InstanceAudio.get());
  ASSERT_TRUE(m->sounds[0].Source);
  EXPECT_EQ(m->sounds[0].Clip, m->sounds[0].Source->clip());
  EXPECT_FLOAT_EQ(0.5f, m->sounds[0].Source->volume());
  EXPECT_FLOAT_EQ(1.2f, m->sounds[0].Source->pitch());
  EXPECT_TRUE(m->sounds[0].Source->loop);
  // Sharing a name does not mean sharing a source.
  EXPECT_NE(m->sounds[0].Source, m->sounds[1].Source);
}

TEST_F(NamedSounds, ASharedNamePlaysAndStopsTheFirstSound) {
  AudioManager* m = Table();
  m->PlayClip("Horn");
  EXPECT_TRUE(m->sounds[0].Source->isPlaying());
  EXPECT_FALSE(m->sounds[1].Source->isPlaying());
  m->StopClip("Horn");
  EXPECT_FALSE(m->sounds[0].Source->isPlaying());
}

TEST_F(NamedSounds, ANullOrUnknownNameLogsOneWarningAndTouchesNothing) {
  AudioManager* m = Table();
  // Crash plays and Horn is silent beforehand, so both a wrong stop and a wrong start would show.
  m->PlayClip("Crash");
  // The cast gives the list a single element type, which a bare nullptr would prevent. "horn"
  // shows that the lookup is case-sensitive.
  for (const char* name : {static_cast<const char*>(nullptr), "Siren", "horn", ""}) {
    LogCapture log;
    m->PlayClip(name);
    m->StopClip(name);
    // One warning comes from PlayClip and one from StopClip; the next check rules out other lines.
    EXPECT_EQ(2, log.Count(AudioManager::kNotFound)) << (name ? name : "null");
    EXPECT_EQ(2u, log.lines().size());
    EXPECT_FALSE(m->sounds[0].Source->isPlaying());
    EXPECT_TRUE(m->sounds[2].Source->isPlaying());
  }
}

TEST_F(NamedSounds, ADelayedSoundPlaysOnceAfterItsDelay) {
  struct Case {
    float delay;
    int quietFrames;  // frames after the first one during which it has not started
  };
  // 1/60 s frames: a zero delay plays on the frame after the first one.
  for (Case c : {Case{0, 0}, Case{0.5f, 29}}) {
    GameObject* go = GameObject::Create("Delay");
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->setClip(AudioClip::Create("bell", 0.05f));
    auto* d = go->AddComponent<SoundDelay>();
    d->delayTime = c.delay;
    // Despite its name, this field takes an audio source, not an audio clip.
    d->clip = source;
    Frames(1);  // the first frame starts the wait
    EXPECT_FALSE(source->isPlaying());
    // For 0.5 s, or 30 frames, the wait begins in frame 1, frames 2 to 30 stay quiet and frame 31
    // plays. For a zero delay this runs no frame.
    Frames(c.quietFrames);
    EXPECT_FALSE(source->isPlaying()) << c.delay;
    Frames(1);
    EXPECT_TRUE(source->isPlaying()) << c.delay;
    Frames(30);  // played out, and never again
    EXPECT_FALSE(source->isPlaying());
    Destroy(go);
  }
}

}  // namespace
