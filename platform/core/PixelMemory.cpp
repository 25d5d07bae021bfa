#include "PixelMemory.h"

#include <mutex>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <system_error>
#include <thread>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif
#endif

inline namespace KadrantInternal {
namespace PixelMemory {

namespace {

#if defined(__linux__)
// Below this a buffer is left to the heap.
constexpr std::size_t MappedFrom = std::size_t{4} << 20;
// From this size on a fresh mapping's pages are made present by helper threads while its first
// user is already writing to it, and it is unmapped by a thread of its own when freed.
constexpr std::size_t HelpedFrom = std::size_t{64} << 20;
constexpr std::size_t MostHelpers = 3;
// The helpers take the mapping in parts of this size, front to back, each the next part not yet
// taken, so that they stay ahead of a user that fills the buffer from its start.
constexpr std::size_t HelpedPart = std::size_t{2} << 20;

// The CPUs this process may run on.
std::size_t UsableCpus() {
    cpu_set_t Set;
    if (sched_getaffinity(0, sizeof Set, &Set) != 0) return 1;
    return static_cast<std::size_t>(std::max(1, CPU_COUNT(&Set)));
}

// The helpers' and the unmapping thread's shared state. Never destroyed, like TKept below. A
// child process has none of the threads: it starts from a fresh state, and unmaps what was left
// to the unmapping thread itself.
struct THelpers {
    std::mutex Lock;
    std::condition_variable Changed;
    std::size_t Populating = 0;                          // helper threads still running
    std::vector<std::pair<void*, std::size_t>> ToUnmap;  // mappings freed, not yet unmapped
    bool Unmapper = false;                               // the unmapping thread runs
};
THelpers& Helpers() {
    static THelpers* const H = [] {
        THelpers* Made = new THelpers;
        pthread_atfork([] { Helpers().Lock.lock(); }, [] { Helpers().Lock.unlock(); },
                       [] {
                           THelpers& Old = Helpers();
                           std::vector<std::pair<void*, std::size_t>> Pending = std::move(Old.ToUnmap);
                           new (&Old) THelpers;
                           for (const auto& [Memory, Length] : Pending) munmap(Memory, Length);
                       });
        return Made;
    }();
    return *H;
}

// Every page of a fresh mapping is made present and writable (MADV_POPULATE_WRITE): one request
// for a range costs the kernel far less than a fault for every 4 kB page at first use (a 256 MB
// buffer: 75 ms against 100 ms on one CPU), and requests for separate parts run side by side
// (25 to 28 ms on three CPUs). A large mapping is handed out at once, its pages made present by
// helpers while its user fills it; a page the user reaches first is faulted in as usual, and
// the helpers pass over it. Only advice: where the kernel does not know the request (before
// Linux 5.14) the pages come with their first use.
void MakePresent(unsigned char* Memory, std::size_t Length) {
    const std::size_t Count = Length >= HelpedFrom ? std::min(UsableCpus() - 1, MostHelpers) : 0;
    if (Count == 0) {
        madvise(Memory, Length, MADV_POPULATE_WRITE);
        return;
    }
    auto Next = std::make_shared<std::atomic<std::size_t>>(0);
    THelpers& H = Helpers();
    for (std::size_t I = 0; I < Count; ++I) {
        {
            std::lock_guard<std::mutex> Hold(H.Lock);
            ++H.Populating;
        }
        try {
            std::thread([=, &H] {
                for (std::size_t At; (At = Next->fetch_add(HelpedPart)) < Length;)
                    madvise(Memory + At, std::min(HelpedPart, Length - At), MADV_POPULATE_WRITE);
                std::lock_guard<std::mutex> Hold(H.Lock);
                --H.Populating;
                H.Changed.notify_all();
            }).detach();
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> Hold(H.Lock);
            --H.Populating;
            break;  // no thread to be had: the pages come with their first use
        }
    }
}

// A large mapping is unmapped by a thread of its own (256 MB take 20 to 25 ms to give back), so
// that the caller goes on at once; no new large mapping is made until the freed ones are gone,
// so that a load after a load never holds more than one does. Before a mapping is unmapped its
// helpers have finished.
void Unmap(void* Memory, std::size_t Length) {
    THelpers& H = Helpers();
    std::lock_guard<std::mutex> Hold(H.Lock);
    H.ToUnmap.emplace_back(Memory, Length);
    if (!H.Unmapper) {
        try {
            std::thread([&H] {
                std::unique_lock<std::mutex> Wait(H.Lock);
                for (;;) {
                    H.Changed.wait(Wait, [&H] { return !H.ToUnmap.empty() && H.Populating == 0; });
                    const auto [Mapped, Bytes] = H.ToUnmap.back();
                    Wait.unlock();
                    munmap(Mapped, Bytes);
                    Wait.lock();
                    H.ToUnmap.pop_back();
                    H.Changed.notify_all();
                }
            }).detach();
            H.Unmapper = true;
        } catch (const std::system_error&) {
            // Unmapped below, in this thread, once the helpers are done.
        }
    }
    H.Changed.notify_all();
}

// Before a new large mapping: the freed ones are gone, or are unmapped here if no thread does.
void AwaitUnmapped() {
    THelpers& H = Helpers();
    std::unique_lock<std::mutex> Wait(H.Lock);
    if (!H.Unmapper) {
        H.Changed.wait(Wait, [&H] { return H.Populating == 0; });
        for (const auto& [Memory, Length] : H.ToUnmap) munmap(Memory, Length);
        H.ToUnmap.clear();
        return;
    }
    H.Changed.wait(Wait, [&H] { return H.ToUnmap.empty(); });
}
#endif

// The last buffer freed of each kind, kept for the next one that it fits without wasting more
// than half of it: heap buffers from 64 kB to 4 MB, and mappings below 64 MB (larger ones may
// still have helpers at work, and are unmapped once they are done), whose pages stay present.
// Never destroyed: buffers may be freed during exit.
constexpr std::size_t KeptFrom = std::size_t{64} << 10, KeptUpTo = std::size_t{4} << 20;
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
        if (Length < HelpedFrom) {
            TKept& K = Kept();
            std::lock_guard<std::mutex> Hold(K.Lock);
            if (K.Mapped && Fits(K.MappedBytes, Length)) {
                void* Memory = K.Mapped;
                Release = TRelease(K.MappedBytes);
                K.Mapped = nullptr;
                return Memory;
            }
        }
        if (Length >= HelpedFrom) AwaitUnmapped();
        void* Memory = mmap(nullptr, Length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Memory == MAP_FAILED) throw std::bad_alloc();
        MakePresent(static_cast<unsigned char*>(Memory), Length);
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
        if (Length < HelpedFrom) {
            TKept& K = Kept();
            std::lock_guard<std::mutex> Hold(K.Lock);
            std::swap(K.Mapped, Memory);
            std::swap(K.MappedBytes, Length);
            // Memory is now the mapping kept before (if any), unmapped below.
        }
        if (!Memory) return;
        if (Length >= HelpedFrom)
            Unmap(Memory, Length);
        else
            munmap(Memory, Length);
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
}  // namespace KadrantInternal
