/*
 * Replaces the global new and delete so each allocation adds its usable size to Live and may raise
 * Peak, and each release subtracts the same size. ResetPeakHeap sets Peak to Live, so a later
 * PeakHeapBytes shows the highest point since.
 */
#include "bench_memory.h"
#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {
std::atomic<std::size_t> Live{0};
std::atomic<std::size_t> Peak{0};

void *Allocate(std::size_t Size) {
    void *P = std::malloc(Size ? Size : 1);
    if (!P)
        throw std::bad_alloc();
    const std::size_t Now = Live += malloc_usable_size(P);
    // Moves Peak only upward, and stops once another thread has stored a value at least as high.
    for (std::size_t Seen = Peak; Now > Seen && !Peak.compare_exchange_weak(Seen, Now);) {
    }
    return P;
}

void Release(void *P) noexcept {
    if (!P)
        return;
    Live -= malloc_usable_size(P);
    std::free(P);
}
} // namespace

std::size_t LiveHeapBytes() {
    return Live;
}
void ResetPeakHeap() {
    Peak = Live.load();
}
std::size_t PeakHeapBytes() {
    return Peak;
}

void *operator new(std::size_t Size) {
    return Allocate(Size);
}
void *operator new[](std::size_t Size) {
    return Allocate(Size);
}
void operator delete(void *P) noexcept {
    Release(P);
}
void operator delete[](void *P) noexcept {
    Release(P);
}
void operator delete(void *P, std::size_t) noexcept {
    Release(P);
}
void operator delete[](void *P, std::size_t) noexcept {
    Release(P);
}
