#pragma once
// The runtime: owns every scene object, runs the frame loop in the order the game's timing
// assumes, and hosts the subsystems (physics, tweens, network pumps, drawing) as systems.
//
// One frame (Step):
//   1. objects made since the last frame have had Awake/OnEnable when they were made;
//   2. Start for components that have not had one;
//   3. as many physics steps as the scaled clock owes: FixedUpdate, routines waiting for the
//      physics step, then each system's FixedStep (the physics world steps and reports contacts);
//   4. input is latched; systems' PreUpdate (network and HTTP pumps, whatever the time scale);
//      continuations other threads posted to MainThread;
//      Update; routines whose wait is over; due invocations; systems' PostUpdate (tweens);
//   5. LateUpdate; systems' LateFrame;
//   6. systems' Render; routines waiting for the end of the frame;
//   7. destroys requested during the frame; a scene load asked for this frame.
#include <any>
#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/ComponentIndex.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector.h"

namespace eng {

// A subsystem hooked into the frame loop.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FixedStep(float dt) {}
  virtual void PreUpdate() {}
  virtual void PostUpdate() {}
  virtual void LateFrame() {}
  virtual void Render() {}
  // Lower runs first within each hook.
  virtual int order() const { return 0; }
  // True while the system holds something open with the outside world that answers in wall
  // time (an HTTP request in flight, a realtime connection): the paced loop then keeps to
  // the wall clock.
  virtual bool somethingOpen() const { return false; }
};

// How the deterministic loop (a fixed frame time) keeps time with the wall clock. Servers
// answer in wall time, while a headless frame takes far less than its 1/60 s.
enum class Pacing {
  Auto,  // as fast as it can, but no faster than the wall clock while something is open
  Wall,  // never faster than the wall clock
  Fast,  // as fast as it can
};

struct EngineConfig {
  // Deterministic mode: every frame advances the clocks by exactly this much (seconds).
  // Empty: play on the real clock.
  std::optional<float> fixedFrameTime;
  std::uint32_t seed = 12345;
  std::string dataPath;    // persistent data folder (preferences and the game's files)
  std::string assetsPath;  // packaged data (assets/)
  int asyncLoadFrames = 3; // frames an asynchronous scene load takes to reach 0.9
  Pacing pacing = Pacing::Fast;  // of Step() with a fixed frame time; the game asks for Auto
};

// Template (prefab): a builder that fills a fresh root object with components and children.
struct Prefab {
  std::string name;
  std::function<void(GameObject& root)> build;
};
using PrefabRef = std::shared_ptr<const Prefab>;

