/*
 * Counts the process's heap allocations in one atomic, by a route chosen at compile time. Under
 * AddressSanitizer a malloc hook, installed during static initialisation, adds to the count and
 * can print a stack. Otherwise the C allocation functions are defined here, add to the same count
 * and pass the request on to glibc. The total only grows, so a caller measures a stretch of code
 * by the difference between two readings.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define DEFLECT_COUNT_WITH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DEFLECT_COUNT_WITH_SANITIZER 1
#endif
#endif

namespace {
// Constant-initialised, so allocations made before the static constructors run are counted and not
// wiped later.
std::atomic<uint64_t> gAllocations{0};
std::atomic<bool> gPrintStacks{false};
void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

#ifdef DEFLECT_COUNT_WITH_SANITIZER

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();

namespace {
void OnMalloc(const volatile void*, size_t) {
  Count();
  // Printing allocates too: switched off while it runs.
  if (gPrintStacks.exchange(false)) {
    __sanitizer_print_stack_trace();
    gPrintStacks = true;
  }
}
void OnFree(const volatile void*) {}
// Installed when this file is linked in, before main.
const int gHooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree);
}  // namespace

#else

// glibc's own entry points; free needs no replacement.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

// Count must not allocate, or it would come straight back into this function.
void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  // The alignment must be a power of two no smaller than a pointer: 24 fails because 24 & 23 is
  // 16. Errors come back as the return value, with *out left untouched.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

#endif

namespace engine::test {

void PrintAllocationStacks(bool on) { gPrintStacks = on; }

uint64_t HeapAllocations() {
#ifdef DEFLECT_COUNT_WITH_SANITIZER
  (void)gHooksInstalled;
#endif
  return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace engine::test
