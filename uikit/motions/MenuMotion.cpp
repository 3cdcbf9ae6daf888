/*
 * Runs a tree of motions as one transition under a shared run id. RunAction picks the direction,
 * stores how many reports to await and starts the tree through runPart, which hands the id and
 * direction down. Each motion that ends fires OnComplete, which reaches its own
 * OnChildActionCompleted and that of the motion it is linked under; CheckIsOver then counts it off
 * in the shared record. Setup must come first, since it builds the child lists used by all of
 * this.
 */
#include "uikit/motions/MenuMotion.h"

#include <deque>

#include "platform/engine/GameObject.h"
#include "platform/tween/DOTween.h"

namespace MenuSystem::Menu::Motion {

namespace {

bool IsIn(MotionType t) { return t == MotionType::In || t == MotionType::InOut; }
bool IsOut(MotionType t) { return t == MotionType::Out || t == MotionType::InOut; }

}  // namespace

void MenuMotion::Setup() {
  if (isInit) return;
  isInit = true;
  eng::Ref<MenuMotion> self(this);
  // The motion listens to its own end through the same handler as its linked children, so one
  // counter covers both. The reference is tested because the handler may outlive the motion.
  OnComplete.Add([self] {
    if (self) self->OnChildActionCompleted();
  });
  GetChild(transform());
  Init();
}

// Records the nearest motions below without setting them up; each child does its own Setup when it
// wakes or is first started.
void MenuMotion::GetChild(eng::Transform* parent) {
  if (!parent) return;
  eng::Ref<MenuMotion> self(this);
  for (eng::Transform* c : parent->children()) {
    bool anyLinked = false;
    for (MenuMotion* m : c->gameObject()->GetComponents<MenuMotion>()) {
      // Linking and starting are separate: an Out child under an InOut motion is started on out
      // runs but is not linked, so this motion never waits for it.
      if (m->motionType == motionType || m->motionType == MotionType::InOut) {
        anyLinked = true;
        linked_.emplace_back(m);
        m->OnComplete.Add([self] {
          if (self) self->OnChildActionCompleted();
        });
      }
      if (IsIn(m->motionType)) {
        inChildren_.emplace_back(m);
        ++numInAction;
      }
      if (IsOut(m->motionType)) {
        outChildren_.emplace_back(m);
        ++numOutAction;
      }
    }
    // A linked child gathers its own descendants, so going deeper here would list them twice.
    if (!anyLinked) GetChild(c);
  }
}

MotionData* MenuMotion::record() const {
  // Ids are handed out from 1, so a motion that has never run, with id 0, finds no record.
  auto it = notCompletedInAllAction.find(motionId);
  return it == notCompletedInAllAction.end() ? nullptr : &it->second;
}

// Every motion a run of this direction started here reaches, this one included: each reports
// exactly once. Children that are started but not linked count too (with their own subtrees),
// and a motion reached along two paths counts once.
std::set<MenuMotion*> MenuMotion::reporters(bool in) const {
  std::set<MenuMotion*> seen{const_cast<MenuMotion*>(this)};
  std::deque<const MenuMotion*> todo{this};
  while (!todo.empty()) {
    const MenuMotion* m = todo.front();
    todo.pop_front();
    for (const auto& c : in ? m->inChildren_ : m->outChildren_)
      if (MenuMotion* child = c.get(); child && seen.insert(child).second) todo.push_back(child);
  }
  return seen;
}

// Takes off one for this motion itself: a root with two in-children and no deeper ones gives 2.
int MenuMotion::AllInChildNumber() const { return static_cast<int>(reporters(true).size()) - 1; }

int MenuMotion::AllOutChildNumber() const { return static_cast<int>(reporters(false).size()) - 1; }

void MenuMotion::revertTree() {
  // Follows all three lists whatever the direction, so no tween from the interrupted run is left
  // to report into the next one.
  std::set<MenuMotion*> seen{this};
  std::deque<MenuMotion*> todo{this};
  while (!todo.empty()) {
    MenuMotion* m = todo.front();
    todo.pop_front();
    m->Revert();
    for (const auto* list : {&m->inChildren_, &m->outChildren_, &m->linked_})
      for (const auto& c : *list)
        if (MenuMotion* child = c.get(); child && seen.insert(child).second) todo.push_back(child);
  }
}

bool MenuMotion::takesPart(bool in) const { return in ? IsIn(motionType) : IsOut(motionType); }

// Children that will notify this motion in a run of this direction: the linked ones it starts.
int MenuMotion::linkedStarted(bool in) const {
  int n = 0;
  for (const auto& l : linked_) {
    MenuMotion* m = l.get();
    if (!m) continue;
    // A linked child that is not in this direction's list would never report in this run, so
    // counting it would leave the motion waiting.
    for (const auto& c : in ? inChildren_ : outChildren_)
      if (c.get() == m) {
        ++n;
        break;
      }
  }
  return n;
}

void MenuMotion::RunAction(std::function<void()> onComplete) {
  Setup();
  if (!record()) {
    motionId = ++counterId;
    MotionData fresh;
    fresh.state = motionState;
    fresh.onCompleted = onComplete;
    notCompletedInAllAction[motionId] = std::move(fresh);
  }
  MotionData* rec = record();
  // Flipping the state here turns an interrupted InOut run around: a run coming in (true) becomes
  // false and goes out. In and Out roots ignore the state and replay their fixed direction.
  if (rec->isOnAction) {
    rec->onCompleted = nullptr;
    revertTree();
    rec->state = !rec->state;
  }
  rec->onCompleted = std::move(onComplete);
  rec->isOnAction = true;
  // A new number lets motions started under the same id start again.
  ++rec->run;
  bool in = motionType == MotionType::InOut ? rec->state : motionType == MotionType::In;
  const int id = motionId;
  if (in) {
    // Must be set before anything starts, because a motion with nothing to animate reports during
    // the call below.
    rec->allAction = AllInChildNumber();
    RunInActions(id);
  } else {
    rec->allAction = AllOutChildNumber();
    RunOutActions(id);
  }
}

void MenuMotion::RunInActions(int id) { runPart(id, true); }

void MenuMotion::RunOutActions(int id) { runPart(id, false); }

void MenuMotion::runPart(int id, bool in) {
  Setup();
  auto it = notCompletedInAllAction.find(id);
  const int run = it == notCompletedInAllAction.end() ? -1 : it->second.run;
  // Reached a second time in the same run (along another path of the tree): already going.
  if (startedId_ == id && startedRun_ == run) return;
  startedId_ = id;
  startedRun_ = run;
  isDone = false;
  motionId = id;
  runIn_ = in;
  if (takesPart(in)) {
    // Set before the tween starts, since an immediate completion already counts this down.
    notCompletedAction = linkedStarted(in);
    if (in)
      InitInAction();
    else
      InitOutAction();
    // With OnChildComplete and linked children started, the tween waits for
    // OnChildActionCompleted; with none, nothing would trigger it later, so it starts now.
    if (orderType == ExecutionOrderType::OnChildStart || notCompletedAction == 0) {
      if (in)
        InAction();
      else
        OutAction();
    }
  }
  // Copied: a child's set-up or completion may not change the list under the loop.
  std::vector<eng::Ref<MenuMotion>> children = in ? inChildren_ : outChildren_;
  for (const auto& c : children)
    if (MenuMotion* child = c.get()) child->runPart(id, in);
}

void MenuMotion::InActionProxy() {
  if (orderType == ExecutionOrderType::OnChildStart || notCompletedAction == 0) InAction();
}

void MenuMotion::OutActionProxy() {
  if (orderType == ExecutionOrderType::OnChildStart || notCompletedAction == 0) OutAction();
}

void MenuMotion::OnChildActionCompleted() {
  const int n = notCompletedAction;
  notCompletedAction = n - 1;
  // The first notification, its own or a linked child's, makes this motion report; isDone drops
  // the later ones, keeping it to one report per run.
  if (orderType == ExecutionOrderType::OnChildStart) {
    if (!isDone) CheckIsOver();
    return;
  }
  // With two linked children the count goes 2, 1, 0: the second child's end finds 1 and starts the
  // own tween, whose end finds 0 and reports.
  if (n == 1) {
    // The last started child is done: now this motion's own tween, in this run's direction.
    if (runIn_)
      InAction();
    else
      OutAction();
  } else if (n == 0) {
    CheckIsOver();
  }
}

void MenuMotion::CheckIsOver() {
  isDone = true;
  MotionData* rec = record();
  // A report arriving when no run is in progress must not disturb the count.
  if (!rec || !rec->isOnAction) return;
  --rec->allAction;
  // The count excludes the root, so the end lies one below zero: with two children it starts at 2
  // and three reports take it to 1, 0 and -1.
  if (rec->allAction != -1) return;
  rec->state = !rec->state;
  // Idle before the action runs, so the action may start the next run at once.
  rec->isOnAction = false;
  // Moved out first, because the action may call RunAction, which stores a new action in this same
  // record.
  std::function<void()> done = std::move(rec->onCompleted);
  rec->onCompleted = nullptr;
  if (done) eng::Engine::Guard("MenuMotion completion", this, done);
}

eng::Tween MenuMotion::PlayTween(eng::Tween tween, eng::Ease ease) {
  if (!tween.valid()) {
    CompleteNow();
    return tween;
  }
  eng::Ref<MenuMotion> self(this);
  // The id is built from this object's address, the same one KillTweens uses, so both must change
  // together.
  tween.SetId(eng::TweenId(static_cast<const eng::Object*>(this)))
      .SetTarget(static_cast<const eng::Object*>(this))
      .SetDelay(delay)
      .SetEase(ease)
      .OnComplete([self] {
        if (self) self->OnComplete.Invoke();
      });
  return tween;
}

void MenuMotion::KillTweens() { eng::DOTween::Kill(eng::TweenId(static_cast<const eng::Object*>(this)), false); }

}  // namespace MenuSystem::Menu::Motion
