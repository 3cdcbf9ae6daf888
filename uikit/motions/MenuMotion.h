#pragma once
// A motion animates one UI object into view ("in") or out of view ("out") with a tween.
// Motions on an object and on the objects below it link into a tree when they are set up;
// RunAction on the root plays the whole tree as one transition and calls one completion
// action once every motion that took part has reported. Kinds (ColorMotion, ScaleMotion,
// Transition, RectScaleMotion, RectTransition, StopMotion) implement the six poses/tweens.
//
// Linking: a motion m on a child object is linked under this one when its type equals this
// one's or is InOut (then m's completion also notifies this motion). Independently, m is an
// in-child when it is In or InOut and an out-child when it is Out or InOut: this motion starts
// it on runs of that direction. Below an object with a linked motion the search stops.
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/tween/Tween.h"
#include "platform/ui/input/UIDelegate.h"
#include "uikit/motions/MotionData.h"

namespace MenuSystem::Menu::Motion {

enum class MotionType { In = 0, Out = 1, InOut = 2 };

// When a motion starts its own tween relative to its children.
enum class ExecutionOrderType { OnChildStart = 0, OnChildComplete = 1 };

class MenuMotion : public eng::MonoBehaviour {
 public:
  static inline int counterId = 0;
  // Run records by root run id, kept for the life of the process.
  static inline std::map<int, MotionData> notCompletedInAllAction;

  int motionId = 0;
  bool motionState = false;  // true: the first run of an InOut root is an "in" run
  MotionType motionType = MotionType::InOut;
  ExecutionOrderType orderType = ExecutionOrderType::OnChildStart;
  float delay = 0;
  float duration = 0.3f;
  int numInAction = 0;
  int numOutAction = 0;
  int notCompletedAction = 0;
  bool isDone = false;
  // Called when this motion's own tween ends: this motion's completion handler and those of
  // the motions it is linked under.
  eng::UIDelegate<> OnComplete;
  bool isInit = false;

  // Runs the tree rooted here in its next direction; `onComplete` runs when it completes. A
  // run still going is interrupted (its action is dropped, its tweens stopped) and the new
  // run goes the other way.
  void RunAction(std::function<void()> onComplete = {});
  void RunInActions(int id);
  void RunOutActions(int id);
  void InActionProxy();
  void OutActionProxy();
  // Completions an in/out run started here awaits besides this motion's own.
  int AllInChildNumber() const;
  int AllOutChildNumber() const;
  void CheckIsOver();
  void OnChildActionCompleted();
  void GetChild(eng::Transform* parent);
  // Set-up: links the subtree and remembers the "in" pose. Runs once, when the component is
  // created, or at the first run for a motion whose object was never active.
  void Setup();

  // The kinds.
  virtual void Revert() = 0;        // stop this motion's running tween, reporting nothing
  virtual void InitInAction() = 0;  // put the object in its "out" pose, ready to come in
  virtual void InAction() = 0;      // start the tween to the "in" pose
  virtual void InitOutAction() = 0; // put the object in its "in" pose
  virtual void OutAction() = 0;     // start the tween to the "out" pose
  virtual void Init() = 0;          // remember the current pose as the "in" pose

  const std::vector<eng::Ref<MenuMotion>>& inChildren() const { return inChildren_; }
  const std::vector<eng::Ref<MenuMotion>>& outChildren() const { return outChildren_; }
  const std::vector<eng::Ref<MenuMotion>>& linkedChildren() const { return linked_; }

 protected:
  void Awake() override { Setup(); }
  // Tags a kind's tween with this motion, applies the delay and the ease and reports the
  // end through OnComplete. A tween that could not be made reports at once, so the tree
  // still completes.
  eng::Tween PlayTween(eng::Tween tween, eng::Ease ease);
  // Kills every tween tagged with this motion, without completion.
  void KillTweens();
  // Reports the end of this motion's own tween (kinds with nothing to animate).
  void CompleteNow() { OnComplete.Invoke(); }

 private:
  MotionData* record() const;
  bool takesPart(bool in) const;
  void runPart(int id, bool in);
  std::set<MenuMotion*> reporters(bool in) const;
  void revertTree();
  int linkedStarted(bool in) const;

  std::vector<eng::Ref<MenuMotion>> inChildren_;
  std::vector<eng::Ref<MenuMotion>> outChildren_;
  std::vector<eng::Ref<MenuMotion>> linked_;
  bool runIn_ = true;  // direction of this motion's part in the current run
  int startedId_ = 0;
  int startedRun_ = -1;
};

}  // namespace MenuSystem::Menu::Motion
