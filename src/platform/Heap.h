// The process heap of a run that builds a whole panel: a few MiB, nearly all of it kept until
// the process ends and touched as it is built. Left as it is, the heap grows in small steps
// and every page of it costs a page fault when first touched (several hundred per run).
#pragma once

#include <cstddef>

namespace halden::Heap {

// Grows the heap now by at least bytes, on memory the kernel may back with huge pages where
// it offers them on request, and keeps that room: the run's allocations then fill it with a
// handful of page faults. Nothing changes where the C library or the kernel has no such
// means; allocation itself works as before either way.
void reserveForRun(std::size_t bytes);

}  // namespace halden::Heap
