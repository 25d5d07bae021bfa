// Pieces of the libraries that the tests and the benchmarks preload into a program
// (LD_PRELOAD) to watch its calls: the real function behind a wrapper, and a file shared with
// the test while the program runs. Header-only, for MODULE libraries; link with the dl library.
//
// A wrapper is an exported extern "C" definition of the function that calls the real one:
//   KADRANT_HOOK void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
//       Hook::Next<glXSwapBuffers>("glXSwapBuffers")(Dpy, Drawable);
//       ...
//   }
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Exported even from a library built with hidden visibility.
#define KADRANT_HOOK extern "C" __attribute__((visibility("default")))

namespace Hook {

// The definition of Function that comes after this one in the search order: the real function
// behind the wrapper. Looked up once; null when there is none.
template <auto& Function>
auto Next(const char* Name) {
    using TPointer = std::add_pointer_t<std::remove_reference_t<decltype(Function)>>;
    static const TPointer Real = reinterpret_cast<TPointer>(dlsym(RTLD_NEXT, Name));
    return Real;
}

// Maps Size bytes of the file that the environment variable names, shared with whoever else
// maps it. Create: the file is made (or emptied) and sized here; otherwise it must exist.
// Null without the variable or when the file cannot be mapped.
inline void* MapNamedFile(const char* Variable, std::size_t Size, bool Create) {
    const char* Name = std::getenv(Variable);
    if (!Name || !*Name) return nullptr;
    const int Fd =
        Create ? open(Name, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : open(Name, O_RDWR | O_CLOEXEC);
    if (Fd < 0) return nullptr;
    void* Map = nullptr;
    if (!Create || ftruncate(Fd, static_cast<off_t>(Size)) == 0) {
        void* P = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_SHARED, Fd, 0);
        if (P != MAP_FAILED) Map = P;
    }
    close(Fd);
    return Map;
}

// A program's presented frames counted into one line of text of a fixed size, rewritten in
// place after every frame in a file that the test reads while the program runs. The line is
// padded with spaces and ends in a newline. The file, named by an environment variable, is
// opened at the first frame (the program's environment is complete by then); without the
// variable nothing is written.
template <std::size_t Size>
class TFrameLine {
public:
    // Counts a frame; false (and nothing counted) when there is no file to report to.
    bool Count(const char* Variable) {
        if (!FTried) {
            FTried = true;
            FMap = static_cast<char*>(MapNamedFile(Variable, Size, true));
        }
        if (!FMap) return false;
        ++FFrames;
        return true;
    }
    unsigned long long Frames() const { return FFrames; }

    __attribute__((format(printf, 2, 3))) void Write(const char* Format, ...) {
        if (!FMap) return;
        char Line[Size];
        std::memset(Line, ' ', sizeof Line);
        va_list Arguments;
        va_start(Arguments, Format);
        const int N = std::vsnprintf(Line, sizeof Line, Format, Arguments);
        va_end(Arguments);
        if (N > 0 && static_cast<std::size_t>(N) < sizeof Line) Line[N] = ' ';
        Line[Size - 1] = '\n';
        std::memcpy(FMap, Line, Size);
    }

private:
    bool FTried = false;
    char* FMap = nullptr;
    unsigned long long FFrames = 0;
};

}  // namespace Hook
