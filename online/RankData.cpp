#include "online/RankData.h"

void RankData::Awake() { instance = this; }

void RankData::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}
