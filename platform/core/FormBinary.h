// The binary form stream, signature "TPF0": the form resource that the form constructor reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/FormObject.h"

inline namespace KadrantInternal {
// Decodes a binary stream. Every read is bounds-checked and nesting is limited, so a corrupt or
// hostile stream throws an Exception naming the fault and where it was found, never reads past
// the end.
TStreamObject ReadFormStream(const void* Data, std::size_t Size);
// Encodes an object; throws an Exception when a name or value cannot be represented (a name
// longer than 255 bytes, say).
std::vector<std::uint8_t> WriteFormStream(const TStreamObject& Object);
}  // namespace KadrantInternal
