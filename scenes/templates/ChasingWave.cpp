#include "scenes/templates/ChasingWave.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "platform/scene/Animator.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Camera.h"
#include "platform/ui/canvas/Image.h"
#include "platform/scene/AnimationClip.h"
#include "platform/scene/Material.h"
#include "platform/scene/Mesh.h"
#include "platform/scene/Renderer.h"
#include "run/wave/AudioTimeManager.h"
#include "run/wave/WaveExplosion.h"
#include "run/wave/Waves.h"
#include "run/car/ZEP_PlayerHandler.h"
#include "scenes/SoundBank.h"
#include "scenes/templates/Meshes.h"
#include "scenes/templates/Highway.h"
#include "scenes/templates/UiParts.h"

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
const Vector3 kWaveSize{16, 6, 2};
// The warning's looks, in the HUD's 1280 x 720 canvas pixels.
const Vector2 kScreen{1280, 720};
constexpr float kEdge = 48;
const Color kAlertColor(1, 0.05f, 0.02f, 1);
constexpr float kAlertAlpha = 0.6f;
constexpr int kWarningCanvasOrder = 4;  // under the HUD's digits and buttons
const Vector2 kBeaconSize{44, 44};
constexpr float kBeaconX = 250, kBeaconY = 52;
const Color kBeaconColor(1, 0.55f, 0.05f, 1);
// The rear view: looking back and down from the chase rig, top middle of the screen.
constexpr float kRearPitch = 14, kRearFieldOfView = 45;
const Rect kRearRect{0.37f, 0.66f, 0.26f, 0.2f};
constexpr float kAlarmSeconds = 5;  // the scene's alarm sound

// A ball of fire: boxes of hot colours round a bright core, about 9 m across.
std::shared_ptr<Mesh> BlastMesh() {
  MeshBuilder b;
  b.glow = true;
  const Color core(1, 0.95f, 0.6f, 1), flame(1, 0.55f, 0.1f, 1), smoke(0.35f, 0.2f, 0.15f, 1);
  b.Box({0, 3, 0}, {5, 5, 5}, core);
  for (int i = 0; i < 8; ++i) {
    const float a = Mathf::PI * 2 * static_cast<float>(i) / 8;
    b.Box({4 * std::cos(a), 3 + 1.5f * std::sin(2 * a), 4 * std::sin(a)}, {3, 3, 3}, i % 2 ? flame : core);
  }
  b.glow = false;
  b.Box({0, 7, 0}, {6, 2, 6}, smoke);
  return b.Build("WaveBlast", false);
}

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

// The images a warning's clips fade, kept when the warning is built (the clips run every frame).
using Lamps = std::shared_ptr<std::vector<Ref<Image>>>;

void LampsAlpha(const Lamps& lamps, float a) {
  for (const Ref<Image>& ref : *lamps)
    if (Image* img = ref.get(); img && img->color().a != a) {
      Color c = img->color();
      c.a = a;
      img->setColor(c);
    }
}

// A clip of the lamps' alpha through the given keys (time, alpha), straight between them.
std::shared_ptr<AnimationClip> AlphaClip(const char* name, std::vector<std::pair<float, float>> keys, bool loop,
                                         const Lamps& lamps, std::function<void()> also = {}) {
  std::vector<Keyframe> frames;
  for (size_t i = 0; i < keys.size(); ++i) {
    const float slopeIn = i > 0 ? (keys[i].second - keys[i - 1].second) / (keys[i].first - keys[i - 1].first) : 0;
    const float slopeOut =
        i + 1 < keys.size() ? (keys[i + 1].second - keys[i].second) / (keys[i + 1].first - keys[i].first) : 0;
    frames.push_back({keys[i].first, keys[i].second, slopeIn, slopeOut});
  }
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->wrapMode = loop ? WrapMode::Loop : WrapMode::Once;
  c->SetCurve("", "Image.color.a", AnimationCurve(std::move(frames)), [lamps, also](GameObject&, float a) {
    LampsAlpha(lamps, a);
    if (also) also();
  });
  return c;
}

// The alarm beacons flash twice a second while the level timeline shows them.
std::shared_ptr<AnimatorController> AlarmLightsController(const Lamps& beacons) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = "AlarmLights";
  ctrl->AddState("AlarmBlink",
                 AlphaClip("AlarmBlink", {{0, 1}, {0.2f, 1}, {0.25f, 0.15f}, {0.45f, 0.15f}, {0.5f, 1}}, true, beacons));
  return ctrl;
}

