/*
 * Small independent components for the gameplay scene and its menus, driven by engine callbacks.
 * Interface sounds share one path: a click or the first step of a slide takes a clip from the
 * shared settings and plays it on the listener's object. Methods started by name are registered in
 * the constructor, so the name is known before a timer or a message asks for it. Per-frame work is
 * either computed afresh from time and speed, as for the siren targets and the camera wobble, or
 * kept as a little state, as for the slides and the ambient sounds.
 */
#include "run/effects/TemplateComponents.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Animation.h"
#include "platform/scene/AudioClip.h"
#include "platform/scene/AudioListener.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Light.h"
#include "platform/scene/Renderer.h"
#include "platform/ui/canvas/RectTransform.h"
#include "platform/ui/canvas/Text.h"
#include "platform/vehicle/AudioSourceMaker.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "run/ZEP_Properties.h"

using namespace eng;

namespace {

// A flat interface sound on the listener's object, removed once it has played (also while
// the game is paused). False, with a warning, when there is nothing to play it with.
bool PlayUiSound(const std::shared_ptr<AudioClip>& clip, const char* who) {
  // A null clip covers two cases, since SettingsClip gives null both when there are no settings
  // and when the field is unset.
  if (!clip) {
    Debug::LogWarning(std::string(who) + ": no sound clip in the settings");
    return false;
  }
  AudioListener* listener = AudioListener::current();
  if (!listener) {
    Debug::LogWarning(std::string(who) + ": no audio listener in the scene");
    return false;
  }
  return NewAudioSource(listener->gameObject(), clip->name, 0, 0, 1, clip, false, true, true) != nullptr;
}

// The member pointer lets one helper serve every clip field while the null check on the settings
// stays in one place.
std::shared_ptr<AudioClip> SettingsClip(std::shared_ptr<AudioClip> ZEP_Properties::*field) {
  auto props = ZEP_Properties::Instance();
  return props ? (*props).*field : nullptr;
}

// One step serves the whole group. With a target of 4 and a step of 0.4, a dark light goes to 1.6,
// then 2.56, so it closes in quickly at first and slowly at the end.
void EaseIntensity(const std::vector<Ref<Light>>& lights, float target, float step) {
  for (const auto& l : lights)
    if (l) l->intensity = Mathf::Lerp(l->intensity, target, step);
}

}  // namespace

// ---- EndClosePanel ----------------------------------------------------------------------------

void EndClosePanel::OnStateExit(Animator& animator, const AnimatorStateInfo&, int) {
  if (GameObject* go = animator.gameObject()) go->SetActive(false);
}

// ---- ZEP_ButtonSound --------------------------------------------------------------------------

void ZEP_ButtonSound::OnPointerClick(PointerEventData&) { PlayClick(); }

void ZEP_ButtonSound::PlayClick() {
  PlayUiSound(SettingsClip(&ZEP_Properties::buttonClickAudioClip), "ZEP_ButtonSound");
}

// ---- ZEP_ButtonSlideAnimation -----------------------------------------------------------------

Vector2 ZEP_ButtonSlideAnimation::Offset(SlideFrom from) {
  // A home of (200, 50) with Left gives a start at (-800, 50). The return after the switch is
  // reached only by a value outside the enum.
  switch (from) {
    case SlideFrom::Left: return {-1000, 0};
    case SlideFrom::Right: return {1000, 0};
    case SlideFrom::Top: return {0, 500};
    case SlideFrom::Buttom: return {0, -500};
  }
  return {};
}

RectTransform* ZEP_ButtonSlideAnimation::rect() const { return GetComponent<RectTransform>(); }

