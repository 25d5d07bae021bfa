// System utilities: the 8-bit string, the exception class and the text helpers.
// AnsiString holds UTF-8 bytes; every text of the program passes through it unchanged.
// Backend-independent: nothing here knows about windows or Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

class AnsiString {
public:
    AnsiString() = default;
    // A null pointer gives the empty string: version texts of a missing context are null.
    AnsiString(const char* Text) : FText(Text ? Text : "") {}
    AnsiString(const unsigned char* Text) : AnsiString(reinterpret_cast<const char*>(Text)) {}
    AnsiString(std::string Text) : FText(std::move(Text)) {}
    AnsiString(std::string_view Text) : FText(Text) {}
    explicit AnsiString(int Value) : FText(std::to_string(Value)) {}

    const char* c_str() const { return FText.c_str(); }
    int Length() const { return static_cast<int>(FText.size()); }
    bool IsEmpty() const { return FText.empty(); }
    const std::string& str() const { return FText; }

    AnsiString& operator+=(const AnsiString& Other) {
        FText += Other.FText;
        return *this;
    }
    friend AnsiString operator+(AnsiString Left, const AnsiString& Right) { return Left += Right; }
    friend AnsiString operator+(const char* Left, const AnsiString& Right) {
        return AnsiString(Left) += Right;
    }
    friend bool operator==(const AnsiString& Left, const AnsiString& Right) {
        return Left.FText == Right.FText;
    }
    friend bool operator==(const AnsiString& Left, const char* Right) {
        return Left.FText == (Right ? Right : "");
    }

private:
    std::string FText;
};

// The program's exception class; whatever the platform raises is an Exception or derived from it.
class Exception {
public:
    explicit Exception(AnsiString Msg) : Message(std::move(Msg)) {}
    virtual ~Exception() = default;
    AnsiString Message;
};

// General format, 15 significant digits of the value widened to long double, no trailing zeros,
// no decimal point for whole numbers, '.' as the separator: 12.1f gives "12.1000003814697".
AnsiString FloatToStr(long double Value);

AnsiString IntToStr(int Value);

// The extension with its dot, spelled as in the name; empty when there is none.
// Only the last path component counts: a dot in a folder name is no extension.
AnsiString ExtractFileExt(const AnsiString& FileName);

// Text helpers. Case is that of the ASCII letters only, as in the form library's own names
// (identifiers, class and property names); every other byte, UTF-8 included, is compared and
// copied unchanged, whatever the C locale.
bool SameText(std::string_view A, std::string_view B);
std::string UpperCase(std::string_view Text);
// Appends the UTF-8 encoding of the code point Code (at most 0x10FFFF) to Text.
void AppendUtf8(std::string& Text, std::uint32_t Code);

// The standard library's mode must be the library's own: with _GLIBCXX_DEBUG (checked
// containers) or the other std::string ABI (_GLIBCXX_USE_CXX11_ABI) a program's containers and
// strings are laid out differently from those that the library's code reads, and it fails in
// strange ways (a form file's correct handler "not found"). So every unit that includes this
// header refers to two symbols named after its own mode, and the library defines only those of
// the mode it was built in (core/SysUtils.cpp): a program built in another mode fails to link,
// with an undefined reference that names the difference.
#if defined(__GLIBCXX__)
#if defined(_GLIBCXX_DEBUG)
#define KADRANT_STDLIB_DEBUG_MODE kadrant_program_built_with__GLIBCXX_DEBUG_but_the_library_without_it
#else
#define KADRANT_STDLIB_DEBUG_MODE kadrant_program_built_without__GLIBCXX_DEBUG_but_the_library_with_it
#endif
#if _GLIBCXX_USE_CXX11_ABI
#define KADRANT_STDLIB_STRING_ABI kadrant_program_built_with__GLIBCXX_USE_CXX11_ABI_1_but_the_library_with_0
#else
#define KADRANT_STDLIB_STRING_ABI kadrant_program_built_with__GLIBCXX_USE_CXX11_ABI_0_but_the_library_with_1
#endif
extern "C" const char KADRANT_STDLIB_DEBUG_MODE;
extern "C" const char KADRANT_STDLIB_STRING_ABI;
// Kept by the compiler although nothing reads it, and on ELF also by a linker that drops unused
// sections (--gc-sections), which would otherwise drop the references with it.
#if defined(__ELF__)
#define KADRANT_KEPT gnu::used, gnu::retain
#else
#define KADRANT_KEPT gnu::used
#endif
namespace {
[[KADRANT_KEPT]] const char* const KadrantStandardLibraryMode[] = {&KADRANT_STDLIB_DEBUG_MODE,
                                                                   &KADRANT_STDLIB_STRING_ABI};
}  // namespace
#undef KADRANT_KEPT
#endif
