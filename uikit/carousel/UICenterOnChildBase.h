#pragma once
// Centres a scroll view's content on one of its children (the pages): on release the page
// nearest the middle of the view (allowing for the momentum the content still has) springs
// into the middle, and a swipe longer than nextPageThreshold turns exactly one page. It sits
// on the content object (the pages' parent) below a toolkit scroll view, which calls
// Recenter on it.
#include <functional>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/ui/scroll/UIScrollView.h"
#include "platform/ui/widgets/UIWidget.h"

class UICenterOnChildBase : public eng::UICenterOnChildHook {
 public:
  using OnCenterCallback = std::function<void(eng::GameObject* centeredObject)>;

  int closestIndex = 0;
  bool centerOnTop = false;  // centre on the panel's top-left corner instead of its middle
  float springStrength = 8;
  std::function<void()> onFinished;  // handed to the spring; runs on arrival
  OnCenterCallback onCenter;         // after every centring, with the page or null
  eng::Ref<eng::UIScrollView> mScrollView;
  eng::Ref<eng::GameObject> mCenteredObject;

  eng::GameObject* centeredObject() const { return mCenteredObject.get(); }

  virtual void OnDragFinished();
  // Editing the threshold keeps its size only.
  virtual void OnValidate();
  void Recenter() override;
  // Springs the panel so that `target` sits at `panelCenter` (a world point).
  void CenterOn(eng::Transform* target, const eng::Vector3& panelCenter);
  // The same at the carousel's centring point.
  void CenterOn(eng::Transform* target);

  // The distance the content still travels on a momentum (dampened by 9 over up to 1 s).
  static eng::Vector3 DampenedTravel(const eng::Vector3& momentum);

 protected:
  void Awake() override;
  void Start() override { Recenter(); }
  void OnEnable() override;
  void OnDisable() override;

  struct Page {
    eng::Transform* page = nullptr;
    int index = 0;  // in the walked list
    int rank = 0;   // among the active pages
  };
  // Finds the scroll view above and registers with it, once; false (warning, component off)
  // when there is none.
  bool FindScrollView();
  eng::Vector3 PanelCenter(bool useTop) const;
  eng::Vector3 PickPoint(const eng::Vector3& panelCenter) const;
  // The pages: the toolkit grid's list when this object has a grid, else the children.
  virtual std::vector<eng::Transform*> Pages() const;
  static Page Nearest(const std::vector<eng::Transform*>& pages, const eng::Vector3& pick);
  // The page a swipe turns to from `nearest` (nearest itself when it turns none).
  Page PageTurn(const std::vector<eng::Transform*>& pages, const Page& nearest) const;
  // Plays the dots' tweeners forward on `index` and in reverse on the others.
  static void PlayPageDots(const std::vector<eng::Ref<eng::UIWidget>>& dots, int index);
  bool ReadyToPick() const;
};
