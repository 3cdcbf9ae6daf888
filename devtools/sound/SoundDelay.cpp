/*
 * Start hands the wait to a coroutine, which checks clip only afterwards.
 */
#include "devtools/sound/SoundDelay.h"

using namespace eng;

void SoundDelay::Start() { StartCoroutine(PlayLater()); }

Coroutine SoundDelay::PlayLater() {
  co_await WaitForSeconds{delayTime};
  if (clip) clip->Play();
}
