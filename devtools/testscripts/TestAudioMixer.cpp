/*
 * Two keys drive the test, H taking precedence when both go down in one frame. isHit remembers the
 * last switch, so presses of H alternate between the two branches.
 */
#include "devtools/testscripts/TestAudioMixer.h"

using namespace eng;

TestAudioMixer::TestAudioMixer() = default;

void TestAudioMixer::Update() {
  if (Input::GetKeyDown(KeyCode::H))
    SnapshotChanger();
  else if (Input::GetKeyDown(KeyCode::P))
    StartCoroutine(PitchMusic());
}

void TestAudioMixer::SnapshotChanger() {
  if (isHit) {
    StartCoroutine(PitchMusic());
    if (normalState) normalState->TransitionTo(1);
    isHit = false;
  } else {
    if (hit) {
      hit->Stop();
      // PitchMusic ends with the pitch below 0, so it goes back to 1 before playing.
      hit->setPitch(1);
      hit->Play();
    }
    if (hitState) hitState->TransitionTo(0.5f);
    isHit = true;
  }
}

Coroutine TestAudioMixer::PitchMusic() {
  // Down to just below 0; the source's own range (-3..3) bounds it.
  while (hit && hit->pitch() >= 0) {
    hit->setPitch(hit->pitch() - 0.01f);
    co_await WaitForSeconds{0.015f};
  }
}
