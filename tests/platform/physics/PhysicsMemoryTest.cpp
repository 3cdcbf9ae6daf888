/*
 * Checks the physics allocator directly, for alignment, reuse and use from several threads, and
 * then through a running physics world. The counters from CurrentStats are shared by the whole
 * process, so the tests compare them with an earlier reading instead of expecting fixed totals.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsMemory.h"

using namespace eng;
namespace pm = eng::physics_memory;

namespace {

bool Aligned(void* p, std::size_t a) { return reinterpret_cast<std::uintptr_t>(p) % a == 0; }

TEST(PhysicsMemory, BlocksOfEverySizeAreAlignedWritableAndReusedOnceFreed) {
  const std::size_t sizes[] = {0, 1, 16, 17, 100, 1000, 4096, 65520, 65521, 1 << 20};
  for (std::size_t size : sizes) {
    for (int alignment : {4, 16, 64}) {
      void* a = pm::Allocate(size, alignment);
      ASSERT_NE(a, nullptr);
      // 16 bytes is the least alignment expected, even when 4 is asked for. Size 0 must also give
      // a real block.
      EXPECT_TRUE(Aligned(a, std::max(alignment, 16))) << size << " / " << alignment;
      std::memset(a, 0xab, size);
      pm::Free(a);
    }
  }
  // A freed small block is the next one handed out for its size.
  void* first = pm::Allocate(200);
  pm::Free(first);
  // 190 must fall in the same size class as 200. Rounding up to 16 bytes would give 192 and 208,
  // so the classes have to be coarser than that.
  void* again = pm::Allocate(190);
  EXPECT_EQ(first, again);
  pm::Free(again);
  pm::Free(nullptr);
}

TEST(PhysicsMemory, ThreadsAllocatingAtOnceGetDistinctBlocks) {
  const std::size_t before = pm::CurrentStats().blocksInUse;
  std::vector<std::thread> threads;
  std::vector<std::vector<void*>> kept(4);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &kept] {
      for (int i = 0; i < 2000; ++i) {
        void* p = pm::Allocate(48);
        std::memset(p, t, 48);
        // Each thread touches only its own list, and the outer vector never resizes, so no lock is
        // needed.
        kept[t].push_back(p);
        // Frees 667 of 2000 blocks at once, mixing reuse with growth; 1333 per thread stay, 5332
        // in all.
        if (i % 3 == 0) {
          pm::Free(kept[t].back());
          kept[t].pop_back();
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  std::vector<void*> all;
  for (auto& k : kept) all.insert(all.end(), k.begin(), k.end());
  std::sort(all.begin(), all.end());
  // After sorting, a block handed out twice would sit next to itself.
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  // Blocks made on the worker threads are freed on this one, and the count must still return to
  // its start.
  for (void* p : all) pm::Free(p);
  EXPECT_EQ(pm::CurrentStats().blocksInUse, before);
}

using PooledWorld = physicstest::PhysicsTest;

// Bodies leaving and coming back (as pooled traffic does) reuse the pool's blocks: the
// lists stop growing once the busiest moment has been seen.
TEST_F(PooledWorld, BodiesComingBackIntoTheWorldReuseThePoolsBlocks) {
  if (!pm::ServesBullet()) GTEST_SKIP() << "this build keeps physics memory on the heap";
  Ground();
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 8; ++i) boxes.push_back(Box("Box", {float(i) * 3, 1, 0}));
  auto cycle = [&] {
    for (auto* b : boxes) b->SetActive(false);
    Frames(2);
    for (auto* b : boxes) b->SetActive(true);
    Frames(2);
  };
  for (int i = 0; i < 40; ++i) cycle();  // the boxes settle and their contacts are made
  const std::size_t reserved = pm::CurrentStats().reservedBytes;
  // Without this, an unused pool would pass the test, its reserved size never changing.
  EXPECT_GT(pm::CurrentStats().blocksInUse, 0u);
  for (int i = 0; i < 100; ++i) cycle();
  EXPECT_EQ(pm::CurrentStats().reservedBytes, reserved);
}

}  // namespace
