// Motion trees: which shapes complete, when, and how often their one completion action runs,
// on the engine's deterministic frames (1/60 s) driving the tweens.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/EngineFixture.h"
#include "platform/tween/DOTween.h"
#include "platform/ui/canvas/Image.h"
#include "platform/ui/canvas/RectTransform.h"
#include "uikit/motions/ColorMotion.h"
#include "uikit/motions/RectScaleMotion.h"
#include "uikit/motions/RectTransition.h"
#include "uikit/motions/ScaleMotion.h"
#include "uikit/motions/StopMotion.h"

namespace uikittest {
namespace {

using namespace eng;
using namespace MenuSystem::Menu::Motion;

// Builds small motion trees in code, runs them from the root and counts the calls of the root's
// completion action.
class Motions : public testsupport::EngineTest {
 protected:
  template <class M>
  M* Add(GameObject* parent, const std::string& name, MotionType type = MotionType::InOut,
         ExecutionOrderType order = ExecutionOrderType::OnChildStart, float duration = 0.1f) {
    GameObject* go = GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* m = go->AddComponent<M>();
    // The fields are set after the component is added, so callers wrap the building in BeginBuild
    // and EndBuild and run the tree only when it is whole.
    m->motionType = type;
    m->orderType = order;
    m->duration = duration;
    // True means that the next run comes in; an InOut root turns it round with each run.
    m->motionState = true;
    return m;
  }
  ScaleMotion* Scale(GameObject* parent, const std::string& name, float duration,
                     MotionType type = MotionType::InOut,
                     ExecutionOrderType order = ExecutionOrderType::OnChildStart) {
    auto* m = Add<ScaleMotion>(parent, name, type, order, duration);
    // The in pose is the object's own scale of 1, so a final scale tells which way a run went: 1
    // for in, 0 for out.
    m->outPoint = {0, 0, 0};
    return m;
  }
  // Runs the tree and steps until it completes (or `maxFrames` ran); the frame it completed
  // in (0: inside RunAction), -1 when it did not.
  int RunAndCount(MenuMotion* root, int maxFrames = 120) {
    // Reset here so that one test can count several runs in a row.
    completions = 0;
    // The action counts into a member, not a local, so a report that comes after this function has
    // returned still writes to a live object.
    root->RunAction([this] { ++completions; });
    if (completions) return 0;
    for (int f = 1; f <= maxFrames; ++f) {
      Frames(1);
      if (completions) {
        int at = f;
        // A second report within these 30 frames raises the count above 1, which the callers can
        // check after the return.
        Frames(30);  // nothing more arrives later
        return at;
      }
    }
    return -1;
  }
  int completions = 0;
};

// A tween of d seconds made in frame 0 counts from frame 1 and ends in frame round(d * 60).
constexpr int FramesFor(float seconds) { return static_cast<int>(seconds * 60 + 0.5f); }

TEST_F(Motions, TreeShapesCompleteOnceWhenEveryMotionHasReported) {
  struct Shape {
    const char* name;
    // The tree is made by a call, not stored in the table, so that it comes into being between
    // BeginBuild and EndBuild in the loop below.
    std::function<MenuMotion*()> build;
    int frame;  // completion frame; 0 inside RunAction
  };
  const Shape shapes[] = {
      {"a lone stop motion", [&] { return Add<StopMotion>(nullptr, "Stop"); }, 0},
      {"stop motions grouped by a waiting stop motion",
       [&] {
         // A stop motion has no tween to wait for, so even a group that waits for its children
         // finishes within RunAction; the 0.1 s duration from Add plays no part.
         auto* root = Add<StopMotion>(nullptr, "Group", MotionType::InOut, ExecutionOrderType::OnChildComplete);
         Add<StopMotion>(root->gameObject(), "A");
         Add<StopMotion>(root->gameObject(), "B");
         return root;
       },
       0},
      {"root with two linked children, all starting together",
       [&] {
         // All three tweens start together, so the longest decides: 0.3 s is frame 18, although
         // the root's own tween is over in frame 6.
         auto* root = Scale(nullptr, "Root", 0.1f);
         Scale(root->gameObject(), "A", 0.2f);
         Scale(root->gameObject(), "B", 0.3f);
         return root;
       },
       FramesFor(0.3f)},
      {"root waiting for its two children before its own tween",
       [&] {
         // The children run first and the slower one ends in frame 18; only then does the root's
         // own 0.1 s start, which makes 18 + 6 = 24.
         auto* root = Scale(nullptr, "Root", 0.1f, MotionType::InOut, ExecutionOrderType::OnChildComplete);
         Scale(root->gameObject(), "A", 0.2f);
         Scale(root->gameObject(), "B", 0.3f);
         return root;
       },
       FramesFor(0.3f) + FramesFor(0.1f)},
      {"linked grandchild below a plain object",
       [&] {
         auto* root = Scale(nullptr, "Root", 0.1f);
         // This object has no motion of its own. The tree has to look through it to find the
         // grandchild, or the run would end with the root in frame 6 and not in frame 24.
         GameObject* plain = GameObject::Create("Plain");
         plain->transform()->SetParent(root->transform(), false);
         Scale(plain, "Deep", 0.4f);
         return root;
       },
       FramesFor(0.4f)},
      {"an In child under an InOut root: started, reports, not linked",
       [&] {
         auto* root = Scale(nullptr, "Root", 0.1f);
         // Not being linked does not exempt the child from the count: the run ends with it in
         // frame 18, not with the root in frame 6.
         Scale(root->gameObject(), "InOnly", 0.3f, MotionType::In);
         return root;
       },
       FramesFor(0.3f)},
      {"a waiting root with only an unlinked child does not wait for it forever",
       [&] {
         // The root's tween runs beside the child, not after it: 18 frames in all, where waiting
         // first would take 18 + 6 = 24.
         auto* root = Scale(nullptr, "Root", 0.1f, MotionType::InOut, ExecutionOrderType::OnChildComplete);
         Scale(root->gameObject(), "InOnly", 0.3f, MotionType::In);
         return root;
       },
       FramesFor(0.3f)},
      {"an unlinked child's own subtree is awaited too",
       [&] {
         auto* root = Scale(nullptr, "Root", 0.1f);
         auto* in = Scale(root->gameObject(), "InOnly", 0.2f, MotionType::In);
         // The grandchild outlasts both motions above it, 30 frames against 12 and 6, so the
         // result shows whether its report is counted.
         Scale(in->gameObject(), "InGrandchild", 0.5f, MotionType::In);
         return root;
       },
       FramesFor(0.5f)},
      {"a colour motion with nothing to colour",
       [&] { return Add<ColorMotion>(nullptr, "Bare"); }, 0},
      {"a tween the library refuses (negative duration)",
       [&] { return Scale(nullptr, "Broken", -1.0f); }, 0},
  };
  for (const Shape& s : shapes) {
    // Trees from earlier rounds stay in the scene; each has a root without a parent, so they do
    // not join the new one.
    engine().BeginBuild();
    MenuMotion* root = s.build();
    engine().EndBuild();
    EXPECT_EQ(RunAndCount(root), s.frame) << s.name;
    EXPECT_EQ(completions, 1) << s.name;
  }
}

TEST_F(Motions, AnInOutRootAlternatesAndStartsWhereItsStateSays) {
  engine().BeginBuild();
  ScaleMotion* root = Scale(nullptr, "Panel", 0.1f);
  // With the state false the three runs below go 1 to 0, 0 to 1 and 1 to 0.
  root->motionState = false;  // the first run goes out
  engine().EndBuild();
  Transform* t = root->transform();

  // Greater than 0 rules out both a run that never completes (-1) and one that ends at once
  // without a tween (0).
  EXPECT_GT(RunAndCount(root), 0);
  EXPECT_EQ(t->localScale(), Vector3(0, 0, 0));
  EXPECT_GT(RunAndCount(root), 0);
  EXPECT_EQ(t->localScale(), Vector3(1, 1, 1));
  EXPECT_GT(RunAndCount(root), 0);
  EXPECT_EQ(t->localScale(), Vector3(0, 0, 0));
}

TEST_F(Motions, ARunStartedDuringARunDropsTheFirstActionAndGoesBack) {
  engine().BeginBuild();
  ScaleMotion* root = Scale(nullptr, "Root", 0.5f);
  ScaleMotion* child = Scale(root->gameObject(), "Child", 0.5f);
  engine().EndBuild();

  int first = 0, second = 0;
  root->RunAction([&] { ++first; });  // in: from 0 towards 1
  // Ten of the tween's 30 frames, so both motions are well under way. The bounds on the scale are
  // wide, so that the check does not depend on the easing curve.
  Frames(10);
  const float midway = child->transform()->localScale().x;
  EXPECT_GT(midway, 0.05f);
  EXPECT_LT(midway, 0.95f);

  root->RunAction([&] { ++second; });  // out, from where they stand
  // Twice the tween's length, which gives a leftover of the first run time to report if it had not
  // been dropped.
  Frames(60);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(root->transform()->localScale(), Vector3(0, 0, 0));
  EXPECT_EQ(child->transform()->localScale(), Vector3(0, 0, 0));
}

TEST_F(Motions, TheCompletionActionMayStartTheNextRun) {
  engine().BeginBuild();
  ScaleMotion* root = Scale(nullptr, "Root", 0.1f);
  engine().EndBuild();
  int outs = 0;
  // The inner call comes from within the root's own report. The root must count as idle by then,
  // or this would be a run started during a run. The first run came in, so this one goes out.
  root->RunAction([&] { root->RunAction([&] { ++outs; }); });
  // The two runs take about 6 frames each, so 30 is ample for both.
  Frames(30);
  EXPECT_EQ(outs, 1);
  EXPECT_EQ(root->transform()->localScale(), Vector3(0, 0, 0));
  // Idle again: the next run comes in.
  EXPECT_GT(RunAndCount(root), 0);
  EXPECT_EQ(root->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(Motions, AWaitingInOutMotionInAnInTreeComesIn) {
  engine().BeginBuild();
  ScaleMotion* root = Scale(nullptr, "Root", 0.1f, MotionType::In);
  // Only the root's state is turned to false; the group and the leaf keep the true set by Add. The
  // group has to end in its in pose all the same.
  root->motionState = false;
  // The group waits for its leaf, so its own tween starts later than the root's.
  ScaleMotion* group = Scale(root->gameObject(), "Group", 0.1f, MotionType::InOut, ExecutionOrderType::OnChildComplete);
  Scale(group->gameObject(), "Leaf", 0.1f);
  engine().EndBuild();
  EXPECT_GT(RunAndCount(root), 0);
  EXPECT_EQ(group->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(Motions, RevertStopsTheTweensWithoutReporting) {
  engine().BeginBuild();
  ScaleMotion* root = Scale(nullptr, "Root", 0.3f);
  engine().EndBuild();
  int done = 0;
  root->RunAction([&] { ++done; });
  // The tween lasts 18 frames, so Revert catches it part way.
  Frames(5);
  root->Revert();
  // Taken after Revert, so the test asks only that the scale stays still from then on, not which
  // value Revert leaves.
  const Vector3 held = root->transform()->localScale();
  Frames(60);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(root->transform()->localScale(), held);
}

TEST_F(Motions, KindsComeBackToTheirInPose) {
  engine().BeginBuild();
  // A tinted image comes back to its tint.
  GameObject* tinted = GameObject::Create("Tinted");
  tinted->AddComponent<RectTransform>();
  auto* image = tinted->AddComponent<Image>();
  // A colour other than white, so that coming back to the tint can be told from coming back to
  // plain white.
  image->setColor(Color(0.2f, 0.4f, 0.6f, 1));
  auto* fade = tinted->AddComponent<ColorMotion>();
  fade->outPoint = Color(0, 0, 0, 0);
  fade->motionState = true;
  // A rectangle move with no default returns to where it stood; with one it goes there.
  GameObject* stays = GameObject::Create("Stays");
  stays->AddComponent<RectTransform>();
  // The z of 5 is there to be lost: the move ends at (30, 40, 0), since it brings back x and y and
  // leaves z at 0.
  stays->transform()->setLocalPosition({30, 40, 5});
  auto* back = stays->AddComponent<RectTransition>();
  back->outPoint = {-500, 0};
  back->motionState = true;
  GameObject* goes = GameObject::Create("Goes");
  goes->AddComponent<RectTransform>();
  goes->transform()->setLocalPosition({30, 40, 5});
  auto* there = goes->AddComponent<RectTransition>();
  // This default takes precedence over the place where the object stood, so it ends at (0, 120)
  // and not at (30, 40).
  there->inDefault = {0, 120};
  there->outPoint = {-500, 0};
  there->motionState = true;
  // A rectangle scale on an inactive object leaves it inactive but still runs.
  GameObject* hidden = GameObject::Create("Hidden");
  hidden->AddComponent<RectTransform>();
  auto* grow = hidden->AddComponent<RectScaleMotion>();
  grow->outPoint = {0, 0, 0};
  grow->motionState = true;
  hidden->SetActive(false);
  engine().EndBuild();

  // The motions run one after another, each to its end. The list's type is spelled out because the
  // four pointers are of different classes.
  for (MenuMotion* m : std::initializer_list<MenuMotion*>{fade, back, there, grow}) EXPECT_GT(RunAndCount(m), 0);
  EXPECT_EQ(image->color(), Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(stays->transform()->localPosition(), Vector3(30, 40, 0));
  EXPECT_EQ(goes->transform()->localPosition(), Vector3(0, 120, 0));
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_EQ(hidden->transform()->localScale(), Vector3(1, 1, 1));

  // Out again: to the out poses.
  EXPECT_GT(RunAndCount(fade), 0);
  EXPECT_EQ(image->color(), Color(0, 0, 0, 0));
  EXPECT_GT(RunAndCount(there), 0);
  EXPECT_EQ(goes->transform()->localPosition(), Vector3(-500, 0, 0));
}

}  // namespace
}  // namespace uikittest
