/*
 * Runs the game: owns the objects, systems, routines and timed calls, and drives them frame by
 * frame from Step. Behaviours, routines and invocations sit in lists walked by index, because user
 * code called from them may add more. Destroying has two stages: an object is first killed, which
 * its Ref and life token show, and its memory goes later in CompactObjects. That is why liveness
 * is tested again after hooks run. Scene loads and instantiation share the BeginBuild and EndBuild
 * batch, which holds back Awake until a whole tree stands.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <typeinfo>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Input.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Route.h"
#include "platform/engine/TypeName.h"

namespace eng {
namespace {
// Set by the constructor and cleared last in the destructor, so hooks that run during shutdown can
// still reach the engine.
Engine* g_current = nullptr;

std::string typeName(const Object* o) {
  if (!o) return "?";
  if (auto* go = dynamic_cast<const GameObject*>(o)) return "'" + go->name() + "'";
  if (auto* c = dynamic_cast<const Component*>(o))
    return ShortTypeName(typeid(*c)) + " on '" + (c->gameObject() ? c->gameObject()->name() : std::string("?")) + "'";
  return "?";
}

// The SplitMix64 generator: it advances x and returns a scrambled value. Seeding with it spreads a
// small seed such as 0 or 1 over both 64-bit words of the xorshift state, which must not be all
// zero.
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

namespace detail {
double scaledNow() { return Engine::current().timeAsDouble(); }
double realNow() { return Engine::current().realtimeSinceStartup(); }
}  // namespace detail

// ---- construction -----------------------------------------------------------------------

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
  // Throwing here leaves the running engine registered: the destructor of an object whose
  // constructor threw does not run, so g_current keeps its value.
  if (g_current) throw std::logic_error("Only one engine can run at a time");
  g_current = this;
  startClock_ = lastFrameClock_ = std::chrono::steady_clock::now();
  EnsureDefaultLayers();
  InitRandomState(config_.seed);
  Input::Reset();
  Application::Configure(config_.dataPath, config_.assetsPath);
  PlayerPrefs::Open(config_.dataPath);
}

Engine::~Engine() {
  // Continuations posted for this engine's objects have nobody to run for.
  MainThread::Clear();
  // Everything dies as if its scene were unloaded, then the systems go.
  std::vector<GameObject*> roots;
  // Roots are gathered first because OnDestroy hooks may create objects, which would grow objects_
  // under the loop. A root that another root's hook has already killed is skipped below.
  for (auto& o : objects_)
    if (o->alive() && !o->transform()->parent()) roots.push_back(o.get());
  for (GameObject* r : roots)
    if (r->alive()) DestroyNow(r);
  // Routines go before the objects: destroying a suspended frame runs the destructors of its
  // locals, which may still refer to components.
  coroutines_.clear();
  invokes_.clear();
  index_.Clear();
  objects_.clear();
  componentGraveyard_.clear();
  pumps_.clear();
  openProbes_.clear();
  // Systems that never joined the loop go first, then the others from the highest order() down.
  pendingSystems_.clear();
  while (!systems_.empty()) systems_.pop_back();
  systemIndex_.clear();
  PlayerPrefs::Close();
  g_current = nullptr;
}

Engine& Engine::current() {
  if (!g_current) throw std::logic_error("No engine is running");
  return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

// Takes the exception as a pointer and rethrows it here to recover its type and message. One that
// does not derive from std::exception is logged without a message, and a null `where` is printed
// as "?".
void Engine::ReportGuarded(const char* what, const Object* where, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("Exception in ") + what + " of " + typeName(where) + ": " + e.what());
  } catch (...) {
    Debug::LogError(std::string("Exception in ") + what + " of " + typeName(where));
  }
}

void Engine::AddSystem(std::type_index key, std::unique_ptr<EngineSystem> s) {
  // Entered in the lookup map at once, even when the system has to wait before its hooks are
  // called.
  systemIndex_[key] = s.get();
  // A system made inside another system's hook (a tween's callback playing the first sound)
  // joins the loop at the next hook, so the loop over the list is never disturbed.
  pendingSystems_.push_back(std::move(s));
  if (!inSystemHook_) MergePendingSystems();
}

void Engine::MergePendingSystems() {
  if (pendingSystems_.empty()) return;
  for (auto& s : pendingSystems_) systems_.push_back(std::move(s));
  pendingSystems_.clear();
  // A stable sort keeps systems of equal order() in the order they were added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

void Engine::RunSystems(void (EngineSystem::*hook)()) {
  MergePendingSystems();
  inSystemHook_ = true;
  for (size_t i = 0; i < systems_.size(); ++i) (systems_[i].get()->*hook)();
  inSystemHook_ = false;
}

int Engine::AddPump(std::function<void()> pump) {
  int id = nextPumpId_++;
  pumps_.emplace_back(id, std::move(pump));
  return id;
}

void Engine::RemovePump(int id) {
  // Erasing here would shift the later pumps while Step walks them by index, and one would be
  // skipped.
  for (auto& p : pumps_)
    if (p.first == id) p.second = nullptr;  // removed after the current pass
}

int Engine::AddOpenProbe(std::function<bool()> isOpen) {
  int id = nextProbeId_++;
  openProbes_.emplace_back(id, std::move(isOpen));
  return id;
}

void Engine::RemoveOpenProbe(int id) {
  std::erase_if(openProbes_, [id](const auto& p) { return p.first == id; });
}

bool Engine::somethingOpen() const {
  for (auto& [id, probe] : openProbes_)
    if (probe && probe()) return true;
  for (auto& s : systems_)
    if (s->somethingOpen()) return true;
  // Systems still waiting to join count too, so Auto pacing does not miss what one of them has
  // already opened.
  for (auto& s : pendingSystems_)
    if (s->somethingOpen()) return true;
  return false;
}

// Sleeps so that paced frames start frameTime apart. With 0.02 s frames and the last one at 10.00,
// a call at 10.005 sleeps until 10.02; a call at 10.05 goes on at once and the next frame is due
// at 10.07. An unpaced frame clears the schedule, so pacing that resumes later starts afresh.
void Engine::PaceToWallClock(float frameTime) {
  const bool paced = config_.pacing == Pacing::Wall || (config_.pacing == Pacing::Auto && somethingOpen());
  if (!paced) {
    pacedFrame_.reset();
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (!pacedFrame_) {
    pacedFrame_ = now;  // the first paced frame goes at once
    return;
  }
  const auto due = *pacedFrame_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                      std::chrono::duration<double>(frameTime));
  if (due > now) std::this_thread::sleep_until(due);
  // A frame that ran late is not made up for by a burst of quick ones.
  pacedFrame_ = std::max(due, now);
}

// ---- objects and lifecycle -------------------------------------------------------------

GameObject* Engine::NewObject(std::string name) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* go = owned.get();
  go->transform_ = std::make_unique<Transform>();
  go->transform_->gameObject_ = go;
  go->sceneHandle_ = activeSceneHandle_;
  objects_.push_back(std::move(owned));
  // The transform lives outside components_ and does not pass through OnComponentAttached, so it
  // is indexed here. Its gameObject_ must be set by now, because the sort key is made from the
  // object's id.
  index_.Add(go->transform_.get());
  // During a build the object stays unborn, and components attached to it get no Awake until
  // EndBuild.
  if (buildDepth_ > 0)
    pendingBirth_.push_back(go);
  else
    go->born_ = true;
  return go;
}

void Engine::BeginBuild() { ++buildDepth_; }

// Only the outermost EndBuild wakes the batch, so a template that instantiates others wakes
// together with them. A call without a matching BeginBuild does nothing.
void Engine::EndBuild() {
  if (buildDepth_ == 0) return;
  if (--buildDepth_ > 0) return;
  auto batch = std::move(pendingBirth_);
  pendingBirth_.clear();
  // Held as Refs, since an Awake may destroy objects that come later in the batch.
  std::vector<Ref<GameObject>> refs(batch.begin(), batch.end());
  // The whole batch is born before the first Awake, so a component that a hook adds to a later
  // active object of the batch is activated at once.
  for (auto& r : refs)
    if (r) r->born_ = true;
  // Parents come before their children in creation order, so Awake runs top-down.
  for (auto& r : refs) {
    if (!r || !r->activeInHierarchy_) continue;
    for (size_t i = 0; r && i < r->components_.size(); ++i) ActivateComponent(r->components_[i].get());
  }
}

void Engine::OnComponentAttached(GameObject* go, Component* c) {
  index_.Add(c);
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
    // The slot lets ForgetBehaviour find the entry without a search.
    mb->slot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(mb);
  }
  // A component on an unborn or inactive object gets its Awake later, from EndBuild or
  // SetHierarchyActive.
  if (go->born_ && go->activeInHierarchy_) ActivateComponent(c);
}

// Runs the hooks still owed: Awake once in a lifetime, even for a disabled component; then
// OnEnable if both object and component are on; then Start is queued. Each flag is set before its
// hook, so a hook that leads back here does not run twice. The ref is tested after each hook,
// which may have destroyed the component.
void Engine::ActivateComponent(Component* c) {
  Ref<Component> ref(c);
  GameObject* go = c->gameObject();
  if (!c->awoken_) {
    c->awoken_ = true;
    Guard("Awake", c, [c] { c->Awake(); });
  }
  if (!ref || !go->activeInHierarchy_ || !c->enabled_ || c->onEnabled_) return;
  c->onEnabled_ = true;
  Guard("OnEnable", c, [c] { c->OnEnable(); });
  if (!ref) return;
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) QueueStart(mb);
}

void Engine::DeactivateComponent(Component* c, bool objectGoingInactive) {
  if (c->onEnabled_) {
    c->onEnabled_ = false;
    Guard("OnDisable", c, [c] { c->OnDisable(); });
  }
  // Disabling a component leaves its routines running; switching its object off stops them.
  if (objectGoingInactive)
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) StopAllCoroutines(mb);
}

// The flag changes before any hook runs, so hooks see the new state. The object's own components
// come before its children, whether going on or off. An unborn object gets the flag alone;
// EndBuild does the rest.
void Engine::SetHierarchyActive(GameObject* go, bool on) {
  Ref<GameObject> ref(go);
  go->activeInHierarchy_ = on;
  if (go->born_) {
    for (size_t i = 0; ref && i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (!c->alive()) continue;
      if (on)
        ActivateComponent(c);
      else
        DeactivateComponent(c, true);
    }
  }
  if (!ref) return;
  // Children held by reference while their callbacks run, in lists kept per depth of the
  // hierarchy, so switching pooled objects on and off allocates nothing once warm.
  if (activationLists_.size() <= activationDepth_) activationLists_.emplace_back();
  // This reference is held while deeper calls grow activationLists_, so that container must not
  // move its elements when it grows.
  std::vector<Ref<GameObject>>& kids = activationLists_[activationDepth_];
  kids.clear();
  for (Transform* t : go->transform_->children()) kids.emplace_back(t->gameObject());
  ++activationDepth_;
  for (auto& k : kids) {
    if (!k || !k->activeSelf_) continue;
    // The object's flag is read again for each child, because the callbacks of an earlier child
    // may have switched this object off meanwhile.
    bool want = on && go->activeInHierarchy_;
    if (k->activeInHierarchy_ != want) SetHierarchyActive(k, want);
  }
  kids.clear();
  --activationDepth_;
}

// Under an inactive parent the wanted state stays off: the child's own switch is remembered in
// activeSelf_ and takes effect when the parent comes on.
void Engine::OnActiveChanged(GameObject* go) {
  Transform* p = go->transform_->parent();
  bool want = go->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  if (want != go->activeInHierarchy_) SetHierarchyActive(go, want);
}

void Engine::OnTransformReplaced(Transform* old, Transform* now) {
  index_.Remove(old);
  index_.Add(now);
}

void Engine::OnEnabledChanged(Component* c) {
  GameObject* go = c->gameObject();
  // Toggling the switch during a build or on an inactive object runs no hook now;
  // ActivateComponent reads the flag when its turn comes.
  if (!go->born_ || !go->activeInHierarchy_ || !c->awoken_) return;
  if (c->enabled_)
    ActivateComponent(c);
  else
    DeactivateComponent(c, false);
}

void Engine::QueueStart(MonoBehaviour* mb) {
  // A component switched off and on again before its Start is still in the queue and must not
  // enter it twice.
  if (mb->started_ || mb->startQueued_) return;
  mb->startQueued_ = true;
  startQueue_.emplace_back(mb);
}

// At most 64 passes run. If each Start keeps making another component, what is still queued then
// waits for the next call.
void Engine::RunStarts() {
  // Components made by a Start get theirs in the same pass.
  for (int pass = 0; pass < 64 && !startQueue_.empty(); ++pass) {
    auto batch = std::move(startQueue_);
    startQueue_.clear();
    for (auto& r : batch) {
      MonoBehaviour* mb = r.get();
      if (!mb) continue;
      mb->startQueued_ = false;
      if (mb->started_ || !mb->isActiveAndEnabled()) continue;  // queued again when enabled
      mb->started_ = true;
      Guard("Start", mb, [mb] { mb->Start(); });
    }
  }
}

// Leaves a null in the list instead of erasing, because ForEachBehaviour may be walking it;
// CompactObjects closes the gaps. The test of the slot's content keeps a stale slot from clearing
// another behaviour's entry.
void Engine::ForgetBehaviour(MonoBehaviour* mb) {
  if (mb->slot_ >= 0 && mb->slot_ < static_cast<int>(behaviours_.size()) && behaviours_[mb->slot_] == mb) {
    behaviours_[mb->slot_] = nullptr;
    behavioursDirty_ = true;
  }
  mb->slot_ = -1;
}

void Engine::ForEachBehaviour(void (MonoBehaviour::*fn)(), const char* what) {
  // The count is fixed up front, so behaviours added by a callback are not visited in this pass.
  // They have had no Start yet, and started_ is required below.
  const size_t n = behaviours_.size();
  for (size_t i = 0; i < n; ++i) {
    MonoBehaviour* mb = behaviours_[i];
    if (!mb || !mb->started_ || !mb->enabled_ || !mb->gameObject()->activeInHierarchy_) continue;
    try {
      (mb->*fn)();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Exception in ") + what + " of " + typeName(mb) + ": " + e.what());
    } catch (...) {
      Debug::LogError(std::string("Exception in ") + what + " of " + typeName(mb));
    }
  }
}

// Gives the position among the living roots with the same scene handle, in creation order, or -1
// for a child or a dead object.
int Engine::rootIndexOf(const GameObject* go) const {
  int i = 0;
  for (auto& o : objects_) {
    if (!o->alive() || o->transform()->parent() || o->sceneHandle_ != go->sceneHandle_) continue;
    if (o.get() == go) return i;
    ++i;
  }
  return -1;
}

// ---- destruction -----------------------------------------------------------------------

void Engine::Destroy(GameObject* go, float delay) {
  if (!go || !go->alive()) return;
  if (delay > 0) {
    // The life token travels with the pointer, since the target may be freed long before the delay
    // is over and must not be touched then.
    delayedDestroys_.push_back({go, go->life(), true, time_ + delay});
    return;
  }
  if (go->destroyQueued_) return;
  go->destroyQueued_ = true;
  destroyQueue_.push_back(go);
}

void Engine::Destroy(Component* c, float delay) {
  if (!c || !c->alive()) return;
  if (dynamic_cast<Transform*>(c)) {
    Debug::LogError("Destroying the transform is not allowed: destroy the object '" + c->name() + "' instead");
    return;
  }
  if (delay > 0) {
    delayedDestroys_.push_back({c, c->life(), false, time_ + delay});
    return;
  }
  if (c->destroyQueued_) return;
  c->destroyQueued_ = true;
  destroyQueue_.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
  if (go && go->alive()) DestroyNow(go);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go || !go->alive()) return;
  GameObject* root = go->transform()->root()->gameObject();
  if (root != go) Debug::LogWarning("DontDestroyOnLoad only works for root objects: keeping the root of '" + go->name() + "'");
  // SwitchScene tests persistent_ on roots alone, so the mark belongs on the root. The whole tree
  // moves to scene handle 0, which rootIndexOf compares when it counts roots.
  root->persistent_ = true;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->sceneHandle_ = 0;
    for (Transform* t : o->transform()->children()) stack.push_back(t->gameObject());
  }
}

// Collects the due entries first, then passes them to Destroy without a delay, so that
// ProcessDestroys, next in Step, takes them in the same frame. The delay runs on scaled time: at
// time scale 0 it stands still.
void Engine::ProcessDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  std::vector<DelayedDestroy> due;
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
    if (!d.life->alive) return true;
    if (time_ + 1e-9 < d.at) return false;
    due.push_back(d);
    return true;
  });
  for (auto& d : due) {
    if (!d.life->alive) continue;
    if (d.isObject)
      Destroy(static_cast<GameObject*>(d.target));
    else
      Destroy(static_cast<Component*>(d.target));
  }
}

// What an OnDestroy hook queues is handled in a further pass of the same call, up to 64; anything
// beyond that stays queued.
void Engine::ProcessDestroys() {
  for (int pass = 0; pass < 64 && !destroyQueue_.empty(); ++pass) {
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    // Hold liveness tokens: destroying one object may take others (its children) with it.
    std::vector<std::pair<Object*, std::shared_ptr<Life>>> items;
    for (Object* o : batch) items.emplace_back(o, o->life());
    for (auto& [o, life] : items) {
      if (!life->alive) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }
}

// Works in stages: OnDisable through SetHierarchyActive, OnDestroy over the whole tree, then
// unlinking and killing. Nothing in the tree is killed by this call until the OnDestroy hooks are
// through, so they can still reach one another's objects. A hook may destroy this same object,
// hence the tests of ref between stages.
void Engine::DestroyNow(GameObject* go) {
  Ref<GameObject> ref(go);
  if (go->born_ && go->activeInHierarchy_) SetHierarchyActive(go, false);
  if (!ref) return;
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    tree.push_back(o);
    for (Transform* t : o->transform()->children()) stack.push_back(t->gameObject());
  }
  for (GameObject* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // A component that never had its Awake gets no OnDestroy either.
      if (c->alive() && c->awoken_) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
    }
  }
  if (!ref) return;
  // Only the top of the tree leaves its parent's list; the links inside the tree stay, because
  // KillTree walks them.
  if (Transform* p = go->transform()->parent()) {
    auto& s = p->children_;
    s.erase(std::remove(s.begin(), s.end(), go->transform()), s.end());
    go->transform()->parent_ = nullptr;
  }
  std::vector<GameObject*> dead;
  KillTree(go, dead);
}

// Kills from the bottom up: children, components, transform, then the object. OnDisable and
// OnDestroy are not called here, so the caller must have run them. The memory stays until
// CompactObjects.
void Engine::KillTree(GameObject* go, std::vector<GameObject*>& dead) {
  for (Transform* t : go->transform()->children()) KillTree(t->gameObject(), dead);
  for (auto& c : go->components_) {
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c.get())) {
      ForgetBehaviour(mb);
      StopAllCoroutines(mb);
    }
    c->kill();
  }
  go->transform()->kill();
  go->kill();
  index_.MarkDead();
  objectsDied_ = true;
  dead.push_back(go);
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->onEnabled_) DeactivateComponent(c, true);
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) StopAllCoroutines(mb);
  if (c->awoken_) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
  // OnDestroy may have destroyed the whole object, and this component with it.
  if (!c->alive()) return;
  if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) ForgetBehaviour(mb);
  c->kill();
  index_.MarkDead();
  auto& list = c->gameObject()->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      // The component keeps its memory in the graveyard until CompactObjects, since the type lists
      // still point at it and will ask whether it is alive.
      componentGraveyard_.push_back(std::move(*it));
      list.erase(it);
      break;
    }
}

void Engine::CompactObjects() {
  index_.Compact();  // before the dead components' memory goes
  componentGraveyard_.clear();
  // Most frames destroy nothing: no pass over every object then.
  if (objectsDied_) {
    objectsDied_ = false;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
  }
  if (behavioursDirty_) {
    std::erase(behaviours_, nullptr);
    // Slots must match positions again, or ForgetBehaviour would fail its test and leave a dead
    // pointer in the list.
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = static_cast<int>(i);
    behavioursDirty_ = false;
  }
}

// ---- routines --------------------------------------------------------------------------

CoroutineHandle Engine::StartCoroutine(MonoBehaviour* owner, Coroutine routine) {
  if (!owner || !owner->alive()) return {};
  if (!owner->gameObject()->activeInHierarchy()) {
    Debug::LogError("Coroutine couldn't be started because the game object '" + owner->gameObject()->name() +
                    "' is inactive!");
    return {};
  }
  auto handle = routine.release();
  if (!handle) return {};
  auto rec = std::make_shared<CoroutineRecord>();
  rec->owner = owner;
  rec->ownerLife = owner->life();
  rec->root = handle;
  // Listed before its first run, so a StopAllCoroutines called from inside the routine finds it.
  coroutines_.push_back(rec);
  Advance(*rec);
  return CoroutineHandle(rec);
}

// Resumes the innermost routine and goes on until one has to wait. When A awaits B, A suspends
// with kind Nested and the loop finds B as the new leaf and starts it. Once B is done its frame is
// destroyed and A resumes in the same call. The loop ends on any other kind of wait, on an error,
// at the end of the root, or when the routine is stopped.
void Engine::Advance(CoroutineRecord& r) {
  // While this is set, RunCoroutines does not resume the routine again and CleanupCoroutines does
  // not free its frame.
  r.running = true;
  while (!r.stopped) {
    Coroutine::Handle parent{}, leaf = r.root;
    while (leaf.promise().child) {
      parent = leaf;
      leaf = leaf.promise().child;
    }
    // Cleared first, so that a leaf which suspends without naming a wait is not taken for the kind
    // it had before.
    leaf.promise().wait = WaitState::Of(WaitKind::None);
    leaf.resume();
    // An error in a nested routine ends the whole chain: it is logged here and not passed to the
    // routine that awaits it.
    if (leaf.promise().error) {
      try {
        std::rethrow_exception(leaf.promise().error);
      } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception in a routine of ") + typeName(r.owner) + ": " + e.what());
      } catch (...) {
        Debug::LogError("Exception in a routine of " + typeName(r.owner));
      }
      r.finished = true;
      break;
    }
    if (leaf.done()) {
      if (!parent) {
        r.finished = true;
        break;
      }
      parent.promise().child.destroy();
      parent.promise().child = {};
      continue;  // the awaiting routine goes on at once
    }
    if (leaf.promise().wait.kind == WaitKind::Nested) continue;  // start the nested routine now
    break;
  }
  r.running = false;
  // With these marks WaitOver can ask for a later frame or physics step, so a NextFrame wait
  // cannot pass in the frame where it began.
  r.waitFrame = frameCount_;
  r.waitFixedStep = fixedStepCount_;
}

// The innermost routine's wait decides, and each phase answers for its own kinds alone. In the
// Update phase a condition is first tested again in the frame after the wait began.
bool Engine::WaitOver(const CoroutineRecord& r, Phase phase) const {
  Coroutine::Handle leaf = r.root;
  while (leaf.promise().child) leaf = leaf.promise().child;
  const WaitState& w = leaf.promise().wait;
  const bool nextFrame = r.waitFrame < frameCount_;
  switch (phase) {
    case Phase::Fixed:
      return w.kind == WaitKind::FixedUpdate && r.waitFixedStep < fixedStepCount_;
    case Phase::EndOfFrame:
      return w.kind == WaitKind::EndOfFrame;
    case Phase::Update:
      switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return nextFrame;
        // The margin keeps rounding in the summed frame times from holding a wait one frame too
        // long.
        case WaitKind::Seconds: return nextFrame && time_ + 1e-6 >= w.until;
        case WaitKind::Realtime: return nextFrame && realtimeSinceStartup() + 1e-6 >= w.until;
        case WaitKind::Until: return nextFrame && w.predicate && w.predicate();
        case WaitKind::While: return nextFrame && (!w.predicate || !w.predicate());
        // No later frame is asked for: if the other routine ends earlier in this pass, the waiting
        // one goes on in the same frame.
        case WaitKind::Other: return !w.other || w.other->finished || w.other->stopped;
        default: return false;
      }
  }
  return false;
}

void Engine::RunCoroutines(Phase phase) {
  // Routines started during this pass have already run up to their first wait; they are looked at
  // from the next pass on.
  const size_t n = coroutines_.size();
  for (size_t i = 0; i < n; ++i) {
    // Index, not iterator: a resumed routine may start others (appended past n).
    CoroutineRecord* r = coroutines_[i].get();
    if (r->stopped || r->finished || r->running) continue;
    // Only the token may be asked here, as the owner's memory may already be gone.
    if (!r->ownerLife->alive) {
      r->stopped = true;
      continue;
    }
    bool over = false;
    try {
      over = WaitOver(*r, phase);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Exception in a routine's wait of ") + typeName(r->owner) + ": " + e.what());
      r->stopped = true;
    }
    if (over) {
      auto keep = coroutines_[i];  // the record outlives a routine that stops itself
      Advance(*keep);
    }
  }
  CleanupCoroutines();
}

void Engine::CleanupCoroutines() {
  // Records leave the list before their frames are destroyed, since a destructor inside a frame
  // may start or stop routines and so touch coroutines_.
  std::vector<std::shared_ptr<CoroutineRecord>> done;
  std::erase_if(coroutines_, [&](const std::shared_ptr<CoroutineRecord>& r) {
    if ((r->stopped || r->finished) && !r->running) {
      done.push_back(r);
      return true;
    }
    return false;
  });
  // Frames are freed even while a handle to the record is still held somewhere.
  for (auto& r : done)
    if (r->root) {
      r->root.destroy();
      // Clearing root keeps the record's destructor from destroying the frame a second time.
      r->root = {};
    }
}

// Sets a flag and no more, because a routine may stop itself while its own frame is executing. A
// later CleanupCoroutines frees it.
void Engine::StopCoroutine(const CoroutineHandle& h) {
  if (h.record()) h.record()->stopped = true;
}

void Engine::StopAllCoroutines(MonoBehaviour* owner) {
  for (auto& r : coroutines_)
    if (r->owner == owner) r->stopped = true;
}

// ---- invocations -----------------------------------------------------------------------

void Engine::Invoke(MonoBehaviour* owner, std::string_view name, float delay, float rate) {
  if (!owner || !owner->alive()) return;
  // A negative delay counts as 0. The stored frame number keeps even a zero delay from firing in
  // the frame that asked for it.
  invokes_.push_back({owner, owner->life(), std::string(name), time_ + std::max(0.0f, delay), rate, frameCount_});
}

// Marks the calls instead of erasing them, as RunInvokes may be walking the list. Without a name
// it cancels everything the owner has pending.
void Engine::CancelInvoke(MonoBehaviour* owner, std::optional<std::string_view> name) {
  for (auto& r : invokes_)
    if (r.owner == owner && (!name || r.name == *name)) r.cancelled = true;
}

bool Engine::IsInvoking(const MonoBehaviour* owner, std::optional<std::string_view> name) const {
  for (auto& r : invokes_)
    if (!r.cancelled && r.life->alive && r.owner == owner && (!name || r.name == *name)) return true;
  return false;
}

void Engine::RunInvokes() {
  const size_t n = invokes_.size();
  for (size_t i = 0; i < n; ++i) {
    if (invokes_[i].cancelled) continue;
    if (!invokes_[i].life->alive) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (invokes_[i].createdFrame >= frameCount_ || time_ + 1e-6 < invokes_[i].next) continue;
    MonoBehaviour* owner = invokes_[i].owner;
    // Kept apart from the record, which a call that invokes more may move.
    invokeName_.assign(invokes_[i].name);
    const std::string& name = invokeName_;
    if (invokes_[i].rate > 0) {
      // With rate 0.5 and a call due at 2.0, running at 2.1 sets the next to 2.5, so the beat does
      // not drift. Running at 3.2 finds 2.5 already past and sets 3.7: missed calls are dropped,
      // not made up.
      invokes_[i].next += invokes_[i].rate;
      if (invokes_[i].next < time_) invokes_[i].next = time_ + invokes_[i].rate;
    } else {
      invokes_[i].cancelled = true;
    }
    auto fn = owner->FindMethodShared(name);  // the call may register or remove methods
    if (!fn) {
      Debug::LogError("Trying to Invoke method: " + typeName(owner) + "." + name + " couldn't be called.");
      // Cancels a repeating call too, so the error is not logged again at each repeat.
      invokes_[i].cancelled = true;
      continue;
    }
    static const std::any kNone;
    Guard(name.c_str(), owner, [&] { (*fn)(kNone); });
  }
  std::erase_if(invokes_, [](const InvokeRecord& r) { return r.cancelled; });
}

// ---- the frame -------------------------------------------------------------------------

void Engine::Step() {
  // A fixed frame time is handed on unchanged even when pacing sleeps, so the step does not depend
  // on the machine's speed.
  if (config_.fixedFrameTime) {
    PaceToWallClock(*config_.fixedFrameTime);
    Step(*config_.fixedFrameTime);
    return;
  }
  auto now = std::chrono::steady_clock::now();
  double dt = std::chrono::duration<double>(now - lastFrameClock_).count();
  lastFrameClock_ = now;
  Step(static_cast<float>(dt));
}

// Takes one frame, and its order matters: Start comes before a behaviour's first Update, routines
// and invocations run between Update and LateUpdate, and destruction and scene loads wait until
// the behaviour and system loops are over.
void Engine::Step(float dt) {
  // NaN or infinity would stay in the summed clocks for good, so a bad time counts as no time.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  ++frameCount_;
  unscaledDeltaTime_ = dt;
  unscaledTime_ += dt;
  simulatedRealtime_ += dt;
  // The cap applies to scaled time alone: with a maximum of 0.1 and scale 2, a 0.5 s hitch
  // advances time_ by 0.2 but unscaledTime_ by 0.5.
  deltaTime_ = std::min(dt, maximumDeltaTime_) * timeScale_;
  time_ += deltaTime_;

  RunStarts();

  while (fixedDeltaTime_ > 0 && fixedTime_ + fixedDeltaTime_ <= time_ + 1e-7) RunFixedStep();

  Input::Latch(dt);
  for (size_t i = 0; i < pumps_.size(); ++i)
    if (pumps_[i].second) Guard("a pump", nullptr, pumps_[i].second);
  std::erase_if(pumps_, [](const auto& p) { return !p.second; });
  RunSystems(&EngineSystem::PreUpdate);
  MainThread::Drain();

  ForEachBehaviour(&MonoBehaviour::Update, "Update");
  RunCoroutines(Phase::Update);
  RunInvokes();
  RunSystems(&EngineSystem::PostUpdate);

  ForEachBehaviour(&MonoBehaviour::LateUpdate, "LateUpdate");
  RunSystems(&EngineSystem::LateFrame);

  RunSystems(&EngineSystem::Render);
  RunCoroutines(Phase::EndOfFrame);

  // The order feeds each step to the next: due delays join the queue, the queue kills objects, a
  // scene load may kill more, and the compaction frees what is dead.
  ProcessDelayedDestroys();
  ProcessDestroys();
  ProcessSceneLoads();
  CompactObjects();
  // What this frame stored (a run's end, a spent charge) reaches the disk now, not at exit.
  PlayerPrefs::SaveIfChanged();
}

// Step repeats this until fixedTime_ has caught up with time_. If both start level, a 0.05 s frame
// with a 0.02 s step runs two steps and carries 0.01 s over to the next frame.
void Engine::RunFixedStep() {
  fixedTime_ += fixedDeltaTime_;
  ++fixedStepCount_;
  inFixed_ = true;
  ForEachBehaviour(&MonoBehaviour::FixedUpdate, "FixedUpdate");
  RunCoroutines(Phase::Fixed);
  // Written out here because RunSystems calls hooks that take no argument, and FixedStep needs the
  // step length.
  MergePendingSystems();
  inSystemHook_ = true;
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(fixedDeltaTime_);
  inSystemHook_ = false;
  inFixed_ = false;
}

// A negative `frames` or `seconds` sets no limit of that kind. The seconds are unscaled, so a time
// scale of 0 does not keep the run from ending.
void Engine::Run(long long frames, double seconds) {
  const double startUnscaled = unscaledTime_;
  for (long long i = 0; (frames < 0 || i < frames) && !quit_; ++i) {
    if (seconds >= 0 && unscaledTime_ - startUnscaled >= seconds - 1e-9) break;
    Step();
  }
}

// With a fixed frame time this clock moves only in Step, so a realtime wait takes the same number
// of frames however fast they run.
double Engine::realtimeSinceStartup() const {
  if (config_.fixedFrameTime) return simulatedRealtime_;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - startClock_).count();
}

void Engine::setFixedDeltaTime(float dt) {
  if (!(dt > 0) || !std::isfinite(dt)) {
    Debug::LogError("Time: the physics step must be a positive number of seconds");
    return;
  }
  fixedDeltaTime_ = dt;
}

void Engine::setTimeScale(float s) {
  if (!std::isfinite(s) || s < 0) {
    Debug::LogError("Time: the time scale must be a number from 0 to 100");
    return;
  }
  // Values above 100 are capped without a message, while negative and non-finite ones are refused
  // above and leave the old scale.
  timeScale_ = std::min(s, 100.0f);
}

// ---- scenes ----------------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string name, std::function<void()> build) {
  // A build index is unique: registering it again replaces the scene. Names are not checked, and
  // FindScene takes the first match.
  std::erase_if(scenes_, [&](const SceneEntry& e) { return e.buildIndex == buildIndex; });
  scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

const Engine::SceneEntry* Engine::FindScene(int buildIndex) const {
  for (auto& s : scenes_)
    if (s.buildIndex == buildIndex) return &s;
  return nullptr;
}

const Engine::SceneEntry* Engine::FindScene(std::string_view name) const {
  for (auto& s : scenes_)
    if (s.name == name) return &s;
  return nullptr;
}

bool Engine::LoadScene(int buildIndex) {
  if (!FindScene(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it is not in the build");
    return false;
  }
  // The switch itself waits for ProcessSceneLoads at the end of the frame; a second request before
  // then overwrites this one.
  pendingLoad_ = buildIndex;
  return true;
}

bool Engine::LoadScene(std::string_view name) {
  const SceneEntry* s = FindScene(name);
  if (!s) {
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build");
    return false;
  }
  pendingLoad_ = s->buildIndex;
  return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  if (!FindScene(buildIndex)) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it is not in the build");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->target_ = buildIndex;
  asyncLoads_.push_back(op);
  return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name) {
  const SceneEntry* s = FindScene(name);
  if (!s) {
    Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build");
    return nullptr;
  }
  return LoadSceneAsync(s->buildIndex);
}

bool Engine::LoadSceneNow(int buildIndex) {
  const SceneEntry* s = FindScene(buildIndex);
  if (!s) {
    Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                    " couldn't be loaded because it is not in the build");
    return false;
  }
  // Copied because the build function may register scenes, which can move or erase the entry while
  // SwitchScene still uses it.
  SceneEntry copy = *s;
  SwitchScene(copy);
  return true;
}

void Engine::ProcessSceneLoads() {
  if (pendingLoad_) {
    int index = *pendingLoad_;
    // Cleared before the switch, so a load asked for while the new scene is being built survives
    // until the next frame.
    pendingLoad_.reset();
    if (const SceneEntry* s = FindScene(index)) {
      SceneEntry copy = *s;
      SwitchScene(copy);
    }
  }
  // Asynchronous loads: one at a time, in the order asked; each holds at 0.9 until allowed.
  if (asyncLoads_.empty()) return;
  auto op = asyncLoads_.front();
  // With 3 load frames the progress reads 0.3, 0.6 and 0.9; a setting below 1 still takes one
  // frame.
  const int frames = std::max(1, config_.asyncLoadFrames);
  op->framesLoaded_ = std::min(op->framesLoaded_ + 1, frames);
  op->progress_ = 0.9f * static_cast<float>(op->framesLoaded_) / static_cast<float>(frames);
  if (op->framesLoaded_ < frames || !op->allowSceneActivation) return;
  // Taken off the queue before the switch and the callback, either of which may ask for another
  // load.
  asyncLoads_.erase(asyncLoads_.begin());
  if (const SceneEntry* s = FindScene(op->target_)) {
    SceneEntry copy = *s;
    SwitchScene(copy);
  }
  op->progress_ = 1.0f;
  op->done_ = true;
  if (op->completed) Guard("a scene load's completion", nullptr, [&] { op->completed(*op); });
}

// Destroys the roots not marked persistent, frees the dead, then builds the new scene as one
// batch. Awake and OnEnable run in EndBuild, ahead of the scene-loaded listeners; Start waits for
// the next RunStarts.
void Engine::SwitchScene(const SceneEntry& scene) {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o->alive() && !o->transform()->parent() && !o->persistent_) roots.push_back(o.get());
  std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
  for (auto& r : refs)
    if (r) DestroyNow(r);
  // Destroys asked for earlier in this frame may name what just went; their memory is freed
  // next, and the end of the frame must not reach it (nor whatever is made in its place).
  std::erase_if(destroyQueue_, [](Object* o) { return !o->alive(); });
  CompactObjects();
  activeSceneIndex_ = scene.buildIndex;
  // Each switch takes a new handle, even to the same scene. It has to be set before the build,
  // because NewObject stamps it on what it makes.
  activeSceneHandle_ = nextSceneHandle_++;
  levelLoadTime_ = time_;
  BeginBuild();
  Guard("a scene build", nullptr, scene.build);
  EndBuild();
  Route::Scene(scene.buildIndex, scene.name);
  SceneInfo info{scene.buildIndex, scene.name};
  // Copied, so a listener may add or remove listeners; one removed during the loop still gets this
  // call.
  auto listeners = sceneListeners_;
  // Not a structured binding: clang before 16 cannot capture one in a lambda.
  for (auto& entry : listeners) {
    auto& fn = entry.second;
    Guard("a scene-loaded listener", nullptr, [&] { fn(info); });
  }
}

SceneInfo Engine::activeScene() const {
  const SceneEntry* s = FindScene(activeSceneIndex_);
  return s ? SceneInfo{s->buildIndex, s->name} : SceneInfo{};
}

SceneInfo Engine::sceneByIndex(int buildIndex) const {
  const SceneEntry* s = FindScene(buildIndex);
  return s ? SceneInfo{s->buildIndex, s->name} : SceneInfo{};
}

int Engine::sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }

int Engine::AddSceneLoadedListener(std::function<void(const SceneInfo&)> fn) {
  int id = nextListenerId_++;
  sceneListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Engine::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneListeners_, [id](const auto& p) { return p.first == id; });
}

// ---- templates and resources -----------------------------------------------------------

void Engine::RegisterPrefab(std::string name, std::function<void(GameObject&)> build) {
  auto p = std::make_shared<Prefab>(Prefab{name, std::move(build)});
  // Replacing a name leaves the old template intact for anyone who still holds a PrefabRef to it.
  prefabs_[std::move(name)] = std::move(p);
}

PrefabRef Engine::FindPrefab(std::string_view name) const {
  auto it = prefabs_.find(name);
  if (it == prefabs_.end()) {
    Debug::LogError("Template '" + std::string(name) + "' was not found");
    return nullptr;
  }
  return it->second;
}

void Engine::RegisterResource(std::string name, std::type_index type, std::shared_ptr<void> asset) {
  // Name and type form the key together: assets of different types may share a name, and asking
  // with the wrong type finds nothing.
  resources_[{std::move(name), type}] = std::move(asset);
}

std::shared_ptr<void> Engine::FindResource(std::string_view name, std::type_index type) const {
  auto it = resources_.find({std::string(name), type});
  if (it == resources_.end()) {
    Debug::LogError("Resource '" + std::string(name) + "' was not found");
    return nullptr;
  }
  return it->second;
}

// ---- layers and random -----------------------------------------------------------------

void Engine::EnsureDefaultLayers() {
  layerNames_[0] = "Default";
  layerNames_[1] = "TransparentFX";
  layerNames_[2] = "Ignore Raycast";
  layerNames_[4] = "Water";
  layerNames_[5] = "UI";
}

int Engine::NameToLayer(std::string_view name) const {
  // Unnamed slots are skipped, so an empty name gives -1 and not the first free layer.
  for (int i = 0; i < 32; ++i)
    if (!layerNames_[i].empty() && layerNames_[i] == name) return i;
  return -1;
}

std::string Engine::LayerToName(int layer) const {
  return layer >= 0 && layer < 32 ? layerNames_[layer] : std::string();
}

void Engine::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    Debug::LogError("Layer index out of range: " + std::to_string(layer));
    return;
  }
  layerNames_[layer] = std::move(name);
}

// The generator's whole state comes from the seed, so the same seed gives the same sequence again.
void Engine::InitRandomState(std::uint32_t seed) {
  std::uint64_t s = seed;
  rng_[0] = splitmix(s);
  rng_[1] = splitmix(s);
}

std::uint32_t Engine::NextRandom() {
  // xorshift128+
  std::uint64_t s1 = rng_[0];
  const std::uint64_t s0 = rng_[1];
  rng_[0] = s0;
  s1 ^= s1 << 23;
  rng_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  // Takes the upper half of the sum, as the lowest bits of xorshift128+ are its weakest.
  return static_cast<std::uint32_t>((rng_[1] + s0) >> 32);
}

float Random::value() {
  // Keeps 24 random bits, which a float holds exactly, and divides by the largest such value, so
  // both 0 and 1 can come out.
  return static_cast<float>(Engine::current().NextRandom() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

// The upper end is left out: Range(0, 3) gives 0, 1 or 2. An empty or reversed range gives min and
// draws no number. The span is computed in 64 bits because max - min may not fit an int.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(Engine::current().NextRandom() % span));
}

// Draws points in the square and rejects those outside the circle, about 21 in 100, which keeps
// the spread even. The count of random numbers used therefore varies from call to call.
Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 v = insideUnitSphere();
    // Very short vectors are drawn again, since normalising them would magnify rounding errors or
    // divide by zero.
    if (v.sqrMagnitude() > 1e-6f) return v.normalized();
  }
}

Quaternion Random::rotation() {
  return Quaternion::Euler(Range(0.0f, 360.0f), Range(0.0f, 360.0f), Range(0.0f, 360.0f));
}

// ---- free functions --------------------------------------------------------------------

void Destroy(GameObject* go, float delay) { Engine::current().Destroy(go, delay); }
void Destroy(Component* c, float delay) { Engine::current().Destroy(c, delay); }
void DestroyImmediate(GameObject* go) { Engine::current().DestroyImmediate(go); }
void DontDestroyOnLoad(GameObject* go) { Engine::current().DontDestroyOnLoad(go); }

namespace {
// Builds the clone as a batch, so that parent, position and rotation are set before any Awake
// runs; inside an outer build, Awake waits for that one to end. The result is null when the build
// function or an Awake destroyed the object, so callers must test it.
GameObject* instantiate(const PrefabRef& prefab, Transform* parent, const Vector3* position,
                        const Quaternion* rotation) {
  if (!prefab) {
    Debug::LogError("The template you want to instantiate is null.");
    return nullptr;
  }
  Engine& e = Engine::current();
  e.BeginBuild();
  GameObject* go = GameObject::Create(prefab->name + "(Clone)");
  Ref<GameObject> ref(go);
  Engine::Guard("a template build", nullptr, [&] { prefab->build(*go); });
  if (ref) {
    if (parent) go->transform()->SetParent(parent, false);
    if (position) go->transform()->setPosition(*position);
    if (rotation) go->transform()->setRotation(*rotation);
  }
  e.EndBuild();
  return ref.get();
}
}  // namespace

GameObject* Instantiate(const PrefabRef& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  return instantiate(prefab, parent, &position, &rotation);
}

GameObject* Instantiate(const PrefabRef& prefab, Transform* parent) {
  return instantiate(prefab, parent, nullptr, nullptr);
}

GameObject* Instantiate(std::string_view prefabName, const Vector3& position, const Quaternion& rotation) {
  // For an unknown name FindPrefab returns null, which instantiate logs and answers with null.
  return Instantiate(Engine::current().FindPrefab(prefabName), position, rotation);
}

}  // namespace eng
