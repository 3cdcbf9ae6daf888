#include "platform/physics/PhysicsMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace eng::physics_memory {

namespace {

// Every block starts with this header, 16 bytes before what the caller gets.
struct alignas(16) Header {
  void* base;          // what the system gave (large blocks), or the block itself
  std::uint32_t cls;   // size class, or kLarge
  std::uint32_t magic;
};
static_assert(sizeof(Header) == 16);

constexpr std::uint32_t kMagic = 0x50484d31;  // "PHM1"
constexpr std::uint32_t kLarge = 0xffffffffu;
constexpr int kSmallestShift = 5;            // 32-byte blocks, header included
constexpr int kClasses = 12;                 // up to 64 KiB blocks
constexpr std::size_t kSlabBytes = 256 * 1024;

constexpr std::size_t BlockBytes(int cls) { return std::size_t{1} << (cls + kSmallestShift); }

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  FreeBlock* free[kClasses] = {};
  std::vector<void*> slabs;  // kept so they stay reachable for leak checkers
  Stats stats;
};

// Never destroyed: Bullet objects that live in statics may be freed after every destructor.
Pool& ThePool() {
  static Pool* pool = new Pool;
  return *pool;
}

int ClassFor(std::size_t size) {
  for (int c = 0; c < kClasses; ++c)
    if (BlockBytes(c) - sizeof(Header) >= size) return c;
  return -1;
}

void Refill(Pool& pool, int cls) {
  const std::size_t block = BlockBytes(cls);
  const std::size_t slab = block > kSlabBytes / 8 ? block * 8 : kSlabBytes;
  void* memory = std::aligned_alloc(16, slab);
  if (!memory) throw std::bad_alloc();
  pool.slabs.push_back(memory);
  pool.stats.reservedBytes += slab;
  auto* bytes = static_cast<unsigned char*>(memory);
  for (std::size_t at = 0; at + block <= slab; at += block) {
    auto* f = reinterpret_cast<FreeBlock*>(bytes + at);
    f->next = pool.free[cls];
    pool.free[cls] = f;
  }
}

void* AllocateLarge(std::size_t size, std::size_t alignment) {
  // The header sits in the first `alignment` bytes (alignment is at least 16).
  const std::size_t total = ((size + 2 * alignment - 1) / alignment) * alignment;
  void* base = std::aligned_alloc(alignment, total);
  if (!base) throw std::bad_alloc();
  auto* user = static_cast<unsigned char*>(base) + alignment;
  auto* header = reinterpret_cast<Header*>(user) - 1;
  header->base = base;
  header->cls = kLarge;
  header->magic = kMagic;
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  ++pool.stats.blocksInUse;
  return user;
}

void* BulletAllocate(std::size_t size, int alignment) { return Allocate(size, alignment); }
void BulletFree(void* block) { Free(block); }

#if !defined(GAME_PLAIN_BULLET_MEMORY)
// Before main, so nothing Bullet allocates can come from the heap and be freed here.
const bool kInstalled = [] {
  btAlignedAllocSetCustomAligned(&BulletAllocate, &BulletFree);
  return true;
}();
#endif

}  // namespace

void* Allocate(std::size_t size, int alignment) {
  if (alignment > 16) {
    std::size_t a = 16;
    while (a < std::size_t(alignment)) a <<= 1;
    return AllocateLarge(size, a);
  }
  const int cls = ClassFor(size);
  if (cls < 0) return AllocateLarge(size, 16);
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  if (!pool.free[cls]) Refill(pool, cls);
  FreeBlock* f = pool.free[cls];
  pool.free[cls] = f->next;
  ++pool.stats.blocksInUse;
  auto* header = reinterpret_cast<Header*>(f);
  header->base = f;
  header->cls = std::uint32_t(cls);
  header->magic = kMagic;
  return header + 1;
}

void Free(void* block) {
  if (!block) return;
  auto* header = static_cast<Header*>(block) - 1;
  if (header->magic != kMagic) {
    std::fputs("physics memory: a block not from the physics pool was freed\n", stderr);
    std::abort();
  }
  header->magic = 0;
  Pool& pool = ThePool();
  if (header->cls == kLarge) {
    void* base = header->base;
    {
      std::lock_guard lock(pool.mutex);
      --pool.stats.blocksInUse;
    }
    std::free(base);
    return;
  }
  const std::uint32_t cls = header->cls;
  std::lock_guard lock(pool.mutex);
  auto* f = reinterpret_cast<FreeBlock*>(header);
  f->next = pool.free[cls];
  pool.free[cls] = f;
  --pool.stats.blocksInUse;
}

Stats CurrentStats() {
  Pool& pool = ThePool();
  std::lock_guard lock(pool.mutex);
  return pool.stats;
}

bool ServesBullet() {
#if defined(GAME_PLAIN_BULLET_MEMORY)
  return false;
#else
  return kInstalled;
#endif
}

}  // namespace eng::physics_memory
