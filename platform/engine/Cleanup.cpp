/*
 * Counts clean-up calls in two atomic counters, so calls from several threads are not lost; Reset
 * zeroes them one after the other.
 */
#include "platform/engine/Cleanup.h"

#include <atomic>

#include "platform/engine/Engine.h"

namespace eng {
namespace {
std::atomic<int> unloads{0};
std::atomic<int> collections{0};
}  // namespace

void Resources::UnloadUnusedAssets() { ++unloads; }
void GC::Collect() { ++collections; }
int GC::collectionCount() { return collections; }
int CleanupCounts::unloadUnusedAssets() { return unloads; }
void CleanupCounts::Reset() {
  unloads = 0;
  collections = 0;
}

}  // namespace eng
