// Preloaded into the demo by the soak (LD_PRELOAD) beside the glcheck shim: it counts the live
// heap (bytes and blocks in use, as malloc_usable_size gives them) by who asked for it, so that
// the soak can tell growth of the program's own heap from growth of the OpenGL driver's caches.
// Every malloc, calloc, realloc, aligned allocation and operator new is attributed to the code
// that called it:
//   program  the demo executable (the demo, the framework and the platform are linked into it)
//   driver   Mesa, LLVM and the OpenGL dispatch and utility libraries
//   other    everything else (Qt, Xlib and xcb, GLib, fontconfig, ...)
// A call made from inside the C or C++ runtime (std::string, strdup, fopen, ...) is attributed
// to the first frame outside the runtime. A block keeps its owner until it is freed; a realloc
// moves it to the caller of the realloc.
// The counters live in a shared map of the file named by KADRANT_TEST_HEAPCOUNT (the layout is
// THeapShared below), which the soak driver reads while the program runs. Without the variable
// the shim only counts. Not for sanitizer builds: their runtimes bring allocators of their own.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "support/PreloadHook.h"

extern "C" {
void* __libc_malloc(size_t);
void __libc_free(void*);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
}

namespace {

enum : unsigned { kUntracked = 0, kProgram = 1, kDriver = 2, kOther = 3, kRuntime = 4 };

// The file's layout: magic "KHEAP1", then per category (index 1 program, 2 driver, 3 other;
// 0 unused) the live bytes, the live blocks and the number of allocations so far.
struct THeapShared {
    char Magic[8];
    std::uint64_t Live[4];
    std::uint64_t Blocks[4];
    std::uint64_t Allocs[4];
};

THeapShared Local = {{'K', 'H', 'E', 'A', 'P', '1', 0, 0}, {}, {}, {}};
THeapShared* Shared = &Local;

// ---- which block belongs to whom: 2 bits per 16-byte slot of the address space, in blocks of
// 16 MB (one per GB of addresses) mapped on first use; only the touched pages become resident.
constexpr unsigned kBlockShift = 30;
constexpr size_t kDirSize = size_t(1) << (47 - kBlockShift);
constexpr size_t kSlotsPerBlock = size_t(1) << (kBlockShift - 4);
std::uint8_t* Dir[kDirSize];

std::uint8_t* Block(uintptr_t P, bool Create) {
    size_t D = (P >> kBlockShift) & (kDirSize - 1);
    std::uint8_t* B = __atomic_load_n(&Dir[D], __ATOMIC_ACQUIRE);
    if (B || !Create) return B;
    void* M = mmap(nullptr, kSlotsPerBlock / 4, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (M == MAP_FAILED) return nullptr;
    std::uint8_t* Expected = nullptr;
    if (!__atomic_compare_exchange_n(&Dir[D], &Expected, static_cast<std::uint8_t*>(M), false,
                                     __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
        munmap(M, kSlotsPerBlock / 4);
        return Expected;
    }
    return static_cast<std::uint8_t*>(M);
}

void Mark(void* Ptr, unsigned Cat) {
    uintptr_t P = reinterpret_cast<uintptr_t>(Ptr);
    std::uint8_t* B = Block(P, true);
    if (!B) return;
    size_t Slot = (P >> 4) & (kSlotsPerBlock - 1);
    unsigned Shift = static_cast<unsigned>(Slot & 3) * 2;
    __atomic_fetch_and(&B[Slot >> 2], static_cast<std::uint8_t>(~(3u << Shift)), __ATOMIC_RELAXED);
    __atomic_fetch_or(&B[Slot >> 2], static_cast<std::uint8_t>(Cat << Shift), __ATOMIC_RELAXED);
}

unsigned Unmark(void* Ptr) {
    uintptr_t P = reinterpret_cast<uintptr_t>(Ptr);
    std::uint8_t* B = Block(P, false);
    if (!B) return kUntracked;
    size_t Slot = (P >> 4) & (kSlotsPerBlock - 1);
    unsigned Shift = static_cast<unsigned>(Slot & 3) * 2;
    std::uint8_t Old =
        __atomic_fetch_and(&B[Slot >> 2], static_cast<std::uint8_t>(~(3u << Shift)), __ATOMIC_RELAXED);
    return (Old >> Shift) & 3u;
}

// ---- who called: the executable segments of the loaded objects, each with its category
struct TRange {
    uintptr_t Lo, Hi;
    unsigned Cat;
};
struct TTable {
    size_t Count;
    unsigned long long Adds;
    TRange Ranges[1];
};

TTable* Table = nullptr;  // immutable once published; replaced (and the old one kept) on a load
pthread_mutex_t TableLock = PTHREAD_MUTEX_INITIALIZER;

bool Contains(const char* Name, const char* Part) {
    return std::strstr(Name, Part) != nullptr;
}

unsigned CategoryOf(const char* Name) {
    if (!Name || !*Name) return kProgram;  // the main executable
    static const char* const Driver[] = {
        "libgallium", "_dri.so",   "libLLVM",      "libGLX_mesa", "libEGL_mesa", "libglapi", "libGLdispatch",
        "libGLX.so",  "libEGL.so", "libOpenGL.so", "libGL.so",    "libGLU.so",   "libdrm",   "libxshmfence"};
    for (const char* D : Driver)
        if (Contains(Name, D)) return kDriver;
    static const char* const Runtime[] = {"/libc.so", "/libstdc++.so", "/libgcc_s.so", "/libm.so",
                                          "/ld-linux"};
    for (const char* R : Runtime)
        if (Contains(Name, R)) return kRuntime;
    return kOther;
}

struct TBuild {
    TTable* T;
    size_t Capacity;
};

int Collect(struct dl_phdr_info* Info, size_t, void* Data) {
    TBuild* B = static_cast<TBuild*>(Data);
    B->T->Adds = Info->dlpi_adds;
    unsigned Cat = CategoryOf(Info->dlpi_name);
    const size_t First = B->T->Count;
    bool Self = false;  // this shim counts as runtime
    const uintptr_t Here = reinterpret_cast<uintptr_t>(&Collect);
    for (int I = 0; I < Info->dlpi_phnum; ++I) {
        const ElfW(Phdr)& H = Info->dlpi_phdr[I];
        if (H.p_type != PT_LOAD || !(H.p_flags & PF_X) || B->T->Count >= B->Capacity) continue;
        TRange& R = B->T->Ranges[B->T->Count++];
        R.Lo = Info->dlpi_addr + H.p_vaddr;
        R.Hi = R.Lo + H.p_memsz;
        R.Cat = Cat;
        Self = Self || (R.Lo <= Here && Here < R.Hi);
    }
    if (Self)
        for (size_t I = First; I < B->T->Count; ++I) B->T->Ranges[I].Cat = kRuntime;
    return 0;
}

int ReadAdds(struct dl_phdr_info* Info, size_t, void* Data) {
    *static_cast<unsigned long long*>(Data) = Info->dlpi_adds;
    return 1;
}

void Rebuild() {
    pthread_mutex_lock(&TableLock);
    unsigned long long Adds = 0;
    dl_iterate_phdr(ReadAdds, &Adds);
    TTable* Old = __atomic_load_n(&Table, __ATOMIC_ACQUIRE);
    if (!Old || Old->Adds != Adds) {
        const size_t Capacity = 4096;
        size_t Bytes = sizeof(TTable) + Capacity * sizeof(TRange);
        void* M = mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (M != MAP_FAILED) {
            TBuild B{static_cast<TTable*>(M), Capacity};
            B.T->Count = 0;
            dl_iterate_phdr(Collect, &B);
            // sorted by start, for the binary search
            for (size_t I = 1; I < B.T->Count; ++I)
                for (size_t J = I; J > 0 && B.T->Ranges[J - 1].Lo > B.T->Ranges[J].Lo; --J) {
                    TRange X = B.T->Ranges[J];
                    B.T->Ranges[J] = B.T->Ranges[J - 1];
                    B.T->Ranges[J - 1] = X;
                }
            __atomic_store_n(&Table, B.T, __ATOMIC_RELEASE);
        }
    }
    pthread_mutex_unlock(&TableLock);
}

// kUntracked when the address lies in no loaded object (generated code)
unsigned Lookup(TTable* T, uintptr_t A) {
    if (!T) return kUntracked;
    size_t Lo = 0, Hi = T->Count;
    while (Lo < Hi) {
        size_t Mid = (Lo + Hi) / 2;
        if (T->Ranges[Mid].Hi <= A)
            Lo = Mid + 1;
        else
            Hi = Mid;
    }
    return Lo < T->Count && T->Ranges[Lo].Lo <= A ? T->Ranges[Lo].Cat : kUntracked;
}

unsigned Classify(uintptr_t A) {
    unsigned Cat = Lookup(__atomic_load_n(&Table, __ATOMIC_ACQUIRE), A);
    if (Cat == kUntracked) {
        Rebuild();  // perhaps a library loaded since
        Cat = Lookup(__atomic_load_n(&Table, __ATOMIC_ACQUIRE), A);
    }
    return Cat;
}

__attribute__((tls_model("initial-exec"))) thread_local bool InHook = false;
bool Ready = false;  // the unwinder is loaded

unsigned Attribute(void* Caller) {
    if (InHook) return kOther;
    InHook = true;
    unsigned Cat = Classify(reinterpret_cast<uintptr_t>(Caller));
    if (Cat == kRuntime && Ready) {
        void* Frames[16];
        int N = backtrace(Frames, 16);
        Cat = kOther;
        for (int I = 1; I < N; ++I) {
            unsigned C = Classify(reinterpret_cast<uintptr_t>(Frames[I]) - 1);
            if (C != kRuntime && C != kUntracked) {
                Cat = C;
                break;
            }
        }
    } else if (Cat == kRuntime || Cat == kUntracked) {
        Cat = kOther;
    }
    InHook = false;
    return Cat;
}

void Added(void* P, void* Caller) {
    if (!P) return;
    unsigned Cat = Attribute(Caller);
    Mark(P, Cat);
    __atomic_add_fetch(&Shared->Live[Cat], malloc_usable_size(P), __ATOMIC_RELAXED);
    __atomic_add_fetch(&Shared->Blocks[Cat], 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(&Shared->Allocs[Cat], 1, __ATOMIC_RELAXED);
}

void Removed(void* P) {
    if (!P) return;
    unsigned Cat = Unmark(P);
    if (Cat == kUntracked) return;  // from before the shim counted
    __atomic_sub_fetch(&Shared->Live[Cat], malloc_usable_size(P), __ATOMIC_RELAXED);
    __atomic_sub_fetch(&Shared->Blocks[Cat], 1, __ATOMIC_RELAXED);
}

void* Aligned(size_t Alignment, size_t Size, void* Caller) {
    void* P = __libc_memalign(Alignment, Size);
    Added(P, Caller);
    return P;
}

__attribute__((constructor)) void Start() {
    Rebuild();
    void* Frames[2];
    backtrace(Frames, 2);  // loads the unwinder now, not inside an allocation
    Ready = true;
    void* M = Hook::MapNamedFile("KADRANT_TEST_HEAPCOUNT", sizeof(THeapShared), true);
    // a program started from here must not truncate the file under this one's map
    unsetenv("KADRANT_TEST_HEAPCOUNT");
    if (M) {
        std::memcpy(M, &Local, sizeof Local);
        Shared = static_cast<THeapShared*>(M);
    }
}

void* New(size_t Size, void* Caller) {
    void* P = __libc_malloc(Size ? Size : 1);
    if (!P) throw std::bad_alloc();
    Added(P, Caller);
    return P;
}

void* NewAligned(size_t Size, std::align_val_t Al, void* Caller) {
    void* P = __libc_memalign(static_cast<size_t>(Al), Size ? Size : 1);
    if (!P) throw std::bad_alloc();
    Added(P, Caller);
    return P;
}

void Delete(void* P) {
    Removed(P);
    __libc_free(P);
}

}  // namespace

#define KADRANT_CALLER __builtin_extract_return_addr(__builtin_return_address(0))
#define KADRANT_EXPORT __attribute__((visibility("default")))

extern "C" {

KADRANT_EXPORT void* malloc(size_t Size) {
    void* P = __libc_malloc(Size);
    Added(P, KADRANT_CALLER);
    return P;
}

KADRANT_EXPORT void free(void* P) {
    Delete(P);
}

KADRANT_EXPORT void* calloc(size_t N, size_t Size) {
    void* P = __libc_calloc(N, Size);
    Added(P, KADRANT_CALLER);
    return P;
}

KADRANT_EXPORT void* realloc(void* Old, size_t Size) {
    if (!Old) return malloc(Size);
    // counted out before the call: the block may move or be freed
    unsigned Cat = Unmark(Old);
    size_t OldSize = malloc_usable_size(Old);
    void* P = __libc_realloc(Old, Size);
    if (!P && Size) {  // failed: the old block stays as it was
        if (Cat != kUntracked) Mark(Old, Cat);
        return nullptr;
    }
    if (Cat != kUntracked) {
        __atomic_sub_fetch(&Shared->Live[Cat], OldSize, __ATOMIC_RELAXED);
        __atomic_sub_fetch(&Shared->Blocks[Cat], 1, __ATOMIC_RELAXED);
    }
    Added(P, KADRANT_CALLER);
    return P;
}

KADRANT_EXPORT void* reallocarray(void* Old, size_t N, size_t Size) {
    size_t Bytes;
    if (__builtin_mul_overflow(N, Size, &Bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(Old, Bytes);
}

KADRANT_EXPORT void* memalign(size_t Alignment, size_t Size) {
    return Aligned(Alignment, Size, KADRANT_CALLER);
}

KADRANT_EXPORT void* aligned_alloc(size_t Alignment, size_t Size) {
    return Aligned(Alignment, Size, KADRANT_CALLER);
}

KADRANT_EXPORT int posix_memalign(void** Out, size_t Alignment, size_t Size) {
    if (Alignment < sizeof(void*) || (Alignment & (Alignment - 1))) return EINVAL;
    void* P = Aligned(Alignment, Size, KADRANT_CALLER);
    if (!P) return ENOMEM;
    *Out = P;
    return 0;
}

KADRANT_EXPORT void* valloc(size_t Size) {
    return Aligned(static_cast<size_t>(sysconf(_SC_PAGESIZE)), Size, KADRANT_CALLER);
}

KADRANT_EXPORT void* pvalloc(size_t Size) {
    size_t Page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return Aligned(Page, (Size + Page - 1) & ~(Page - 1), KADRANT_CALLER);
}

}  // extern "C"

KADRANT_EXPORT void* operator new(size_t Size) {
    return New(Size, KADRANT_CALLER);
}
KADRANT_EXPORT void* operator new[](size_t Size) {
    return New(Size, KADRANT_CALLER);
}
KADRANT_EXPORT void* operator new(size_t Size, const std::nothrow_t&) noexcept {
    void* P = __libc_malloc(Size ? Size : 1);
    Added(P, KADRANT_CALLER);
    return P;
}
KADRANT_EXPORT void* operator new[](size_t Size, const std::nothrow_t&) noexcept {
    void* P = __libc_malloc(Size ? Size : 1);
    Added(P, KADRANT_CALLER);
    return P;
}
KADRANT_EXPORT void* operator new(size_t Size, std::align_val_t Al) {
    return NewAligned(Size, Al, KADRANT_CALLER);
}
KADRANT_EXPORT void* operator new[](size_t Size, std::align_val_t Al) {
    return NewAligned(Size, Al, KADRANT_CALLER);
}
KADRANT_EXPORT void* operator new(size_t Size, std::align_val_t Al, const std::nothrow_t&) noexcept {
    void* P = __libc_memalign(static_cast<size_t>(Al), Size ? Size : 1);
    Added(P, KADRANT_CALLER);
    return P;
}
KADRANT_EXPORT void* operator new[](size_t Size, std::align_val_t Al, const std::nothrow_t&) noexcept {
    void* P = __libc_memalign(static_cast<size_t>(Al), Size ? Size : 1);
    Added(P, KADRANT_CALLER);
    return P;
}
KADRANT_EXPORT void operator delete(void* P) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete[](void* P) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete(void* P, size_t) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete[](void* P, size_t) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete(void* P, const std::nothrow_t&) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete[](void* P, const std::nothrow_t&) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete(void* P, std::align_val_t) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete[](void* P, std::align_val_t) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete(void* P, size_t, std::align_val_t) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete[](void* P, size_t, std::align_val_t) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete(void* P, std::align_val_t, const std::nothrow_t&) noexcept {
    Delete(P);
}
KADRANT_EXPORT void operator delete[](void* P, std::align_val_t, const std::nothrow_t&) noexcept {
    Delete(P);
}
