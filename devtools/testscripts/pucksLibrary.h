#pragma once
// The puck sprites of the teams.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Sprite.h"

class pucksLibrary : public eng::MonoBehaviour {
 public:
  std::vector<std::shared_ptr<eng::Sprite>> teams;

  // The stored library, else the scene's, else a new object "pucksLibrary" with one.
  static pucksLibrary* Instance() {
    if (!instance_) instance_ = eng::FindObjectOfType<pucksLibrary>();
    if (!instance_) instance_ = eng::GameObject::Create("pucksLibrary")->AddComponent<pucksLibrary>();
    return instance_.get();
  }

 private:
  static inline eng::Ref<pucksLibrary> instance_;
};