// The red alert: idle it is clear; forward (the wave is near) the screen's edges pulse red and
// the rear view shows the wave; back it fades out again.
std::shared_ptr<AnimatorController> RedAlertController(const Lamps& lamps, const Ref<Camera>& rearView,
                                                      const Ref<AudioSource>& alarm) {
  // The rear view and the alarm's sound follow the state: on while forward, off otherwise.
  auto view = [rearView, alarm](bool on) {
    return [rearView, alarm, on] {
      if (rearView && rearView->enabled() != on) rearView->setEnabled(on);
      if (alarm && alarm->isPlaying() != on) {
        if (on) alarm->Play();
        else alarm->Stop();
      }
    };
  };
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->name = "RedAlert";
  ctrl->AddState("RedAlertIdle", AlphaClip("RedAlertIdle", {{0, 0}, {0.5f, 0}}, true, lamps, view(false)));
  ctrl->AddState("RedAlertForward", AlphaClip("RedAlertForward", {{0, 0.15f}, {0.25f, kAlertAlpha}, {0.5f, 0.15f}},
                                              true, lamps, view(true)));
  ctrl->AddState("RedAlertBack", AlphaClip("RedAlertBack", {{0, 0.15f}, {0.5f, 0}}, false, lamps, view(false)))
      .AddTransition("RedAlertIdle")
      .ExitTime(1);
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

GameObject* BuildChasingWave(const std::vector<Ref<GameObject>>& gauges, Transform* hud, Transform* viewRig) {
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
  cube->transform()->setPosition({0, kRoadY, -kBehindOff});
  cube->transform()->setLocalScale(kWaveSize);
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
  // Fire gives its own light: the sheet shows its colours from in front and from behind.
  surface->AddComponent<MeshRenderer>()->setSharedMaterial(VertexColorMaterial());
  surface->AddComponent<Waves>();

  // The blast at the catch: a ball of fire over the road where the wave meets the car (the
  // wave's own scale is undone so it keeps its shape).
  GameObject* blast = GameObject::Create("WaveBlast");
  blast->transform()->SetParent(cube->transform(), false);
  blast->transform()->setLocalPosition({0, 0.3f, 0});
  blast->transform()->setLocalScale({1 / kWaveSize.x, 1 / kWaveSize.y, 1 / kWaveSize.z});
  ShowMesh(*blast, CachedMesh("WaveBlast", BlastMesh), VertexColorMaterial());
  blast->SetActive(false);
  wave->endWavePrefab = blast;

  // The rear view: a small picture of the road behind, over the sky, while the wave is near.
  Ref<Camera> rear;
  if (viewRig) {
    GameObject* rearObj = GameObject::Create("RearView");
    rearObj->transform()->SetParent(viewRig, false);
    rearObj->transform()->setLocalRotation(Quaternion::Euler(kRearPitch, 180, 0));
    auto* cam = rearObj->AddComponent<Camera>();
    cam->setFieldOfView(kRearFieldOfView);
    cam->depth = 1;  // over the chase view
    cam->rect = kRearRect;
    cam->farClipPlane = 300;
    cam->setEnabled(false);
    rear = cam;
  }

  // Alarm beacons at the top of the screen, on their own canvas under the HUD's digits.
  GameObject* lights = GameObject::Create("AlarmLights");
  if (hud) lights->transform()->SetParent(hud, false);
  MakeOverlayCanvas(lights, kWarningCanvasOrder);
  auto beacons = std::make_shared<std::vector<Ref<Image>>>();
  for (float side : {-1.0f, 1.0f}) {
    GameObject* beacon =
        UiChild(lights, side < 0 ? "BeaconLeft" : "BeaconRight", {0.5f, 1}, {side * kBeaconX, -kBeaconY}, kBeaconSize);
    auto* img = beacon->AddComponent<Image>();
    img->setColor(kBeaconColor);
    img->raycastTarget = false;
    beacons->emplace_back(img);
  }
  auto* lightsAnim = lights->AddComponent<Animator>();
  lightsAnim->setRuntimeAnimatorController(AlarmLightsController(beacons));
  lights->SetActive(false);
  wave->alarmLights = lights;
  wave->alarmLightAnim = lightsAnim;

  // The red alert: four red bands along the screen's edges, clear until the wave is near.
  GameObject* alert = GameObject::Create("RedAlert");
  if (hud) alert->transform()->SetParent(hud, false);
  MakeOverlayCanvas(alert, kWarningCanvasOrder);
  auto lamps = std::make_shared<std::vector<Ref<Image>>>();
  const struct {
    const char* name;
    Vector2 anchor, pos, size;
  } edges[] = {{"EdgeTop", {0.5f, 1}, {0, -kEdge * 0.5f}, {kScreen.x, kEdge}},
               {"EdgeBottom", {0.5f, 0}, {0, kEdge * 0.5f}, {kScreen.x, kEdge}},
               {"EdgeLeft", {0, 0.5f}, {kEdge * 0.5f, 0}, {kEdge, kScreen.y}},
               {"EdgeRight", {1, 0.5f}, {-kEdge * 0.5f, 0}, {kEdge, kScreen.y}}};
  for (const auto& e : edges) {
    auto* img = UiChild(alert, e.name, e.anchor, e.pos, e.size)->AddComponent<Image>();
    img->setColor({kAlertColor.r, kAlertColor.g, kAlertColor.b, 0});
    img->raycastTarget = false;
    lamps->emplace_back(img);
  }
  // Its own beacons flash with the pulse (the level timeline's go out before the wave moves).
  for (float side : {-1.0f, 1.0f}) {
    auto* img = UiChild(alert, side < 0 ? "AlertBeaconLeft" : "AlertBeaconRight", {0.5f, 1},
                        {side * kBeaconX, -kBeaconY}, kBeaconSize)
                    ->AddComponent<Image>();
    img->setColor({kBeaconColor.r, kBeaconColor.g, kBeaconColor.b, 0});
    img->raycastTarget = false;
    lamps->emplace_back(img);
  }
  auto* alarm = alert->AddComponent<AudioSource>();
  alarm->setClip(SoundClip("waveAlarmEffect", kAlarmSeconds));
  alarm->loop = true;
  alarm->playOnAwake = false;
  auto* alertAnim = alert->AddComponent<Animator>();
  alertAnim->setRuntimeAnimatorController(RedAlertController(lamps, rear, alarm));
  wave->redAlert = alertAnim;
  return cube;
}

}  // namespace scenes
