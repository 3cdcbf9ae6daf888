/*
 * Lays a fence from two counters kept between calls: chankCount decides whether a fence is open,
 * fenceCount which piece comes next, and MakePiece creates it.
 */
#include "run/highway/fencePooling.h"

#include <string>

using namespace eng;

void fencePooling::Awake() {
  RegisterMethod("poolFence", [this] { poolFence(); });
  if (!starter || !tiler || !ender) Debug::LogError("fencePooling: a fence piece template is missing: its pieces are left out");
}

GameObject* fencePooling::poolFence() {
  chankCount += 1;
  // The beat's number is kept here because chankCount may be zeroed below. Beats 3 and 4 leave
  // fencePoolOn as it was.
  const int c = chankCount;
  if (c <= 2) fencePoolOn = false;
  else if (c >= 5 && c <= 6) fencePoolOn = true;
  else if (c >= 7) {
    fencePoolOn = false;
    if (c >= 11) chankCount = 0;
  }
  Debug::Log(std::to_string(chankCount));
  GameObject* made = nullptr;
  if (fencePoolOn) {
    if (fenceCount == 0) made = MakePiece(starter, "start ");
    else made = MakePiece(tiler, "tile ");
    fenceCount += 1;
  } else if (fenceCount > 0) {
    // Zeroing the count makes the end piece come once; later closed beats make nothing.
    made = MakePiece(ender, "end ");
    fenceCount = 0;
  }
  return made;
}

GameObject* fencePooling::MakePiece(const PrefabRef& piece, const char* what) {
  Debug::Log(what + std::to_string(fenceCount));
  if (!piece) return nullptr;  // reported when the builder was made
  return Instantiate(piece, fenceStartPos + fenceTileOffset, Quaternion::identity());
}
