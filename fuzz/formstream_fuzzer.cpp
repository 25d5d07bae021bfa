// libFuzzer target for the binary form-stream reader: any input either decodes or raises an
// Exception; a crash, an overread or undefined behaviour is a finding. Whatever decodes must
// also encode and decode again to the same stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/FormStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TStreamObject Object;
    try {
        Object = ReadFormStream(Data, Size);
    } catch (const Exception&) {
        return 0;
    }
    std::vector<std::uint8_t> Stream;
    try {
        Stream = WriteFormStream(Object);
    } catch (const Exception&) {
        return 0;  // e.g. an empty set element name, which the reader takes as the end
    }
    // Re-reading what we wrote must succeed and write back identically.
    const TStreamObject Again = ReadFormStream(Stream.data(), Stream.size());
    if (WriteFormStream(Again) != Stream) std::abort();
    // The text form of what decodes must parse back to the same stream, floats aside (a
    // NaN or a subnormal has no text form).
    try {
        const std::string Text = FormatFormText(Again);
        if (WriteFormStream(ParseFormText(Text)) != Stream) std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
