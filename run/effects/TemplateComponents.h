#pragma once
// The gameplay scene's small self-contained components: the closing animator state, the
// buttons' click sound, slide-in buttons, siren lights and horn, ambient sounds, timed
// helpers (self-destruct, delayed collider, centre of mass), lightmap alignment, the text
// bump, the watermark, the highway holder, the camera wobble and the blue flicker.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/math/AnimationCurve.h"
#include "platform/scene/Animator.h"
#include "platform/ui/canvas/EventSystem.h"

namespace eng {
class Animation;
class AudioClip;
class AudioSource;
class Light;
class Renderer;
class RectTransform;
class Text;
}  // namespace eng

// Hides the animator's object when its state ends (a panel that closes itself).
class EndClosePanel : public eng::StateMachineBehaviour {
 public:
  void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) override;
};

// The click sound of a button: one short source on the listener's object per click.
class ZEP_ButtonSound : public eng::MonoBehaviour, public eng::IPointerClickHandler {
 public:
  void OnPointerClick(eng::PointerEventData& e) override;
  void PlayClick();
};

// Slides its UI element in from off-screen to where the scene placed it.
class ZEP_ButtonSlideAnimation : public eng::MonoBehaviour {
 public:
  enum class SlideFrom { Left, Right, Top, Buttom };
  static constexpr float speed = 3000;   // units per second of unscaled time
  static constexpr float snap = 0.05f;   // close enough to home to land there

  SlideFrom slideFrom = SlideFrom::Left;
  bool playSound = false;
  // Another slide that has to land before this one starts.
  eng::Ref<ZEP_ButtonSlideAnimation> playWhenThisEnds;

  // Start point relative to home for a direction.
  static eng::Vector2 Offset(SlideFrom from);
  bool sliding() const { return sliding_; }
  bool ended() const { return ended_; }
  eng::Vector2 home() const { return home_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  eng::RectTransform* rect() const;
  bool Waiting() const;
  eng::Vector2 home_;
  bool haveHome_ = false, sliding_ = false, ended_ = false, moved_ = false;
};

class ZEP_ButtonSiren : public eng::MonoBehaviour {
 public:
  ZEP_ButtonSiren();
  eng::Ref<eng::GameObject> player;  // the object tagged "Player", looked up while unset
  // Sends "Horn" to the player car; nothing there has to answer.
  void Horn();
};

// Police lights: the two siren groups alternate while sirenOn, the headlights blink while
// flashLightsOn; each light eases towards its target so the flashes look soft.
class ZEP_LightsSiren : public eng::MonoBehaviour {
 public:
  std::vector<eng::Ref<eng::Light>> redLights, blueLights, headLights;
  bool sirenOn = false;
  bool flashLightsOn = false;
  float sirenIntensity = 4;      // a siren light at its brightest
  float headLightIntensity = 2;  // a headlight at its brightest
  float sirenPeriod = 0.5f;      // seconds for one red-then-blue cycle
  float flashPeriod = 0.3f;      // seconds for one headlight on-off blink
  float fadeSpeed = 25;          // how fast intensities follow their targets (per second)

  // Targets at scaled time `t` (0 when a switch is off).
  float RedTarget(float t) const;
  float BlueTarget(float t) const;
  float HeadTarget(float t) const;
  void Update() override;
};

// Howls and hoots at set moments after the scene started.
class ZEP_SFXAmbient : public eng::MonoBehaviour {
 public:
  static constexpr const char* sourceName = "Ambient SFX Wolf";
  static constexpr float volume = 0.2f;
  std::shared_ptr<eng::AudioClip> wolfClip, owlClip;
  std::vector<float> wolfMoments{12, 70};  // seconds of scene time
  std::vector<float> owlMoments{35, 95};

  void Update() override;

 private:
  void PlayDue(const std::vector<float>& moments, size_t& next, const std::shared_ptr<eng::AudioClip>& clip,
               float now);
  size_t nextWolf_ = 0, nextOwl_ = 0;
};

class ZEP_SelfDestroy : public eng::MonoBehaviour {
 public:
  static constexpr float delay = 1;
  void Start() override;
};

class ZEP_SetCOM : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Transform> COM;
  void Start() override;
};

class ZEP_DelayedCollider : public eng::MonoBehaviour {
 public:
  static constexpr float delay = 0.5f;
  ZEP_DelayedCollider();
  void Start() override;
  void EnableCollider();
};

class ZEP_SetLightmapsManually : public eng::MonoBehaviour {
 public:
  static constexpr const char* objectName = "SetLightmaps";
  // The scene's one, or a new one on a new object when the scene has none.
  static ZEP_SetLightmapsManually* Instance();

  // Pairs by index: targetRenderers[i] takes the lightmap of referenceRenderers[i].
  std::vector<eng::Ref<eng::Renderer>> referenceRenderers, targetRenderers;
  void AlignLightmaps();

 private:
  static inline eng::Ref<ZEP_SetLightmapsManually> cached_;
};

// Replays its animation (a little bump) each time its text changes.
class ZEP_TextScaler : public eng::MonoBehaviour {
 public:
  eng::Ref<eng::Text> text;            // from its own object when unset
  eng::Ref<eng::Animation> animation;  // from its own object when unset
  void Start() override;
  void Update() override;

 private:
  std::string shown_;
};

class ZEP_Watermark : public eng::MonoBehaviour {
 public:
  static inline eng::Ref<ZEP_Watermark> instance;
  void Awake() override;
};

class ZEP_HighwayHandler : public eng::MonoBehaviour {
 public:
  static ZEP_HighwayHandler* Instance();
  int trafficLayerMask = 0;
  eng::Ref<eng::AudioSource> nearMissAudioSource;
  std::vector<std::shared_ptr<eng::AudioClip>> nearMissClips;

 private:
  static inline eng::Ref<ZEP_HighwayHandler> cached_;
};

// A speed-dependent wobble of the camera and a spin and swell of the lens flares.
class cameraMotion : public eng::MonoBehaviour {
 public:
  // Speed (km/h) to wobble share 0..1.
  eng::AnimationCurve speedCurve = eng::AnimationCurve::Linear(0, 0, 200, 1);
  float wobbleSize = 0.04f;     // largest offset from rest, in units
  float wobbleFrequency = 1.3f; // cycles per second of the main sine term
  std::vector<eng::Ref<eng::Transform>> lensFlares;
  float flareTurnPerKmh = 0.6f;   // degrees of roll per km/h
  float flareScaleAtTop = 1.6f;   // flare size at full share (1 at rest)

  void Start() override;
  void Update() override;
  // The wobble at scaled time `t` and speed `kmh`.
  eng::Vector3 Wobble(float t, float kmh) const;
  eng::Vector3 rest() const { return rest_; }

 private:
  eng::Vector3 rest_;
};

class BlueLightFlicker : public eng::MonoBehaviour {
 public:
  BlueLightFlicker();
  eng::Ref<eng::Light> m_PointLight;  // its own light when unset
  float minIntensity = 0.5f;
  float maxIntensity = 3;
  float interval = 0.08f;  // seconds between changes
  void Start() override;
  void ChangeIntensity();
};
