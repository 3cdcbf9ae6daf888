/*
 * Starts the lobby's music and radio chatter when the room controller exists and is in
 * multiplayer; otherwise Start leaves both silent. Two coroutines then run side by side: one plays
 * a random clip and starts itself again, the other waits and ends that chain by stopping every
 * coroutine of this component.
 */
#include "online/lobby/OnlinePanelSoundManager.h"

#include "online/room/ServerHandler.h"
#include "platform/scene/AudioSource.h"

using namespace eng;

Ref<OnlinePanelSoundManager> OnlinePanelSoundManager::instance;

void OnlinePanelSoundManager::Awake() {
  if (instance && instance.get() != this) {
    Destroy(gameObject());
    return;
  }
  instance = this;
}

void OnlinePanelSoundManager::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the reference to the first copy.
  if (instance.get() == this) instance.reset();
}

void OnlinePanelSoundManager::Start() {
  ServerHandler* room = ServerHandler::instance.get();
  if (!room || !room->multiplayer) return;
  if (matchMakingMusic) matchMakingMusic->Play();
  StartCoroutine(WalkyTalkySounds());
  StartCoroutine(stopChatterLater());
}

Coroutine OnlinePanelSoundManager::stopChatterLater() {
  co_await WaitForSeconds{kChatterSeconds};
  StopWalkyTalky();
}

Coroutine OnlinePanelSoundManager::WalkyTalkySounds() {
  if (_walkyTalky.empty()) co_return;
  // Both ends are included, so three clips draw 0, 1 or 2; the empty check above keeps size() - 1
  // from wrapping.
  const std::size_t clip = std::uniform_int_distribution<std::size_t>(0, _walkyTalky.size() - 1)(rand);
  const int wait = std::uniform_int_distribution<int>(5, 8)(rand);
  co_await WaitForSeconds{static_cast<float>(wait)};
  if (walkyTalky) walkyTalky->PlayOneShot(_walkyTalky[clip]);
  StartCoroutine(WalkyTalkySounds());
}

void OnlinePanelSoundManager::StopWalkyTalky() { StopAllCoroutines(); }

void OnlinePanelSoundManager::OnClickButtuns(const std::shared_ptr<AudioClip>& clip) {
  if (clickSounds && clip) clickSounds->PlayOneShot(clip);
}

void OnlinePanelSoundManager::StopLobbySounds() {
  if (matchMakingMusic) matchMakingMusic->Stop();
  if (nuclearAlarm) nuclearAlarm->Stop();
}
