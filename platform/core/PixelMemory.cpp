#include "PixelMemory.h"

#include <mutex>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif
#endif

namespace PixelMemory {

namespace {

#if defined(__linux__)
// Below this a buffer is left to the heap.
constexpr std::size_t MappedFrom = std::size_t{4} << 20;
// From this size on the pages are made ready by several threads at once, each taking its own
// part: the kernel clears and maps the pages of separate parts side by side (a 256 MB buffer:
// 75 ms on one CPU, 25 to 28 ms on three). Below it one call does it all.
constexpr std::size_t SharedFrom = std::size_t{64} << 20;
constexpr std::size_t MostThreads = 4;

// The CPUs this process may run on.
std::size_t UsableCpus() {
    cpu_set_t Set;
    if (sched_getaffinity(0, sizeof Set, &Set) != 0) return 1;
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&Set)));
}

// Every page of a fresh mapping is made present and writable before the buffer is handed out.
// One request for a whole range costs the kernel far less than a fault for every 4 kB page at
// first use (a 256 MB buffer: 75 ms against 100 ms, one CPU each). Only advice: where the
// kernel does not know the request (before 5.14) the pages come with their first use as before.
void MakePresent(unsigned char* Memory, std::size_t Length, std::size_t Page) {
    const std::size_t Threads =
        Length >= SharedFrom ? std::min({UsableCpus(), MostThreads, Length / MappedFrom}) : 1;
    const std::size_t Part = (Length / Threads + Page - 1) / Page * Page;
    std::vector<std::thread> Helpers;
    try {
        for (std::size_t I = 1; I < Threads && I * Part < Length; ++I)
            Helpers.emplace_back([=] { madvise(Memory + I * Part, std::min(Part, Length - I * Part), MADV_POPULATE_WRITE); });
    } catch (const std::system_error&) {
        // No thread to be had: the parts left are done below, in this thread.
    }
    const std::size_t Started = Helpers.size() + 1;
    madvise(Memory, Started * Part >= Length ? Length : Part, MADV_POPULATE_WRITE);
    if (Started * Part < Length) madvise(Memory + Started * Part, Length - Started * Part, MADV_POPULATE_WRITE);
    for (std::thread& T : Helpers) T.join();
}
#endif

// The last buffer freed of each kind, kept for the next one that it fits without wasting more
// than half of it: heap buffers from 64 kB to 4 MB, and mappings up to 64 MB, whose pages
// stay present. Never destroyed: buffers may be freed during exit.
constexpr std::size_t KeptFrom = std::size_t{64} << 10, KeptUpTo = std::size_t{4} << 20;
[[maybe_unused]] constexpr std::size_t KeptMappedUpTo = std::size_t{64} << 20;
struct TKept {
    std::mutex Lock;
    void* Memory = nullptr;
    std::size_t Bytes = 0;
    void* Mapped = nullptr;
    std::size_t MappedBytes = 0;
};
TKept& Kept() {
    static TKept* const K = new TKept;
    return *K;
}

bool Fits(std::size_t Kept, std::size_t Wanted) {
    return Kept >= Wanted && Kept / 2 <= Wanted;
}

}  // namespace

void* AllocateBytes(std::size_t Bytes, TRelease& Release) {
#if defined(__linux__)
    if (Bytes >= MappedFrom && Bytes <= SIZE_MAX / 2) {
        const std::size_t Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t Length = (Bytes + Page - 1) / Page * Page;
        if (Length <= KeptMappedUpTo) {
            TKept& K = Kept();
            std::lock_guard<std::mutex> Hold(K.Lock);
            if (K.Mapped && Fits(K.MappedBytes, Length)) {
                void* Memory = K.Mapped;
                Release = TRelease(K.MappedBytes);
                K.Mapped = nullptr;
                return Memory;
            }
        }
        void* Memory = mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Memory == MAP_FAILED) throw std::bad_alloc();
        MakePresent(static_cast<unsigned char*>(Memory), Length, Page);
        Release = TRelease(Length);
        return Memory;
    }
#endif
    if (Bytes >= KeptFrom && Bytes <= KeptUpTo) {
        TKept& K = Kept();
        std::lock_guard<std::mutex> Hold(K.Lock);
        if (K.Memory && Fits(K.Bytes, Bytes)) {
            void* Memory = K.Memory;
            Release = TRelease(0, K.Bytes);
            K.Memory = nullptr;
            return Memory;
        }
    }
    Release = TRelease(0, Bytes);
    return new unsigned char[Bytes];
}

void TRelease::operator()(void* Memory) const {
    if (!Memory) return;
#if defined(__linux__)
    if (FMappedBytes > 0) {
        std::size_t Length = FMappedBytes;
        if (Length <= KeptMappedUpTo) {
            TKept& K = Kept();
            std::lock_guard<std::mutex> Hold(K.Lock);
            std::swap(K.Mapped, Memory);
            std::swap(K.MappedBytes, Length);
            // Memory is now the mapping kept before (if any), unmapped below.
        }
        if (Memory) munmap(Memory, Length);
        return;
    }
#endif
    if (FHeapBytes >= KeptFrom && FHeapBytes <= KeptUpTo) {
        TKept& K = Kept();
        std::lock_guard<std::mutex> Hold(K.Lock);
        std::swap(K.Memory, Memory);
        K.Bytes = FHeapBytes;
        // Memory is now the buffer kept before (if any), freed below.
    }
    delete[] static_cast<unsigned char*>(Memory);
}

}  // namespace PixelMemory
