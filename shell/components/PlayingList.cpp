/*
 * Logs the playing audio sources on a key release, from a list gathered once in Start.
 */
#include "shell/components/PlayingList.h"

#include "platform/scene/AudioClip.h"

using namespace eng;

void PlayingList::Start() {
  if (!Debug::logEnabled()) {
    Destroy(this);
    return;
  }
  Engine::current().FindObjectsOfType<AudioSource>(sources_);
}

void PlayingList::Update() {
  if (!Input::GetKeyUp(KeyCode::A)) return;
  // A source may have been destroyed since Start, hence the alive test.
  for (AudioSource* s : sources_)
    if (s && s->alive() && s->isPlaying())
      Debug::Log(s->gameObject()->name() + " is playing " + (s->clip() ? s->clip()->name : std::string()));
  Debug::Log("---------------------------");
  ++pauseRequests;
}
