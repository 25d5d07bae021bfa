// UTF-8 names and texts to the system (core/SystemText.h).
#include "core/SystemText.h"

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

inline namespace KadrantInternal {
namespace Core {

#ifdef _WIN32

namespace {

// False for text that is not UTF-8.
bool ToUtf16(const std::string& Utf8, std::wstring& Wide) {
    Wide.clear();
    if (Utf8.empty()) return true;
    const int Size = static_cast<int>(Utf8.size());
    const int Length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Utf8.data(), Size, nullptr, 0);
    if (Length <= 0) return false;
    Wide.resize(static_cast<std::size_t>(Length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Utf8.data(), Size, Wide.data(), Length);
    return true;
}

}  // namespace

std::FILE* OpenFile(const std::string& Utf8Name, const char* Mode) {
    std::wstring Name, WideMode;
    if (!ToUtf16(Utf8Name, Name)) {
        errno = EILSEQ;
        return nullptr;
    }
    ToUtf16(Mode, WideMode);
    return _wfopen(Name.c_str(), WideMode.c_str());
}

void WriteDebugLine(const std::string& Utf8Line) {
    std::wstring Line;
    // A line that is not UTF-8 goes with its bytes as Latin-1 rather than not at all.
    if (!ToUtf16(Utf8Line, Line)) {
        Line.clear();
        for (const char C : Utf8Line) Line += static_cast<wchar_t>(static_cast<unsigned char>(C));
    }
    Line += L"\r\n";
    OutputDebugStringW(Line.c_str());
}

#else

std::FILE* OpenFile(const std::string& Utf8Name, const char* Mode) {
    return std::fopen(Utf8Name.c_str(), Mode);
}

void WriteDebugLine(const std::string& /*Utf8Line*/) {}

#endif

}  // namespace Core
}  // namespace KadrantInternal
