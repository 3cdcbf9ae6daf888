#pragma once
// Memory clean-up after a scene change. Assets are shared and free themselves when their
// last user lets go, and C++ has no collector, so both calls only keep count (a loader's
// clean-up step can then be checked); the counts are process-wide.
namespace eng {

struct GC {
  static void Collect();
  static int collectionCount();
};

struct CleanupCounts {
  static int unloadUnusedAssets();
  static void Reset();
};

}  // namespace eng
