// Peak heap memory of one benchmark: malloc and its relatives are wrapped to keep the
// bytes in use (as malloc_usable_size counts them) and their high-water mark since the
// last reset. Include this header from one source file of a benchmark program only: it
// defines the allocation functions of that program. Under a sanitizer, which brings its
// own allocator, nothing is counted and the counter reads 0.
#pragma once

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HALDEN_BENCH_COUNTS_MALLOC 0
#else
#define HALDEN_BENCH_COUNTS_MALLOC 1
#endif

namespace halden::bench {

inline std::atomic<std::int64_t> liveBytes{0};
inline std::atomic<std::int64_t> peakBytes{0};

inline void noteAllocated(std::int64_t bytes) {
    std::int64_t now = liveBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    std::int64_t peak = peakBytes.load(std::memory_order_relaxed);
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// Counts from now on: the high-water mark restarts at the bytes in use.
inline void resetPeak() { peakBytes.store(liveBytes.load(std::memory_order_relaxed), std::memory_order_relaxed); }

// Measures the heap a benchmark takes beyond what was in use when it began, and reports
// it as the counter "peak_bytes" when it goes out of scope.
class PeakScope {
public:
    explicit PeakScope(benchmark::State& state) : state_(state), base_(liveBytes.load()) { resetPeak(); }
    ~PeakScope() { state_.counters["peak_bytes"] = static_cast<double>(peakBytes.load() - base_); }
    PeakScope(const PeakScope&) = delete;
    PeakScope& operator=(const PeakScope&) = delete;

private:
    benchmark::State& state_;
    std::int64_t base_;
};

}  // namespace halden::bench

#if HALDEN_BENCH_COUNTS_MALLOC
#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
    void* p = __libc_malloc(size);
    if (p) halden::bench::noteAllocated(static_cast<std::int64_t>(malloc_usable_size(p)));
    return p;
}
void* calloc(std::size_t count, std::size_t size) {
    void* p = __libc_calloc(count, size);
    if (p) halden::bench::noteAllocated(static_cast<std::int64_t>(malloc_usable_size(p)));
    return p;
}
void* realloc(void* old, std::size_t size) {
    const auto before = static_cast<std::int64_t>(old ? malloc_usable_size(old) : 0);
    void* p = __libc_realloc(old, size);
    if (p) halden::bench::noteAllocated(static_cast<std::int64_t>(malloc_usable_size(p)) - before);
    else if (old && size == 0) halden::bench::noteAllocated(-before);
    return p;
}
void free(void* p) {
    if (p) halden::bench::liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    __libc_free(p);
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* p = __libc_memalign(alignment, size);
    if (p) halden::bench::noteAllocated(static_cast<std::int64_t>(malloc_usable_size(p)));
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
void* valloc(std::size_t size) { return memalign(4096, size); }
void* pvalloc(std::size_t size) { return memalign(4096, (size + 4095) & ~std::size_t{4095}); }
void* reallocarray(void* old, std::size_t count, std::size_t size) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) return nullptr;
    return realloc(old, bytes);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
#endif