struct SceneInfo {
  int buildIndex = -1;
  std::string name;
  bool valid() const { return buildIndex >= 0; }
};

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  std::function<void(AsyncOperation&)> completed;

 private:
  friend class Engine;
  float progress_ = 0;
  bool done_ = false;
  int framesLoaded_ = 0;
  int target_ = -1;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine the game is running in; throws if there is none (a configuration fault).
  static Engine& current();
  static Engine* currentOrNull();

  const EngineConfig& config() const { return config_; }

  // One frame with the configured frame time (or the real elapsed time).
  void Step();
  void Step(float dt);
  // Frames until `frames` ran, `seconds` of unscaled time passed, or Quit was asked.
  void Run(long long frames, double seconds = -1);
  bool quitRequested() const { return quit_; }
  void RequestQuit() { quit_ = true; }

  // Systems, made on first use.
  template <class T>
  T& System() {
    auto key = std::type_index(typeid(T));
    auto it = systemIndex_.find(key);
    if (it != systemIndex_.end()) return static_cast<T&>(*it->second);
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    AddSystem(key, std::move(owned));
    return ref;
  }
  template <class T>
  T* FindSystem() {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // A plain per-frame pump (runs in PreUpdate, whatever the time scale). Returns an id.
  int AddPump(std::function<void()> pump);
  void RemovePump(int id);

  // Pacing. A probe says whether its owner (a client that is not a system) holds something
  // open with the outside world; somethingOpen() asks every probe and system.
  int AddOpenProbe(std::function<bool()> isOpen);
  void RemoveOpenProbe(int id);
  bool somethingOpen() const;
  Pacing pacing() const { return config_.pacing; }
  void setPacing(Pacing p) { config_.pacing = p; }

  // Scenes.
  void RegisterScene(int buildIndex, std::string name, std::function<void()> build);
  bool LoadScene(int buildIndex);
  bool LoadScene(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  SceneInfo activeScene() const;
  SceneInfo sceneByIndex(int buildIndex) const;
  int sceneCountInBuildSettings() const;
  int AddSceneLoadedListener(std::function<void(const SceneInfo&)> fn);
  void RemoveSceneLoadedListener(int id);
  // Loads a scene right now (start-up and tests); false for an unknown index.
  bool LoadSceneNow(int buildIndex);

  // Templates and resources.
  void RegisterPrefab(std::string name, std::function<void(GameObject&)> build);
  PrefabRef FindPrefab(std::string_view name) const;
  void RegisterResource(std::string name, std::type_index type, std::shared_ptr<void> asset);
  std::shared_ptr<void> FindResource(std::string_view name, std::type_index type) const;

  // Building: objects made between BeginBuild and the matching EndBuild come alive together
  // (Awake, OnEnable) at the outermost EndBuild, once their fields are all set.
  void BeginBuild();
  void EndBuild();
  bool building() const { return buildDepth_ > 0; }

  // Queries.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  // The scene's first T (in object creation order; only an object's first T counts), active
  // and enabled unless includeInactive.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    const GameObject* last = nullptr;
    for (const ComponentIndex::Entry& e : index_.Of<T>(objects_)) {
      Component* c = e.component;
      if (!c->alive()) continue;
      // An object's transform is its first T only where GetComponent<T> looks at it.
      if constexpr (!(std::is_base_of_v<Transform, T> || std::is_same_v<T, Component>))
        if (e.isTransform()) continue;
      const GameObject* go = c->gameObject();
      if (go == last) continue;
      last = go;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      if (includeInactive || c->isActiveAndEnabled()) return static_cast<T*>(e.as);
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
  }
  // The same into a buffer the caller keeps (cleared first), so a per-frame lookup allocates
  // nothing once the buffer has grown.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (const ComponentIndex::Entry& e : index_.Of<T>(objects_)) {
      Component* c = e.component;
      if (c->alive() && (includeInactive || c->isActiveAndEnabled())) out.push_back(static_cast<T*>(e.as));
    }
  }

  // Destruction.
  void Destroy(GameObject* go, float delay = 0);
  void Destroy(Component* c, float delay = 0);
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);

  // Clock.
  float deltaTime() const { return inFixed_ ? fixedDeltaTime_ : static_cast<float>(deltaTime_); }
  float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
  float time() const { return static_cast<float>(inFixed_ ? fixedTime_ : time_); }
  double timeAsDouble() const { return inFixed_ ? fixedTime_ : time_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double realtimeSinceStartup() const;
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  void setFixedDeltaTime(float dt);
  float fixedTime() const { return static_cast<float>(fixedTime_); }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s);
  float maximumDeltaTime() const { return maximumDeltaTime_; }
  void setMaximumDeltaTime(float v) { maximumDeltaTime_ = v; }
  long long frameCount() const { return frameCount_; }
  long long fixedStepCount() const { return fixedStepCount_; }
  float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
  bool inFixedStep() const { return inFixed_; }

  // Layers by name (32) and tags.
  int NameToLayer(std::string_view name) const;
  std::string LayerToName(int layer) const;
  void SetLayerName(int layer, std::string name);

  // Random source (seeded by the config; reseed with InitState).
  void InitRandomState(std::uint32_t seed);
  std::uint32_t NextRandom();

  // Used by the object model.
  GameObject* NewObject(std::string name);
  void OnComponentAttached(GameObject* go, Component* c);
  void OnActiveChanged(GameObject* go);
  void OnEnabledChanged(Component* c);
  void OnTransformReplaced(Transform* old, Transform* now);
  CoroutineHandle StartCoroutine(MonoBehaviour* owner, Coroutine routine);
  void StopCoroutine(const CoroutineHandle& h);
  void StopAllCoroutines(MonoBehaviour* owner);
  void Invoke(MonoBehaviour* owner, std::string_view name, float delay, float rate);
  void CancelInvoke(MonoBehaviour* owner, std::optional<std::string_view> name);
  bool IsInvoking(const MonoBehaviour* owner, std::optional<std::string_view> name) const;
  void ForgetBehaviour(MonoBehaviour* mb);
  int rootIndexOf(const GameObject* go) const;
  // Runs a callback, logging (not propagating) what it throws, as the engine does.
  // A template, so guarding a callback costs no std::function (nor its heap block).
  template <class F>
  static void Guard(const char* what, const Object* where, F&& fn) {
    try {
      fn();
    } catch (...) {
      ReportGuarded(what, where, std::current_exception());
    }
  }
  static void ReportGuarded(const char* what, const Object* where, std::exception_ptr error);

 private:
  struct InvokeRecord {
    MonoBehaviour* owner;
    std::shared_ptr<Life> life;
    std::string name;
    double next;
    float rate;
    long long createdFrame;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    Object* target;
    std::shared_ptr<Life> life;
    bool isObject;
    double at;
  };
  struct SceneEntry {
    int buildIndex;
    std::string name;
    std::function<void()> build;
  };
  enum class Phase { Fixed, Update, EndOfFrame };

  void AddSystem(std::type_index key, std::unique_ptr<EngineSystem> s);
  void MergePendingSystems();
  void RunSystems(void (EngineSystem::*hook)());
  void Birth(GameObject* go);
  void ActivateComponent(Component* c);
  void SetHierarchyActive(GameObject* go, bool on);
  void DeactivateComponent(Component* c, bool objectGoingInactive);
  void QueueStart(MonoBehaviour* mb);
  void RunStarts();
  void RunFixedStep();
  void ForEachBehaviour(void (MonoBehaviour::*fn)(), const char* what);
  void RunCoroutines(Phase phase);
  void Advance(CoroutineRecord& r);
  bool WaitOver(const CoroutineRecord& r, Phase phase) const;
  void CleanupCoroutines();
  void RunInvokes();
  void ProcessDelayedDestroys();
  void ProcessDestroys();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void KillTree(GameObject* go, std::vector<GameObject*>& dead);
  void CompactObjects();
  void ProcessSceneLoads();
  const SceneEntry* FindScene(int buildIndex) const;
  const SceneEntry* FindScene(std::string_view name) const;
  void SwitchScene(const SceneEntry& scene);
  void EnsureDefaultLayers();

  EngineConfig config_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  mutable ComponentIndex index_;
  std::deque<std::vector<Ref<GameObject>>> activationLists_;  // SetHierarchyActive's, by depth
  size_t activationDepth_ = 0;
  std::vector<MonoBehaviour*> behaviours_;
  std::vector<Ref<MonoBehaviour>> startQueue_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<GameObject*> pendingBirth_;
  std::vector<Object*> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<std::shared_ptr<CoroutineRecord>> coroutines_;
  std::vector<InvokeRecord> invokes_;
  std::string invokeName_;  // the invocation being called
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<std::unique_ptr<EngineSystem>> pendingSystems_;
  bool inSystemHook_ = false;
  std::map<std::type_index, EngineSystem*> systemIndex_;
  std::vector<std::pair<int, std::function<void()>>> pumps_;
  int nextPumpId_ = 1;
  std::vector<std::pair<int, std::function<bool()>>> openProbes_;
  int nextProbeId_ = 1;
  // When the last paced frame began on the wall clock; empty while frames run unpaced.
  std::optional<std::chrono::steady_clock::time_point> pacedFrame_;
  void PaceToWallClock(float frameTime);
  std::vector<SceneEntry> scenes_;
  std::vector<std::pair<int, std::function<void(const SceneInfo&)>>> sceneListeners_;
  int nextListenerId_ = 1;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
  std::optional<int> pendingLoad_;
  int activeSceneIndex_ = -1;
  int activeSceneHandle_ = 1;
  int nextSceneHandle_ = 2;
  std::map<std::string, PrefabRef, std::less<>> prefabs_;
  std::map<std::pair<std::string, std::type_index>, std::shared_ptr<void>> resources_;
  std::string layerNames_[32];
  int buildDepth_ = 0;
  bool behavioursDirty_ = false;
  bool objectsDied_ = false;  // some object was killed since the last compaction
  bool quit_ = false;

  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, levelLoadTime_ = 0;
  double deltaTime_ = 0, unscaledDeltaTime_ = 0, simulatedRealtime_ = 0;
  float fixedDeltaTime_ = 0.02f;
  float timeScale_ = 1.0f;
  float maximumDeltaTime_ = 0.3333333f;
  bool inFixed_ = false;
  long long frameCount_ = 0;
  long long fixedStepCount_ = 0;
  std::chrono::steady_clock::time_point startClock_;
  std::chrono::steady_clock::time_point lastFrameClock_;
  std::uint64_t rng_[2] = {0, 0};
  friend class Input;
};