void ZEP_ButtonSlideAnimation::OnEnable() {
  RectTransform* r = rect();
  if (!r) {
    Debug::LogWarning("ZEP_ButtonSlideAnimation on '" + name() + "' has no UI rectangle to slide");
    return;
  }
  // Home is where the scene placed the element, taken the first time it shows.
  if (!haveHome_) {
    // Reading home again on a later enable could pick up a position that something had since
    // moved, and the element would then land in the wrong place.
    home_ = r->anchoredPosition();
    haveHome_ = true;
  }
  r->setAnchoredPosition(home_ + Offset(slideFrom));
  // Each enable arms the slide afresh. Clearing ended_ also makes a slide that waits for this one
  // wait again.
  sliding_ = true;
  ended_ = moved_ = false;
}

void ZEP_ButtonSlideAnimation::OnDisable() {
  // Hidden mid-slide: leave it at home rather than stranded off-screen.
  if (RectTransform* r = rect(); r && haveHome_) r->setAnchoredPosition(home_);
  sliding_ = ended_ = false;
}

// An unset reference or one to itself counts as nothing to wait for. Chains must not loop: two
// active slides that name each other would both wait for good.
bool ZEP_ButtonSlideAnimation::Waiting() const {
  const ZEP_ButtonSlideAnimation* other = playWhenThisEnds.get();
  // A slide that is switched off will never land: do not wait for it.
  return other && other != this && other->isActiveAndEnabled() && !other->ended_;
}

void ZEP_ButtonSlideAnimation::Update() {
  // While it waits, the element stays at its start offset and makes no sound.
  if (!sliding_ || Waiting()) return;
  RectTransform* r = rect();
  if (!r) return;
  if (!moved_) {
    // moved_ ties the sound to the first real step, so it plays once per enable and a queued slide
    // is silent until its turn.
    moved_ = true;
    if (playSound) PlayUiSound(SettingsClip(&ZEP_Properties::labelSlideAudioClip), "ZEP_ButtonSlideAnimation");
  }
  // Menus slide in while the game is paused: unscaled time.
  const float step = speed * Engine::current().unscaledDeltaTime();
  // MoveTowards stops at home instead of passing it. At 3000 units per second, the 1000 units from
  // a side take a third of a second and the 500 from top or bottom a sixth.
  Vector2 p = Vector2::MoveTowards(r->anchoredPosition(), home_, step);
  if (Vector2::Distance(p, home_) < snap) {
    p = home_;
    sliding_ = false;
    // This flag is what releases a slide waiting on this one.
    ended_ = true;
  }
  r->setAnchoredPosition(p);
}

// ---- ZEP_ButtonSiren --------------------------------------------------------------------------

ZEP_ButtonSiren::ZEP_ButtonSiren() { RegisterMethod("Horn", [this] { Horn(); }); }

// The car found is kept, so the search by tag runs again only while the reference is empty.
void ZEP_ButtonSiren::Horn() {
  if (!player) player = GameObject::FindWithTag("Player");
  // The car may have nothing that honks: no receiver is not an error.
  if (player) player->SendMessage("Horn", {}, false);
}

// ---- ZEP_LightsSiren --------------------------------------------------------------------------

namespace {
// Share of the way through a repeating period, 0..1.
float Phase(float t, float period) { return period > 0 ? Mathf::Repeat(t, period) / period : 0.0f; }
}  // namespace

// Red has the first half of the period. With 0.5 s, t = 1.2 is 0.2 s into a cycle, phase 0.4, so
// red is lit; t = 1.3 gives 0.6 and red is dark. A period of zero or less pins the phase at 0,
// which keeps red lit.
float ZEP_LightsSiren::RedTarget(float t) const {
  return sirenOn && Phase(t, sirenPeriod) < 0.5f ? sirenIntensity : 0.0f;
}

// The test is the exact complement of the red one, so one group is targeted at a time with no gap
// between them.
float ZEP_LightsSiren::BlueTarget(float t) const {
  return sirenOn && Phase(t, sirenPeriod) >= 0.5f ? sirenIntensity : 0.0f;
}

float ZEP_LightsSiren::HeadTarget(float t) const {
  return flashLightsOn && Phase(t, flashPeriod) < 0.5f ? headLightIntensity : 0.0f;
}

