/*
 * Lays out child widgets in a row or column by measuring their bounds and writing local positions.
 * A full pass first gathers the live widgets in layout order (UpdateWidgets) and then places them
 * (RepositionWithoutUpdate), which relies on the list from the last gathering. RepositionSmooth
 * runs the same two steps, but puts the widgets back where they were and lets coroutines carry
 * them to the computed places. Those coroutines run on a host object shared by all grids, so a
 * grid's own StopAllCoroutines does not reach them.
 */
#include "uikit/layout/Grid.h"

#include "platform/engine/Engine.h"
#include "platform/ui/widgets/UILabel.h"
#include "uikit/utilities/UIHelpers.h"

namespace UIExtensions {

using eng::Transform;
using eng::Vector3;

::CoroutineAgent* Grid::CoroutineAgent() {
  // The leading :: is needed because inside Grid the plain name means this method, not the class.
  if (!coroutineAgent) coroutineAgent = eng::GameObject::Create("CoroutineAgent")->AddComponent<::CoroutineAgent>();
  return coroutineAgent.get();
}

void Grid::Start() {
  // Clears a toggle set before the first frame, so it does not start a layout on every update.
  repoToggle = false;
  if (RepositionOnStart) Reposition();
}

void Grid::OnEnable() {
  Reposition();
  StartCoroutine(repoNextFrame());
}

void Grid::Update() {
  if (repoToggle) Reposition();
}

void Grid::Reposition() {
  UpdateWidgets();
  RepositionWithoutUpdate();
}

void Grid::UpdateWidgets() {
  widgets.clear();
  const std::vector<Transform*> children = transform()->children();
  const int n = static_cast<int>(children.size());
  for (int k = 0; k < n; ++k) {
    // The order is decided here, not during placement: children A, B, C are listed C, B, A unless
    // pivotIsTop is set.
    Transform* child = children[pivotIsTop ? k : n - 1 - k];
    auto* w = child->gameObject()->GetComponent<eng::UIWidget>();
    if (w && w->isActiveAndEnabled() && child->gameObject()->activeInHierarchy()) widgets.emplace_back(w);
  }
  // Label colliders are resized only while gathering, so calling RepositionWithoutUpdate alone
  // leaves them as they are.
  for (eng::UILabel* label : gameObject()->GetComponentsInChildren<eng::UILabel>(false)) label->ResizeCollider();
}

eng::Bounds Grid::WholeBounds(const eng::UIWidget* w) const {
  return UIHelpers::GetWholeBounds(w, transform(), ignoreChildren, ignoreDeactive);
}

float Grid::GetWidth() const {
  float sum = 0;
  int count = 0;
  for (const auto& ref : widgets)
    if (const eng::UIWidget* w = ref.get()) {
      sum += WholeBounds(w).size().x;
      ++count;
    }
  // Gaps lie between widgets only: three widgets 100 wide with Spacing 10 give 320. References to
  // destroyed widgets count neither as width nor as a gap.
  return sum + Spacing * (count - 1);
}

float Grid::GetHeight() const {
  float sum = 0;
  int count = 0;
  for (const auto& ref : widgets)
    if (const eng::UIWidget* w = ref.get()) {
      sum += WholeBounds(w).size().y;
      ++count;
    }
  return sum + Spacing * (count - 1);
}

void Grid::RepositionWithoutUpdate() {
  if (type == Type::Horizontal) {
    const float width = GetWidth();
    // For a width of 320 the row spans 0..320 with Min, -160..160 with Center and -320..0 with
    // Max.
    float x = anchor == Anchor::Min ? 0 : anchor == Anchor::Max ? -width : -width / 2;
    for (const auto& ref : widgets) {
      eng::UIWidget* w = ref.get();
      if (!w) continue;
      const float bw = w->CalculateBounds(transform()).size().x;
      // x is the widget's left edge while the position is its middle: 100 wide at -160 goes to
      // -110.
      w->transform()->setLocalPosition({x + bw / 2, 0, 0});
      x += bw + Spacing;
    }
  } else if (!pivotIsTop) {
    const float height = GetHeight();
    float y = anchor == Anchor::Min ? 0 : anchor == Anchor::Max ? -height : -height / 2;
    for (const auto& ref : widgets) {
      eng::UIWidget* w = ref.get();
      if (!w) continue;
      const float bh = WholeBounds(w).size().y;
      // y grows upwards from the bottom, and the reversed list puts the last child there.
      w->transform()->setLocalPosition({0, y + bh / 2, 0});
      y += bh + Spacing;
    }
  } else {
    float y = 0;
    for (const auto& ref : widgets) {
      eng::UIWidget* w = ref.get();
      if (!w) continue;
      const float bh = WholeBounds(w).size().y;
      // Each widget is placed at y itself, without the half-height shift, and keeps its own x. The
      // anchor plays no part: heights of 50 with Spacing 10 give 0, -60, -120.
      w->transform()->setLocalPosition({w->transform()->localPosition().x, y, 0});
      y -= bh + Spacing;
    }
  }
}

void Grid::RepositionSmooth(float LerpTime) {
  // Ends this grid's pending delayed layout, which would otherwise snap the widgets to their
  // places in the middle of the glide.
  StopAllCoroutines();
  UpdateWidgets();
  std::vector<Vector3> starts;
  starts.reserve(widgets.size());
  // A dead reference still adds an entry, so that starts and widgets share indices.
  for (const auto& ref : widgets) starts.push_back(ref ? ref->transform()->localPosition() : Vector3{});
  RepositionWithoutUpdate();
  for (size_t i = 0; i < widgets.size(); ++i) {
    eng::UIWidget* w = widgets[i].get();
    if (!w) continue;
    Transform* t = w->transform();
    const Vector3 end = t->localPosition();
    CoroutineAgent()->StartCoroutine(AnimatePos(LerpTime, starts[i], end, t));
    // The layout above has already moved the widget to its end place; moving it back avoids a
    // visible jump before the glide.
    t->setLocalPosition(starts[i]);
  }
}

std::vector<Transform*> Grid::GetChildList() const {
  // Unlike `widgets`, this includes children without a UIWidget and ignores pivotIsTop.
  std::vector<Transform*> list;
  for (Transform* child : transform()->children())
    if (child && child->gameObject()->activeInHierarchy()) list.push_back(child);
  return list;
}

eng::Coroutine Grid::repoWithDelay() {
  co_await eng::NextFrame{};
  Reposition();
}

eng::Coroutine Grid::repoNextFrame() {
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  Reposition();
}

eng::Coroutine Grid::AnimatePos(float LerpTime, Vector3 a, Vector3 b, Transform* targetTransform) {
  // The routine runs on the shared host and may outlive this grid: take what it needs now.
  const bool realTime = IgnoreTimeScale;
  eng::Ref<Transform> target(targetTransform);
  float t = 0;
  while (t < 1 && target) {
    target->setLocalPosition(a + (b - a) * eng::Mathf::Clamp01(t));
    const float dt = realTime ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
    // With LerpTime 0.5 a frame of 0.1 s adds 0.2 to t. A LerpTime of 0 or less finishes after a
    // single frame.
    t = LerpTime > 0 ? t + dt / LerpTime : 1;
    co_await eng::NextFrame{};
  }
  // The loop ends once t reaches 1 without drawing that step, so the exact end place is set here.
  // The target may have been destroyed during the last wait.
  if (target) target->setLocalPosition(b);
}

}  // namespace UIExtensions
