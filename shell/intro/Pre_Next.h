#pragma once
// The intro's slide controller: four slides stepped with Next and Previous while a camera
// glides sideways; after the fourth slide the intro marks itself as seen and reloads the start
// scene. In the store flavour the slides advance by themselves every 4 s under one long glide,
// and Next comes back on the last slide so the player always has a way out. Main thread only.
#include "platform/engine/EngineAll.h"

class Pre_Next : public eng::MonoBehaviour {
 public:
  eng::GameObject* texts = nullptr;
  bool isNext = true;
  static inline int page = 1;
  eng::GameObject* camera = nullptr;
  eng::GameObject* pre = nullptr;
  eng::GameObject* next = nullptr;
  eng::GameObject* page1 = nullptr;
  eng::GameObject* page2 = nullptr;
  eng::GameObject* page3 = nullptr;
  eng::GameObject* page4 = nullptr;
  eng::GameObject* Googlepage1 = nullptr;
  eng::GameObject* Googlepage2 = nullptr;
  eng::GameObject* Googlepage3 = nullptr;
  eng::GameObject* Googlepage4 = nullptr;

  bool lerp = false;
  float startTime = 0;
  float duration = 0;
  float start = 0;
  float end = 0;
  float durationMove = 2.5f;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Starts a step in the direction isNext unless a glide or a step is under way.
  void Click();

 private:
  bool StoreFlavour() const;
  eng::Coroutine Step();
  eng::Coroutine AutoAdvance();
  eng::Coroutine ShowLater(eng::GameObject* slide);
  void Swap(eng::GameObject* from, eng::GameObject* to);
  void Glide(float to, float seconds);
  void ShowButtons(bool nextOn, bool preOn);

  bool stepping_ = false;
};