// ---- the engine's static facades ------------------------------------------------------

struct Time {
  static float deltaTime() { return Engine::current().deltaTime(); }
  static float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
  static float time() { return Engine::current().time(); }
  static float unscaledTime() { return Engine::current().unscaledTime(); }
  static float realtimeSinceStartup() { return static_cast<float>(Engine::current().realtimeSinceStartup()); }
  static float fixedDeltaTime() { return Engine::current().fixedDeltaTime(); }
  static void setFixedDeltaTime(float v) { Engine::current().setFixedDeltaTime(v); }
  static float fixedTime() { return Engine::current().fixedTime(); }
  static float timeScale() { return Engine::current().timeScale(); }
  static void setTimeScale(float s) { Engine::current().setTimeScale(s); }
  static long long frameCount() { return Engine::current().frameCount(); }
  static float timeSinceLevelLoad() { return Engine::current().timeSinceLevelLoad(); }
};

struct SceneManager {
  static bool LoadScene(int buildIndex) { return Engine::current().LoadScene(buildIndex); }
  static bool LoadScene(std::string_view name) { return Engine::current().LoadScene(name); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
    return Engine::current().LoadSceneAsync(buildIndex);
  }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name) {
    return Engine::current().LoadSceneAsync(name);
  }
  static SceneInfo GetActiveScene() { return Engine::current().activeScene(); }
  static int sceneCountInBuildSettings() { return Engine::current().sceneCountInBuildSettings(); }
};

