// The few POSIX calls that the backend-independent tests make, on Windows (force-included into
// them by tests/windows/CMakeLists.txt; the tests themselves stay as they are).
#pragma once

#include <cstdlib>
#include <string>

// std::system returns the command's exit code itself; -1 when it could not run it.
#define WIFEXITED(Status) ((Status) != -1)
#define WEXITSTATUS(Status) (Status)

inline int setenv(const char* Name, const char* Value, int /*Overwrite*/) {
    return _putenv_s(Name, Value);
}
inline int setenv(const char* Name, const wchar_t* Value, int /*Overwrite*/) {
    const std::string Narrow(Name);
    return _wputenv_s(std::wstring(Narrow.begin(), Narrow.end()).c_str(), Value);
}

// Permission bits do not keep anyone from reading a file on Windows (chmod only sets the
// read-only attribute): the tests treat the process as they treat root.
inline int geteuid() {
    return 0;
}

// std::system hands the line to cmd /c, which drops the first and the last quote of a line that
// starts with one: a line that quotes the program (as a POSIX shell wants it) is quoted once
// more around the whole, so that cmd leaves the rest as it is.
namespace PosixOnWindows {
inline std::string CommandLine(const char* Command) {
    if (!Command || Command[0] != '"') return Command ? Command : "";
    return "\"" + std::string(Command) + "\"";
}
}  // namespace PosixOnWindows
#define system(Command) system(PosixOnWindows::CommandLine(Command).c_str())
