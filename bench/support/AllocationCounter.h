#pragma once
// Counts heap allocations made by the benchmark's own thread while counting is on: the malloc
// family is wrapped (operator new, the containers, Bullet and the C libraries all end there).
// Include it in exactly one file of a benchmark program. With BENCH_ALLOC_TRACE=N in the
// environment the first N counted allocations print their call stacks (addresses to resolve
// with addr2line) to find where a frame still allocates.
#include <execinfo.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace benchsupport {

struct AllocationCounter {
  static inline thread_local bool counting = false;
  static inline thread_local long long count = 0;
  static inline thread_local bool inTrace = false;
  static inline long traceLeft = -1;

  // Counting on this thread from now; returns the count so far.
  static void Start() {
    if (traceLeft < 0) {
      const char* t = std::getenv("BENCH_ALLOC_TRACE");
      traceLeft = t ? std::atol(t) : 0;
    }
    counting = true;
  }
  static void Stop() { counting = false; }

  static void Note() {
    if (!counting) return;
    ++count;
    if (traceLeft > 0 && !inTrace) {
      inTrace = true;
      --traceLeft;
      void* frames[24];
      int n = backtrace(frames, 24);
      static const char kLine[] = "---- allocation\n";
      (void)!write(2, kLine, sizeof kLine - 1);
      backtrace_symbols_fd(frames, n, 2);
      inTrace = false;
    }
  }
};

}  // namespace benchsupport

extern "C" {
void* malloc(std::size_t n) {
  benchsupport::AllocationCounter::Note();
  return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
  benchsupport::AllocationCounter::Note();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
  benchsupport::AllocationCounter::Note();
  return __libc_realloc(p, n);
}
void* memalign(std::size_t align, std::size_t n) {
  benchsupport::AllocationCounter::Note();
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
  benchsupport::AllocationCounter::Note();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  benchsupport::AllocationCounter::Note();
  void* p = __libc_memalign(align, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}
