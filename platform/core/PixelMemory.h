// Memory for large image buffers: the decoded pixels, run-length data, files read whole. A fresh
// buffer of many megabytes costs far more in page faults than in the work done on it (one fault
// for every 4 kB, each page cleared by the kernel); buffers of 4 MB and more are therefore
// mapped on their own and their pages made present at once, from 64 MB on by helper threads
// while the buffer is already being filled (PixelMemory.cpp). Small buffers come from the C++
// heap. The last buffer freed of each kind (heap buffers up to 4 MB, mappings below 64 MB) is
// kept for the next that fits it: loading one texture after another needs the same sizes each
// time. Buffers are not cleared: the caller writes every byte it reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

inline namespace KadrantInternal {
namespace PixelMemory {

// Frees what Allocate returned; knows the size, since a mapping is released by its length and
// a heap buffer may be kept for the next one of its size.
class TRelease {
public:
    TRelease() = default;
    explicit TRelease(std::size_t MappedBytes, std::size_t HeapBytes = 0)
        : FMappedBytes(MappedBytes), FHeapBytes(HeapBytes) {}
    void operator()(void* Memory) const;

private:
    std::size_t FMappedBytes = 0;  // 0: from operator new[]
    std::size_t FHeapBytes = 0;    // a heap buffer's size, 0 when not known
};

template <typename T>
using TBuffer = std::unique_ptr<T[], TRelease>;

// Bytes bytes, uninitialised, aligned for any pixel type; throws std::bad_alloc when there
// is no memory.
void* AllocateBytes(std::size_t Bytes, TRelease& Release);

// Count values of T (a trivial type), uninitialised.
template <typename T>
TBuffer<T> Allocate(std::size_t Count) {
    TRelease Release;
    void* Memory = AllocateBytes(Count * sizeof(T), Release);
    return TBuffer<T>(static_cast<T*>(Memory), Release);
}

}  // namespace PixelMemory
}  // namespace KadrantInternal
