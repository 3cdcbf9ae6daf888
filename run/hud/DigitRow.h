#pragma once
// The HUD's digit rows: a value drawn right-aligned into place objects, one digit image each.
#include <memory>
#include <vector>

#include "platform/engine/EngineAll.h"
#include "platform/scene/Sprite.h"

namespace hud {

// Clamps `value` to 0..`largest`, writes it without leading zeros right-aligned into the
// `rowPlaces` places (activating each digit's place and giving its image the digit's sprite)
// and gives the places before it the digit-0 sprite without changing whether they show.
// Places or sprites missing from the lists are skipped.
void DrawDigitRow(long long value, int largest, int rowPlaces, const std::vector<eng::Ref<eng::GameObject>>& places,
                  const std::vector<std::shared_ptr<eng::Sprite>>& sprites);

// A point count as the rows take it: truncated, saturated at the int range, 0 for no number.
int PointsForRow(float points);
// A distance or fraction truncated towards zero, saturated the same way.
int TruncToInt(double v);

}  // namespace hud
