#include "scenes/templates/ChasingWave.h"

#include <memory>

#include "platform/scene/Animator.h"
#include "platform/scene/AnimationClip.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Renderer.h"
#include "run/wave/AudioTimeManager.h"
#include "run/wave/WaveExplosion.h"
#include "run/wave/Waves.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "scenes/templates/Meshes.h"

using namespace eng;

namespace scenes {

namespace {

// Speed offsets of the bands, km/h below the car's top speed (before the level's margin).
constexpr float kHighSpeed = 0, kNormalSpeed = 20, kLowSpeed = 40, kLowestSpeed = 60;
// How far behind the car the wave rides for each status, metres.
constexpr float kBehindOff = 150, kBehindFar = 80, kBehindChasing = 40, kBehindNear = 15, kBehindCaught = 0;
constexpr float kMoveSeconds = 1;  // blend between two distances
// Wave music: fade steps of 5 ms; the wave moves about 6 s into a wave level.
constexpr float kFadeStepMs = 5;
constexpr float kPreEffectWait = 2, kNormalToComingWait = 1, kComingToOnWait = 2, kAlarmToMovingWait = 1;

// A clip that keeps the wave `behind` metres behind the player's car (at the road's centre).
std::shared_ptr<AnimationClip> Behind(const char* name, float behind) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->wrapMode = WrapMode::Loop;
  c->SetCurve("", "behind", AnimationCurve::Constant(0, 1, behind), [](GameObject& wave, float d) {
    ZEP_PlayerHandler* car = ZEP_PlayerHandler::Instance();
    if (!car) return;
    Vector3 p = wave.transform()->position();
    p.z = car->transform()->position().z - d;
    wave.transform()->setPosition(p);
  });
  return c;
}

std::shared_ptr<AnimatorController> WaveController() {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = "ExplosionWave";
  ctrl->AddParameter("status", AnimatorControllerParameterType::Int);
  const struct {
    const char* state;
    int status;
    float behind;
  } states[] = {{"WaveOff", WaveExplosion::kOff, kBehindOff},
                {"WaveChasing", WaveExplosion::kChasing, kBehindChasing},
                {"WaveFar", WaveExplosion::kFar, kBehindFar},
                {"WaveNear", WaveExplosion::kNear, kBehindNear},
                {"WaveCaught", WaveExplosion::kCaught, kBehindCaught}};
  for (auto& s : states) {
    ctrl->AddState(s.state, Behind(s.state, s.behind));
    ctrl->AddAnyStateTransition(s.state)
        .AddCondition(AnimatorConditionMode::Equals, static_cast<float>(s.status), "status")
        .Duration(kMoveSeconds);
  }
  ctrl->setDefaultState("WaveOff");
  return ctrl;
}

std::shared_ptr<AnimationClip> Pulse(const char* name, float seconds, bool loop) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->wrapMode = loop ? WrapMode::Loop : WrapMode::Once;
  c->SetCurve("", "localScale.y", AnimationCurve::Linear(0, 1, seconds, 1));
  return c;
}

std::shared_ptr<AnimatorController> AlarmLightsController() {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = "AlarmLights";
  ctrl->AddState("AlarmBlink", Pulse("AlarmBlink", 1, true));
  return ctrl;
}

std::shared_ptr<AnimatorController> RedAlertController() {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = "RedAlert";
  ctrl->AddState("RedAlertIdle", Pulse("RedAlertIdle", 0.5f, true));
  ctrl->AddState("RedAlertForward", Pulse("RedAlertForward", 0.5f, false));
  ctrl->AddState("RedAlertBack", Pulse("RedAlertBack", 0.5f, false)).AddTransition("RedAlertIdle").ExitTime(1);
  ctrl->setDefaultState("RedAlertIdle");
  return ctrl;
}