struct Resources {
  template <class T>
  static void Register(std::string name, std::shared_ptr<T> asset) {
    Engine::current().RegisterResource(std::move(name), typeid(T), std::static_pointer_cast<void>(asset));
  }
  // The asset, or null with an error naming it.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view name) {
    return std::static_pointer_cast<T>(Engine::current().FindResource(name, typeid(T)));
  }
  static PrefabRef LoadPrefab(std::string_view name) { return Engine::current().FindPrefab(name); }
  // Frees what nothing uses any more (see Cleanup.h).
  static void UnloadUnusedAssets();
};

struct LayerMask {
  static int NameToLayer(std::string_view name) { return Engine::current().NameToLayer(name); }
  static std::string LayerToName(int layer) { return Engine::current().LayerToName(layer); }
  template <class... Names>
  static int GetMask(Names... names) {
    int mask = 0;
    for (std::string_view n : {std::string_view(names)...}) {
      int l = NameToLayer(n);
      if (l >= 0) mask |= 1 << l;
    }
    return mask;
  }
};

struct Random {
  static void InitState(std::uint32_t seed) { Engine::current().InitRandomState(seed); }
  // In [0, 1].
  static float value();
  // Floats: in [min, max]. Ints: in [min, max), and `min` when the range is empty.
  static float Range(float min, float max);
  static int Range(int min, int max);
  static Vector2 insideUnitCircle();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  static Quaternion rotation();
};

// Object functions of the engine.
void Destroy(GameObject* go, float delay = 0);
void Destroy(Component* c, float delay = 0);
void DestroyImmediate(GameObject* go);
void DontDestroyOnLoad(GameObject* go);
// A template's copy named "<template>(Clone)"; null (with an error) for a missing template.
GameObject* Instantiate(const PrefabRef& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation);
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::current().FindObjectsOfType<T>(includeInactive);
}
// The object `cache` holds or, while it is empty or its object is gone, the running scene's
// first active T, kept in `cache`. Null without a running engine or without a T.
template <class T>
T* FindCached(Ref<T>& cache) {
  if (!cache)
    if (Engine* e = Engine::currentOrNull()) cache = e->FindObjectOfType<T>();
  return cache.get();
}

}  // namespace eng
