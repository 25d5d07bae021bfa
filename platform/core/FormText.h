// The text form file, as written by hand and read by the build-time converter (tools/formconv).
// Floats below the normal range of long double (subnormals) cannot be read from text.
#pragma once

#include <string>
#include <string_view>

#include "core/FormObject.h"

inline namespace KadrantInternal {
// Parses a text form file ("object Form1: TForm1" ... "end"); throws an Exception with the line
// number of the fault.
TStreamObject ParseFormText(std::string_view Text);
// Writes the text form; ParseFormText of the result gives the object again. Throws an Exception
// for what the text cannot spell: names that are not identifiers, an identifier value True,
// False or nil, a NaN or an infinity.
std::string FormatFormText(const TStreamObject& Object);
}  // namespace KadrantInternal