// The wall of fire: a sheet across the road, a crest and a foot of 12 points each, so its
// rippling bends the crest. Hot at the crest, darker at the foot. The ripple draws one random
// number a vertex when it wakes: 24 vertices, as the cube it replaces had, keep the run's
// random sequence as it was.
std::shared_ptr<Mesh> WaveMesh() {
  constexpr int kPoints = 12;
  const Color crest(1, 1, 0.7f, 1), foot(0.75f, 0.3f, 0.25f, 1);
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  for (int i = 0; i < kPoints; ++i) {
    const float x = -0.5f + static_cast<float>(i) / (kPoints - 1);
    vertices.push_back({x, -0.5f, 0});
    vertices.push_back({x, 0.5f, 0});
    colors.push_back(foot);
    colors.push_back(crest);
  }
  std::vector<int> triangles;
  for (int i = 0; i + 1 < kPoints; ++i) {
    const int a = 2 * i, b = a + 1, c = a + 3, d = a + 2;  // foot, crest, next crest, next foot
    triangles.insert(triangles.end(), {a, b, c, a, c, d});
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Wave";
  mesh->setVertices(std::move(vertices));
  mesh->setColors(std::move(colors));
  mesh->setTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  return mesh;
}

}  // namespace

GameObject* BuildChasingWave(const std::vector<Ref<GameObject>>& gauges, Transform* hud) {
  auto* times = GameObject::Create("AudioTimeManager")->AddComponent<AudioTimeManager>();
  for (float* f : {&times->fadeOutStateNormal, &times->fadeInStateWaveComing, &times->fadeOutStateWaveComing,
                   &times->fadeInStateWaveOn, &times->fadeInWaveEffect, &times->fadeOutStateWaveOn,
                   &times->fadeInStateWavePreOff, &times->fadeOutWaveEffect, &times->fadeInStateNormal,
                   &times->fadeOutStateWavePreOff})
    *f = kFadeStepMs;
  times->wavePreEffectToFadeOutStateNormal = kPreEffectWait;
  times->FadeOutStateNormalToFadeInStateWaveComing = kNormalToComingWait;
  times->FadeInMusicStateWaveComingToFadeInStateWaveOn = kComingToOnWait;
  times->WaveAlarmEffectPlayToWaveMoving = kAlarmToMovingWait;

  GameObject* cube = GameObject::Create("Cube");
  cube->transform()->setPosition({0, 0, -kBehindOff});
  cube->transform()->setLocalScale({16, 6, 2});
  auto* wave = cube->AddComponent<WaveExplosion>();
  auto* anim = cube->AddComponent<Animator>();
  anim->setRuntimeAnimatorController(WaveController());
  wave->anim = anim;
  wave->highSpeed = kHighSpeed;
  wave->normalSpeed = kNormalSpeed;
  wave->lowSpeed = kLowSpeed;
  wave->lowestSpeed = kLowestSpeed;
  wave->gauges = gauges;

  // The wall of fire itself: a rippling surface.
  GameObject* surface = GameObject::Create("WaveSurface");
  surface->transform()->SetParent(cube->transform(), false);
  surface->transform()->setLocalPosition({0, 0.5f, 0});
  surface->AddComponent<MeshFilter>()->setSharedMesh(WaveMesh());
  auto fire = Material::Create(Shader::Find("Standard"));
  fire->setColor({0.95f, 0.35f, 0.08f, 1});
  surface->AddComponent<MeshRenderer>()->setSharedMaterial(fire);
  surface->AddComponent<Waves>();

  GameObject* blast = GameObject::Create("WaveBlast");
  blast->transform()->SetParent(cube->transform(), false);
  blast->SetActive(false);
  wave->endWavePrefab = blast;

  GameObject* lights = GameObject::Create("AlarmLights");
  auto* lightsAnim = lights->AddComponent<Animator>();
  lightsAnim->setRuntimeAnimatorController(AlarmLightsController());
  lights->SetActive(false);
  wave->alarmLights = lights;
  wave->alarmLightAnim = lightsAnim;

  GameObject* alert = GameObject::Create("RedAlert");
  if (hud) alert->transform()->SetParent(hud, false);
  auto* alertAnim = alert->AddComponent<Animator>();
  alertAnim->setRuntimeAnimatorController(RedAlertController());
  wave->redAlert = alertAnim;
  return cube;
}

}  // namespace scenes
