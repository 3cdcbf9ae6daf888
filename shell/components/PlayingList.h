#pragma once
// Developer key: on releasing "A", logs every playing audio source of the scene and asks the
// engine to pause. It works only in developer runs (the engine log on); anywhere else it
// removes itself on its first frame, so it never stays in a release scene.
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/AudioSource.h"

class PlayingList : public eng::MonoBehaviour {
 public:
  const std::vector<eng::AudioSource*>& sources() const { return sources_; }
  // Times the engine was asked to pause (an editor-only effect; counted here).
  static inline int pauseRequests = 0;

 protected:
  void Start() override;
  void Update() override;

 private:
  std::vector<eng::AudioSource*> sources_;
};
