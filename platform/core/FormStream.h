// Form streams: the binary form resource ("TPF0"), its text form file, and applying a stream's
// object to a form instance through the form's published table. Backend-independent; the form
// constructor and the build-time converter (tools/formconv) both use it.
//
// Floats below the normal range of long double (subnormals) cannot be read from text.
// Not supported: collection values (vaCollection, "<item ... end>" in text). The reader and the
// parser reject them with an Exception. Single, currency and date values are read as Float and
// written back as extended; wide strings are read as UTF-8 strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Classes.h"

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

// Decodes a binary stream. Every read is bounds-checked and nesting is limited, so a corrupt or
// hostile stream throws an Exception naming the fault and where it was found, never reads past
// the end.
TStreamObject ReadFormStream(const void* Data, std::size_t Size);
// Encodes an object; throws an Exception when a name or value cannot be represented (a name
// longer than 255 bytes, say).
std::vector<std::uint8_t> WriteFormStream(const TStreamObject& Object);

// Parses a text form file ("object Form1: TForm1" ... "end"); throws an Exception with the line
// number of the fault.
TStreamObject ParseFormText(std::string_view Text);
// Writes the text form; ParseFormText of the result gives the object again. Throws an Exception
// for what the text cannot spell: names that are not identifiers, an identifier value True,
// False or nil, a NaN or an infinity.
std::string FormatFormText(const TStreamObject& Object);

struct TDeferredProperty {
    const TPublishedEntry* Entry;
    TStreamValue Value;
    // For an event: the published method that it binds.
    const TPublishedEntry* Method = nullptr;
    // The stream object's name, for the messages of ApplyDeferred.
    std::string Object;
};

// Checks Object.ClassName against Table.ClassName() (case-insensitive), names a TComponent
// instance after the object, then goes through the properties in stream order: one found in
// ImmediateTable's chain is assigned (an event bound) now; one found only in Table's more
// derived levels is returned, in order, for ApplyDeferred once those levels are constructed.
// An event's value names a published method of Table's chain. Unknown names, wrong value
// types, methods whose signature does not fit the event and child objects raise an Exception
// naming the object and the offending name.
std::vector<TDeferredProperty> ApplyFormObject(TObject* Instance, const TStreamObject& Object,
                                               const TPublished& Table, const TPublished& ImmediateTable);
void ApplyDeferred(TObject* Instance, const std::vector<TDeferredProperty>& Deferred);
