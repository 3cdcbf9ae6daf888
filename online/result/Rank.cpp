/*
 * Shows one of four place badges with its letter, and a title for how the race ended. setRanking
 * picks the badge and then calls setTitle, which can also be called alone to change only the
 * texts.
 */
#include "online/result/Rank.h"

#include "platform/ui/canvas/Text.h"

using namespace eng;

namespace {

void SetText(GameObject* go, const char* text) {
  if (auto* t = go ? go->GetComponent<Text>() : nullptr) t->setText(text);
}

}  // namespace

// The copy that woke last takes over, so OnDestroy clears the reference only if it is still its
// own.
void Rank::Awake() { instance = this; }

void Rank::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void Rank::setRanking(int rank, int type) {
  GameObject* badges[4] = {rank1.get(), rank2.get(), rank3.get(), rank4.get()};
  GameObject* letters[4] = {RankLetter1.get(), RankLetter2.get(), RankLetter3.get(), RankLetter4.get()};
  // The winner's place is 1; -1 and 0 are kept as the winner's badge too.
  const int badge = rank == -1 || rank == 0 ? 1 : rank;
  // A place such as 5 leaves the badges and shownRank_ unchanged, yet the title is still set
  // below.
  if (badge >= 1 && badge <= 4) {
    // One badge at a time: a later answer replaces the earlier one.
    for (int i = 0; i < 4; ++i) {
      if (badges[i]) badges[i]->SetActive(i == badge - 1);
      if (letters[i]) letters[i]->SetActive(i == badge - 1);
    }
    shownRank_ = badge;
  }
  // Passes the raw rank, not the badge: -1 reads SURVIVED for every type, while 0 shows badge 1
  // but takes its title from type.
  setTitle(type, rank);
}

void Rank::setTitle(int type, int rank) {
  const char* text = nullptr;
  // Tested before the loss kinds, so -1 wins over them; rank 1 with type 2 still reads TOTALLY
  // WRECKED.
  if (rank == -1 || (rank == 1 && type == 0)) text = "SURVIVED";
  else if (type == 1) text = "OUT OF FUEL";
  else if (type == 2) text = "TOTALLY WRECKED";
  else if (type == 3) text = "NUCLEAR BLAST";
  if (!text) return;
  SetText(title.get(), text);
  SetText(titleShadow.get(), text);
}

std::string Rank::titleText() const {
  auto* t = title ? title->GetComponent<Text>() : nullptr;
  return t ? t->text() : std::string();
}
