#pragma once
// Counts the process's heap allocations: every malloc, calloc, realloc and aligned allocation,
// and so every operator new (which allocates through malloc). Under AddressSanitizer the count
// comes from the sanitizer's allocator hooks; otherwise AllocationCounter.cpp replaces the C
// library's allocation entry points and forwards them to glibc. Link it only into test and
// benchmark programs.
#include <cstdint>

namespace engine::test {

// Allocations since the program started, on every thread.
uint64_t HeapAllocations();

// While on, each allocation prints its call stack on stderr (under AddressSanitizer only; a
// no-op otherwise), so that a failing budget shows where the allocation came from.
void PrintAllocationStacks(bool on);

}  // namespace engine::test
