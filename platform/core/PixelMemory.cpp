#include "PixelMemory.h"

#include <mutex>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

inline namespace KadrantInternal {
namespace PixelMemory {

namespace {

#if defined(__linux__)
constexpr std::size_t HugePage = std::size_t{2} << 20;
// Below this a buffer gains little from 2 MB pages and is left to the heap.
constexpr std::size_t MappedFrom = std::size_t{4} << 20;
// Above this a buffer is not advised for 2 MB pages: the system may have to gather (or take back
// from a virtual machine's host) that many of them at once, which was measured far slower than
// the faults of small pages (a 256 MB buffer: 850 to 890 ms at its first use in some processes,
// against 110 to 150 ms with 4 kB pages).
constexpr std::size_t HugePagesUpTo = std::size_t{64} << 20;
#endif

// The last heap buffer freed (from 64 kB up to 4 MB), kept for the next small buffer that it
// fits without wasting more than half of it. Never destroyed: buffers may be freed during exit.
constexpr std::size_t KeptFrom = std::size_t{64} << 10, KeptUpTo = std::size_t{4} << 20;
struct TKept {
    std::mutex Lock;
    void* Memory = nullptr;
    std::size_t Bytes = 0;
};
TKept& Kept() {
    static TKept* const K = new TKept;
    return *K;
}

}  // namespace

void* AllocateBytes(std::size_t Bytes, TRelease& Release) {
#if defined(__linux__)
    if (Bytes >= MappedFrom && Bytes <= SIZE_MAX - 2 * HugePage) {
        // Mapped with a 2 MB page of slack, then trimmed so that the buffer starts on a 2 MB
        // boundary, where the kernel can back it with whole 2 MB pages.
        const std::size_t Page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t Length = (Bytes + Page - 1) / Page * Page;
        void* Mapped =
            mmap(nullptr, Length + HugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Mapped == MAP_FAILED) throw std::bad_alloc();
        const std::uintptr_t Start = reinterpret_cast<std::uintptr_t>(Mapped);
        const std::uintptr_t Aligned = (Start + HugePage - 1) & ~std::uintptr_t{HugePage - 1};
        if (Aligned > Start) munmap(Mapped, Aligned - Start);
        if (Start + HugePage > Aligned)
            munmap(reinterpret_cast<void*>(Aligned + Length), Start + HugePage - Aligned);
        void* Memory = reinterpret_cast<void*>(Aligned);
        // Only advice: without 2 MB pages the buffer works the same, with more faults.
        if (Length <= HugePagesUpTo) madvise(Memory, Length, MADV_HUGEPAGE);
        Release = TRelease(Length);
        return Memory;
    }
#endif
    if (Bytes >= KeptFrom && Bytes <= KeptUpTo) {
        TKept& K = Kept();
        std::lock_guard<std::mutex> Hold(K.Lock);
        if (K.Memory && K.Bytes >= Bytes && K.Bytes / 2 <= Bytes) {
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
        munmap(Memory, FMappedBytes);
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
