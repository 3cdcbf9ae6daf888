/*
 * Lights the gauge on each pickup and turns the held count into a timed boost when the button is
 * pressed. Changer and the press both read the car's own `boost` count. The press copies it to
 * boostTimer, stops the routines still running, then starts two side by side: Repeat drains the
 * lamps and empties the count, while BoostOff ends the boost and later brings the pickup back. The
 * pickup's collider is switched off by the press, or earlier by a full gauge.
 */
#include "run/car/Boost.h"

#include "online/room/ServerHandler.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/AudioSource.h"
#include "platform/ui/canvas/Image.h"
#include "run/car/QVD_CarControllerV3.h"
#include "run/car/ZEP_PlayerHandler.h"

using namespace eng;

namespace {

constexpr int kFullGauge = 19;
constexpr float kLampDrainSeconds = 0.8f;
constexpr float kRearmSeconds = 20;
constexpr float kRearmAhead = 1500;
constexpr float kKick = 20;  // m/s

void Show(const Ref<GameObject>& go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

void Boost::Awake() { instance = this; }

void Boost::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void Boost::Start() {
  if (boostLight) {
    lightOn = boostLight->color();
    lightOn.a = 0;
    boostLight->setColor(lightOn);
  }
  pickup_ = GameObject::FindWithTag("Boost");
}

BoxCollider* Boost::PickupCollider() {
  if (!pickup_) pickup_ = GameObject::FindWithTag("Boost");
  return pickup_ ? pickup_->GetComponent<BoxCollider>() : nullptr;
}

void Boost::SetLightAlpha(float a) {
  lightOn.a = a;
  if (boostLight) boostLight->setColor(lightOn);
}

void Boost::TurnOnBoostLight() {
  // The later steps are larger: one call for each count from 1 to 19 adds 9 x 0.03 + 10 x 0.0777 =
  // 1.047, so the light reaches full alpha with the full gauge.
  if (counter <= 9)
    lightOn.a += 0.03f;
  else if (counter <= 19)
    lightOn.a += 0.0777f;
  if (boostLight) boostLight->setColor(lightOn);
}

void Boost::Changer() {
  ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance();
  if (!ph) return;
  if (ph->boost >= 3) {
    // The count is held at 19 so that it still indexes the last gauge lamp below.
    if (ph->boost >= kFullGauge) {
      if (BoxCollider* c = PickupCollider()) c->setEnabled(false);
      ph->boost = kFullGauge;
      if (ph->boostFull) ph->boostFull->Play();
      StartCoroutine(OnOffBoostLight());
    }
    Show(boostKeyOn, true);
  }
  if (ph->boost >= 0 && ph->boost < static_cast<int>(boostCount.size()))
    if (auto& lamp = boostCount[static_cast<size_t>(ph->boost)]) lamp->setEnabled(true);
}

Coroutine Boost::OnOffBoostLight() {
  // Has no end of its own; the blinking lasts until the button press stops all routines.
  for (;;) {
    co_await WaitForSeconds{0.7f};
    SetLightAlpha(0);
    co_await WaitForSeconds{0.3f};
    SetLightAlpha(1);
  }
}

void Boost::OnClickBoostKey() {
  // Only a shown button starts a boost.
  if (!boostKeyOn || !boostKeyOn->activeInHierarchy()) return;
  ZEP_PlayerHandler* ph = ZEP_PlayerHandler::Instance();
  if (!ph) return;
  // Copied now because Repeat zeroes the car's count 0.8 s after the press, while the boost still
  // runs.
  boostTimer = ph->boost;
  if (BoxCollider* c = PickupCollider()) c->setEnabled(false);
  Show(ph->boostEffect, true);
  if (ph->carBoost) {
    // The last boost's fade left the sound quiet: each boost plays at the sound's own volume.
    if (boostVolume_ < 0)
      boostVolume_ = ph->carBoost->volume();
    else
      ph->carBoost->setVolume(boostVolume_);
    ph->carBoost->Play();
  }
  if (auto* cc = QVD_CarControllerV3::Instance()) cc->highVelocity(kKick);
  // Must come before the two starts below, or it would stop them too. It also ends the full-gauge
  // blink and an earlier boost's pending fade or pickup wait, which the new BoostOff takes over.
  StopAllCoroutines();
  SetLightAlpha(1);
  Show(boostOff, false);
  boostBackAnim = true;
  ph->boostStatus = ZEP_PlayerHandler::BoostStatus::boost;
  Show(boostKeyOn, false);
  StartCoroutine(Repeat());
  StartCoroutine(BoostOff());
}

Coroutine Boost::Repeat() {
  Ref<ZEP_PlayerHandler> ph = ZEP_PlayerHandler::Instance();
  // The start index is read once, so zeroing the count inside the loop does not shorten the drain.
  // With 5 held, lamps 5 down to 0 take 6 x 0.8 = 4.8 s.
  for (int i = ph ? ph->boost : -1; i >= 0; --i) {
    if (i < static_cast<int>(boostCount.size()) && boostCount[static_cast<size_t>(i)])
      boostCount[static_cast<size_t>(i)]->setEnabled(false);
    co_await WaitForSeconds{kLampDrainSeconds};
    if (ph) ph->boost = 0;
    counter = 0;
  }
  Show(boostOff, true);
  SetLightAlpha(0);
  boostBackAnim = false;
}

Coroutine Boost::BoostOff() {
  Ref<ZEP_PlayerHandler> ph = ZEP_PlayerHandler::Instance();
  co_await WaitForSeconds{static_cast<float>(boostTimer)};
  if (ph) {
    ph->boostStatus = ZEP_PlayerHandler::BoostStatus::normal;
    if (ph->carBoost) StartCoroutine(FadeOutMusic(ph->carBoost, 0.01f));
    Show(ph->boostEffect, false);
  }
  // Counted from the end of the boost: with 5 held, the pickup returns 25 s after the press,
  // placed relative to where the car is by then.
  co_await WaitForSeconds{kRearmSeconds};
  if (BoxCollider* c = PickupCollider()) {
    c->setEnabled(true);
    if (ph) {
      Transform* t = pickup_->transform();
      Vector3 p = t->position();
      t->setPosition({p.x, p.y, ph->transform()->position().z + kRearmAhead});
    }
  }
  boostTimer = 0;
}

Coroutine Boost::FadeOutMusic(Ref<AudioSource> audio, float timeStep) {
  // 200 steps of 0.005 take off a full 1.0 of volume, over at least 2 s at the 0.01 s step used
  // here.
  for (int i = 0; i < 200; ++i) {
    if (!audio) co_return;
    audio->setVolume(audio->volume() - 0.005f);
    co_await WaitForSeconds{timeStep};
  }
}

void Boost::Update() {
  ServerHandler* room = ServerHandler::instance.get();
  if (room && room->multiplayer && !room->spawned) return;
  if (!boostLightBack) return;
  Transform* t = boostLightBack->transform();
  if (boostBackAnim)
    t->Rotate(Vector3(0, 0, 1), 800 * Time::deltaTime());
  else
    t->setLocalRotation(Quaternion::identity());
}
