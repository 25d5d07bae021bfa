// The object tree of a form stream, shared by the binary stream (FormBinary.h), the text form
// file (FormText.h) and the application of an object to a form (FormApply.h).
//
// Not supported: collection values (vaCollection, "<item ... end>" in text); the reader and the
// parser reject them with an Exception. Single, currency and date values are read as Float and
// written back as extended; wide strings are read as UTF-8 strings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Classes.h"

inline namespace KadrantInternal {
struct TStreamProperty {
    std::string Name;
    TStreamValue Value;
};

struct TStreamObject {
    std::string ClassName, Name;
    std::vector<TStreamProperty> Properties;
    std::vector<TStreamObject> Children;
    // The flags prefix of the object: ffInherited, ffChildPos, ffInline; with ffChildPos the
    // object's position among its parent's children follows.
    std::uint8_t Flags = 0;
    long long ChildPosition = 0;
};

enum : std::uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Objects and lists together; deep enough for any real form, shallow enough for the stack.
inline constexpr int MaxFormNesting = 32;
}  // namespace KadrantInternal
