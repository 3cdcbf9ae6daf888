/*
 * Turns the cached race results into a pie chart and hands them on to the profile. Start runs
 * SetPlayerGraph first, because it fills the `values` that GraphMaker turns into wedges and label
 * angles; the other way round the chart would be drawn from zeros. GraphMaker removes no earlier
 * wedges, so a second call adds a second set.
 */
#include "shell/profile/PieGraph.h"

#include <climits>

#include "platform/ui/canvas/Image.h"
#include "shell/UserDataInit.h"
#include "shell/profile/Profile.h"

using namespace eng;

namespace {

// Stops at INT_MAX instead of overflowing; the test subtracts so that it cannot overflow itself.
int Plus(int count, int extra) { return count > INT_MAX - extra ? INT_MAX : count + extra; }

}  // namespace

void PieGraph::Start() {
  SetPlayerGraph();
  GraphMaker();
}

void PieGraph::SetPlayerGraph() {
  UserDataInit* cache = UserDataInit::instance.get();
  const int lose = cache ? cache->loseTimes : 0, third = cache ? cache->count3rd : 0,
            second = cache ? cache->count2nd : 0, first = cache ? cache->count1st : 0;
  values = {Plus(lose, 4), Plus(third, 3), Plus(second, 2), Plus(first, 1)};
  Profile& profile = Profile::Instance();
  if (!cache || !cache->filled() || !profile.Offline) return;
  profile.Offline->Count1st->LocalValue = cache->count1st;
  profile.Offline->Count2nd->LocalValue = cache->count2nd;
  profile.Offline->Count3rd->LocalValue = cache->count3rd;
  profile.Offline->LoseTimes->LocalValue = cache->loseTimes;
  profile.UpdateAndSaveOffline();
}

void PieGraph::GraphMaker() {
  if (!wedgePrefab) Debug::Log("PieGraph: no wedge template; the chart has no wedges");
  // A double holds the sum of four ints exactly, where an int sum could overflow.
  double sum = 0;
  for (int v : values) sum += v;
  float a = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float fill = sum > 0 ? static_cast<float>(values[i] / sum) : 0.0f;
    if (wedgePrefab) {
      if (GameObject* wedge = Instantiate(wedgePrefab, transform())) {
        if (Image* image = wedge->GetComponent<Image>()) {
          if (i < colors.size()) image->setColor(colors[i]);
          image->setFillAmount(fill);
        }
        wedge->transform()->setLocalRotation(Quaternion::Euler(0, 0, a));
        wedge->transform()->SetSiblingIndex(static_cast<int>(i));  // under the labels
        wedges_.emplace_back(wedge);
      }
    }
    const float next = a - 360 * fill;
    // Angles run from 0 down to -360. Values 10, 5, 5, 5 give a first fill of 0.4, so `next` is
    // -144 and the label stands at -72.
    const float mid = (a + next) / 2;
    if (i < texts.size() && texts[i]) texts[i]->transform()->setRotation(Quaternion::Euler(0, 0, mid));
    if (i < numbers.size() && numbers[i]) numbers[i]->transform()->setLocalRotation(Quaternion::Euler(0, 0, -mid));
    a = next;
  }
}
