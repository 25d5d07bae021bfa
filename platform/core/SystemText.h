// The platform's texts and file names are UTF-8. On Windows the system reads narrow strings in
// the ANSI code page, so every name and text handed to it goes through its wide (UTF-16) API;
// elsewhere the C library takes the bytes as they are.
#pragma once

#include <cstdio>
#include <string>

inline namespace KadrantInternal {
namespace Core {

// fopen under the UTF-8 name; on Windows _wfopen of its UTF-16 form. Null with errno set when it
// fails, EILSEQ for a name that is not UTF-8.
std::FILE* OpenFile(const std::string& Utf8Name, const char* Mode);

// One line (without its line end) for a debugger's output window: OutputDebugStringW on
// Windows, nothing elsewhere.
void WriteDebugLine(const std::string& Utf8Line);

}  // namespace Core
}  // namespace KadrantInternal
