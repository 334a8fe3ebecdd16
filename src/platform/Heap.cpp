#include "platform/Heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace halden::Heap {
namespace {

// The block before the first huge-page boundary of the reserved room (see reserveForRun).
void* gapBeforeBoundary = nullptr;

}  // namespace

void reserveForRun(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    // Requests up to that size come from the heap too (not from mappings of their own), each
    // growth of the heap takes that much beyond what it needs, and a trim keeps that much.
    const int size = static_cast<int>(bytes);
    if (::mallopt(M_MMAP_THRESHOLD, size) != 1 || ::mallopt(M_TOP_PAD, size) != 1) return;
    // A request just larger than the free room at the heap's top makes it grow now; the
    // block goes back into that room at once (held in a volatile so that the compiler, which
    // may drop an allocation nobody uses, keeps this one).
    void* volatile block = std::malloc(::mallinfo2().keepcost + 64);
    std::free(block);
    // The free room at the top, from its first huge-page boundary to the heap's end, may be
    // backed with huge pages.
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t top = end - ::mallinfo2().keepcost;
    const std::uintptr_t from = (top + kHugePage - 1) & ~(kHugePage - 1);
    if (from + kHugePage > end || ::madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE) != 0) return;
    // The room before that boundary is taken by a block kept until the process ends and never
    // touched (so it costs no memory), so that the run's allocations start on the boundary: a
    // chunk of n + 8 bytes (its size word and its n bytes) ends exactly there.
    if (from > top + 64 && !gapBeforeBoundary) gapBeforeBoundary = std::malloc(from - top - sizeof(std::size_t));
#else
    (void)bytes;
#endif
}

}  // namespace halden::Heap
