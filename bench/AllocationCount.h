#pragma once
// Counts every operator new of the bench program that includes it (once, in its one source
// file): g_allocs is the number of allocations so far, for the allocs/frame counters.

#include <cstdint>
#include <cstdlib>
#include <new>

// The replaced pair is built on malloc/free, which is what this check would flag.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::uint64_t g_allocs = 0;
}  // namespace

void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