void ZEP_LightsSiren::Update() {
  const float t = Time::time();
  // Without the clamp, a frame longer than 0.04 s at the default fade speed would carry a light
  // past its target. The easing also runs with the switches off, so lights fade out, and an
  // intensity set elsewhere on a listed light is pulled back.
  const float step = Mathf::Clamp01(fadeSpeed * Time::deltaTime());
  EaseIntensity(redLights, RedTarget(t), step);
  EaseIntensity(blueLights, BlueTarget(t), step);
  EaseIntensity(headLights, HeadTarget(t), step);
}

// ---- ZEP_SFXAmbient ---------------------------------------------------------------------------

void ZEP_SFXAmbient::PlayDue(const std::vector<float>& moments, size_t& next,
                             const std::shared_ptr<AudioClip>& clip, float now) {
  // The moments must be in ascending order, because a later one placed first would hold back those
  // behind it. The loop catches up when one long frame passes several moments.
  while (next < moments.size() && now >= moments[next]) {
    // Advancing before the clip check uses up the moment even without a clip; otherwise the loop
    // would never end.
    ++next;
    if (!clip) continue;
    if (AudioSource* s = NewAudioSource(gameObject(), sourceName, 0, 0, volume, clip, false, true, true))
      s->setSpatialBlend(0);  // heard alike everywhere
  }
}

void ZEP_SFXAmbient::Update() {
  const float now = Engine::current().timeSinceLevelLoad();
  PlayDue(wolfMoments, nextWolf_, wolfClip, now);
  PlayDue(owlMoments, nextOwl_, owlClip, now);
}

// ---- ZEP_SelfDestroy, ZEP_SetCOM, ZEP_DelayedCollider -----------------------------------------

void ZEP_SelfDestroy::Start() { Destroy(gameObject(), delay); }

void ZEP_SetCOM::Start() {
  auto* body = GetComponent<Rigidbody>();
  if (!body || !COM) {
    Debug::LogWarning("ZEP_SetCOM on '" + name() + "' needs a rigid body and a COM transform");
    return;
  }
  // The local position is relative to COM's parent, so it matches the body's own space when COM is
  // a direct child of the body.
  body->setCenterOfMass(COM->localPosition());
}

ZEP_DelayedCollider::ZEP_DelayedCollider() { RegisterMethod("EnableCollider", [this] { EnableCollider(); }); }

void ZEP_DelayedCollider::Start() { Invoke("EnableCollider", delay); }

// This only switches the collider on, so the scene has to supply it disabled for the delay to have
// an effect.
void ZEP_DelayedCollider::EnableCollider() {
  if (auto* c = GetComponent<Collider>()) c->setEnabled(true);
  else Debug::LogWarning("ZEP_DelayedCollider on '" + name() + "' has no collider");
}

// ---- ZEP_SetLightmapsManually -----------------------------------------------------------------

ZEP_SetLightmapsManually* ZEP_SetLightmapsManually::Instance() {
  // Nothing is created when no engine is running, so callers must be ready for null.
  if (!FindCached(cached_) && Engine::currentOrNull())
    cached_ = GameObject::Create(objectName)->AddComponent<ZEP_SetLightmapsManually>();
  return cached_.get();
}

void ZEP_SetLightmapsManually::AlignLightmaps() {
  if (referenceRenderers.size() != targetRenderers.size())
    Debug::LogWarning("ZEP_SetLightmapsManually: " + std::to_string(referenceRenderers.size()) +
                      " reference renderers for " + std::to_string(targetRenderers.size()) +
                      " targets; only the pairs are aligned");
  const size_t n = std::min(referenceRenderers.size(), targetRenderers.size());
  for (size_t i = 0; i < n; ++i) {
    Renderer* from = referenceRenderers[i].get();
    Renderer* to = targetRenderers[i].get();
    // An empty entry drops its own pair only; the later pairs keep their indices.
    if (!from || !to) continue;
    // Index and scale-offset belong together: the first picks the lightmap, the second the region
    // of it that the renderer uses.
    to->lightmapIndex = from->lightmapIndex;
    to->lightmapScaleOffset = from->lightmapScaleOffset;
  }
}

