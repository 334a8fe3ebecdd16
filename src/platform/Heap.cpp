#include "platform/Heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace halden::Heap {

void reserveForRun(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    // Requests from this size on are mapped on their own, outside the heap (the C library's
    // starting threshold).
    constexpr std::size_t kMappedFrom = std::size_t{128} << 10;
    // Each growth of the heap takes bytes beyond what it needs, and a trim keeps that much.
    if (::mallopt(M_TOP_PAD, static_cast<int>(bytes)) != 1) return;
    // A request just larger than the free room at the heap's top makes it grow now; the
    // block goes back into that room at once (held in a volatile so that the compiler, which
    // may drop an allocation nobody uses, keeps this one).
    const std::size_t room = ::mallinfo2().keepcost;
    if (room + 64 < kMappedFrom) {
        void* volatile block = std::malloc(room + 64);
        std::free(block);
    }
    // The room at the top, from its first huge-page boundary to the heap's end.
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t top = end - ::mallinfo2().keepcost;
    const std::uintptr_t from = (top + kHugePage - 1) & ~(kHugePage - 1);
    if (from < end) ::madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#else
    (void)bytes;
#endif
}

}  // namespace halden::Heap
