#pragma once
// The physics library's own memory: size-classed free lists that Bullet allocates from instead
// of the heap. Bullet makes and drops small nodes all the time (broad-phase tree nodes when a
// body wakes or moves between its trees, pair records, collision algorithms when pooled bodies
// come back), so a frame of play would otherwise call malloc. A block goes back to its list
// when freed and is handed out again; memory never goes back to the system, so the lists hold
// at most what the busiest moment of the process needed.
//
// It is put in place before main, before Bullet has allocated anything. Sanitizer and fuzz
// builds leave Bullet on the heap, so the address checks still see its blocks. Thread-safe.
#include <cstddef>

namespace eng::physics_memory {

// Blocks are aligned to at least 16 bytes (and to `alignment` when that is larger).
void* Allocate(std::size_t size, int alignment = 16);
void Free(void* block);

struct Stats {
  std::size_t reservedBytes = 0;  // taken from the system for the free lists
  std::size_t blocksInUse = 0;
};
Stats CurrentStats();

// True when Bullet allocates through Allocate and Free in this build.
bool ServesBullet();

}  // namespace eng::physics_memory