// ---- ZEP_TextScaler ---------------------------------------------------------------------------

void ZEP_TextScaler::Start() {
  if (!text) text = GetComponent<Text>();
  if (!animation) animation = GetComponent<Animation>();
  // Remembering the initial text keeps the first Update from treating it as a change.
  if (text) shown_ = text->text();
}

void ZEP_TextScaler::Update() {
  if (!text || text->text() == shown_) return;
  shown_ = text->text();
  if (!animation) return;
  animation->Stop();  // playing again only restarts from the top once stopped
  animation->Play();
}

// ---- ZEP_Watermark ----------------------------------------------------------------------------

void ZEP_Watermark::Awake() {
  // The first instance survives scene loads, so a copy that arrives with another scene removes
  // itself.
  if (!instance) {
    instance = this;
    DontDestroyOnLoad(gameObject());
  } else if (instance.get() != this) {
    Destroy(gameObject());
  }
}

// ---- ZEP_HighwayHandler -----------------------------------------------------------------------

ZEP_HighwayHandler* ZEP_HighwayHandler::Instance() {
  // Null when none is found; unlike the lightmap helper, this one is not created on demand.
  return FindCached(cached_);
}

// ---- cameraMotion -----------------------------------------------------------------------------

void cameraMotion::Start() { rest_ = transform()->localPosition(); }

// The weights on each axis add up to 1, so the offset stays within wobbleSize times the share. At
// 100 km/h the default curve gives 0.5, hence at most 0.02 units per axis.
Vector3 cameraMotion::Wobble(float t, float kmh) const {
  const float share = Mathf::Clamp01(speedCurve.Evaluate(kmh));
  const float w = 2 * Mathf::PI * wobbleFrequency * t;
  // Two detuned sines per axis so the motion does not visibly repeat.
  const float x = 0.7f * Mathf::Sin(w) + 0.3f * Mathf::Sin(2.3f * w + 1.1f);
  const float y = 0.6f * Mathf::Sin(1.7f * w + 0.4f) + 0.4f * Mathf::Sin(3.1f * w);
  return Vector3(x, y, 0) * (wobbleSize * share);
}

void cameraMotion::Update() {
  ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
  const float kmh = car ? car->speed : 0.0f;
  // Adding to the stored rest position, not the current one, keeps the wobble from drifting. It
  // also overwrites any other change to the local position.
  transform()->setLocalPosition(rest_ + Wobble(Time::time(), kmh));
  const float share = Mathf::Clamp01(speedCurve.Evaluate(kmh));
  const float scale = Mathf::Lerp(1.0f, flareScaleAtTop, share);
  for (const auto& f : lensFlares) {
    if (!f) continue;
    // The roll is an angle set from speed, not a running turn: 100 km/h gives 60 degrees and a
    // steady speed holds it there.
    f->setLocalEulerAngles({0, 0, kmh * flareTurnPerKmh});
    f->setLocalScale({scale, scale, scale});
  }
}

// ---- BlueLightFlicker -------------------------------------------------------------------------

BlueLightFlicker::BlueLightFlicker() { RegisterMethod("ChangeIntensity", [this] { ChangeIntensity(); }); }

void BlueLightFlicker::Start() {
  if (!m_PointLight) m_PointLight = GetComponent<Light>();
  // With an interval of zero or less no timer starts and the light keeps its intensity.
  if (interval > 0) InvokeRepeating("ChangeIntensity", 0, interval);
}

void BlueLightFlicker::ChangeIntensity() {
  if (m_PointLight) m_PointLight->intensity = Random::Range(minIntensity, maxIntensity);
}
