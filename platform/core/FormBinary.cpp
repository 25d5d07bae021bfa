// The binary form stream ("TPF0"): the reader, the writer and the 80-bit extended-precision
// codec they share.
//
// Binary layout, all numbers little-endian: "TPF0", then one object. An object is an optional
// flags byte (0xF0 | flags; with ffChildPos an integer value follows), the class name and the
// object name as short strings (a length byte and the bytes), the properties (a short-string
// name and a value each) ending with a 0 byte, and the children ending with a 0 byte.
#include "core/FormBinary.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/SysUtils.h"

namespace {

// The position of each name is the type byte in the stream, from vaNull = 0 to vaUTF8String = 20,
// so inserting or reordering entries would change the format.
enum TValueType : std::uint8_t {
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String,
};

// The root is at depth 0 and each nested object or value adds one, so depths 0 to 31 pass and 32
// is refused. The reader and the writer share the limit, which also bounds their recursion.
constexpr int MaxDepth = MaxFormNesting;

using TKind = TStreamValue::TKind;

// ---------------------------------------------------------------------------------------------
// 80-bit extended precision, decoded and encoded by hand: long double is that format only on
// x86 compilers that choose it, and the stream has it everywhere.

long double DecodeExtended(const std::uint8_t* Bytes) {
    std::uint64_t Mantissa = 0;
    // Bytes 0 to 7 hold the mantissa, lowest first, so the loop starts at the top byte. Bytes 8
    // and 9 hold the 15-bit exponent with the sign above it.
    for (int I = 7; I >= 0; --I) Mantissa = (Mantissa << 8) | Bytes[I];
    const unsigned SignExponent = static_cast<unsigned>(Bytes[8]) | (static_cast<unsigned>(Bytes[9]) << 8);
    const bool Negative = (SignExponent & 0x8000) != 0;
    const int Exponent = static_cast<int>(SignExponent & 0x7FFF);
    long double Value;
    if (Exponent == 0x7FFF) {
        // The shift drops the explicit integer bit, so the fraction bits alone tell infinity from
        // NaN.
        Value = (Mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                     : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // The integer bit is explicit: value = mantissa * 2^(exponent - 16383 - 63), with the
        // denormal exponent 0 read as 1.
        Value = std::ldexp(static_cast<long double>(Mantissa), (Exponent == 0 ? 1 : Exponent) - 16383 - 63);
    }
    // Negating at the end also keeps the sign of a zero or an infinity.
    return Negative ? -Value : Value;
}

// The inverse of DecodeExtended; Bytes must have room for 10. Zero skips all the branches and is
// written with mantissa and exponent 0, plus its sign.
void EncodeExtended(long double Value, std::uint8_t* Bytes) {
    std::uint64_t Mantissa = 0;
    // signbit also sees the sign of -0.0, which a comparison with 0 would miss.
    unsigned SignExponent = std::signbit(Value) ? 0x8000u : 0u;
    if (std::isnan(Value)) {
        Mantissa = 0xC000000000000000ull;
        SignExponent |= 0x7FFF;
    } else if (std::isinf(Value)) {
        Mantissa = 0x8000000000000000ull;
        SignExponent |= 0x7FFF;
    } else if (Value != 0) {
        int Exponent = 0;
        const long double Fraction = std::frexp(std::fabs(Value), &Exponent);  // [0.5, 1)
        // Scaling [0.5, 1) by 2^64 puts the result in [2^63, 2^64), which sets the explicit
        // integer bit. Any precision beyond 64 bits is cut off, not rounded.
        Mantissa = static_cast<std::uint64_t>(std::ldexp(Fraction, 64));
        // frexp's fraction is half the usual 1.x form, hence the -1. For 1.0 it gives 0.5 and
        // Exponent 1, so Biased is 16383 and the mantissa 2^63.
        int Biased = Exponent - 1 + 16383;
        if (Biased <= 0) {
            // Below the normal range the mantissa moves right to match the fixed exponent that the
            // decoder uses for 0. Biased 0 shifts by 1, -3 by 4. Shifting a 64-bit value by 64 or
            // more is undefined, so that case is set to 0 directly.
            const int Shift = 1 - Biased;
            Mantissa = Shift >= 64 ? 0 : Mantissa >> Shift;
            Biased = 0;
        } else if (Biased >= 0x7FFF) {
            // Too large for the format: stored as infinity with the sign kept.
            Mantissa = 0x8000000000000000ull;
            Biased = 0x7FFF;
        }
        SignExponent |= static_cast<unsigned>(Biased);
    }
    for (int I = 0; I < 8; ++I) Bytes[I] = static_cast<std::uint8_t>(Mantissa >> (8 * I));
    Bytes[8] = static_cast<std::uint8_t>(SignExponent);
    Bytes[9] = static_cast<std::uint8_t>(SignExponent >> 8);
}

// ---------------------------------------------------------------------------------------------
// Binary reader

class TBinaryReader {
public:
    // Borrows the buffer, which must outlive the reader. The resulting tree holds copies and does
    // not depend on it.
    TBinaryReader(const void* Data, std::size_t Size)
        : FData(static_cast<const std::uint8_t*>(Data)), FSize(Size) {}

    TStreamObject ReadRoot() {
        // A null pointer with size 0 passes this test and is reported as truncated by Need, before
        // memcmp could touch it.
        if (!FData && FSize != 0) Fail("no data");
        Need(4, "the signature");
        if (std::memcmp(FData, "TPF0", 4) != 0) Fail("wrong signature, not TPF0");
        FPos = 4;
        TStreamObject Object = ReadObject(0);
        // The object must fill the buffer exactly; leftover bytes are an error.
        if (FPos != FSize) Fail(std::to_string(FSize - FPos) + " bytes of extra data after the object");
        return Object;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;

    // Reports the current FPos, so a caller that has already moved past the faulty byte has to set
    // FPos back first.
    [[noreturn]] void Fail(const std::string& What) const {
        throw Exception("Invalid form stream: " + What + " (at offset " + std::to_string(FPos) + ")");
    }
    // FPos stays at or below FSize, so the subtraction cannot wrap, whereas FPos + Count could
    // overflow for a huge Count. With FSize 12 and FPos 10, a Count of 3 fails because 2 < 3.
    void Need(std::uint64_t Count, const char* What) const {
        if (FSize - FPos < Count) Fail(std::string("truncated while reading ") + What);
    }
    // Leaves FPos alone: a nonzero byte seen here is still to be read, as the first byte of the
    // next name, object or value.
    std::uint8_t PeekByte(const char* What) const {
        Need(1, What);
        return FData[FPos];
    }
    std::uint8_t ReadByte(const char* What) {
        Need(1, What);
        return FData[FPos++];
    }
    std::uint64_t ReadUnsigned(int Bytes, const char* What) {
        Need(static_cast<std::uint64_t>(Bytes), What);
        std::uint64_t Value = 0;
        // Starts at the highest byte because the stream is little-endian: 34 12 becomes 0x1234.
        for (int I = Bytes - 1; I >= 0; --I) Value = (Value << 8) | FData[FPos + static_cast<std::size_t>(I)];
        FPos += static_cast<std::size_t>(Bytes);
        return Value;
    }
    long long ReadSigned(int Bytes, const char* What) {
        const std::uint64_t Value = ReadUnsigned(Bytes, What);
        // The number of bits above the value. For one byte it is 56: 0xFE moves to the top of the
        // word and the arithmetic shift back gives -2.
        const int Unused = 64 - 8 * Bytes;
        // Sign-extends through the top bits; well defined for two's complement in C++20.
        return static_cast<long long>(Value << Unused) >> Unused;
    }
    std::string ReadBytes(std::uint64_t Count, const char* What) {
        // Checking first means that a false length fails before any memory is allocated for it.
        Need(Count, What);
        std::string Text(reinterpret_cast<const char*>(FData + FPos), static_cast<std::size_t>(Count));
        FPos += static_cast<std::size_t>(Count);
        return Text;
    }
    // A zero length gives an empty string; callers either accept it, reject it or take it as a
    // terminator.
    std::string ReadShortString(const char* What) {
        const std::uint8_t Length = ReadByte(What);
        return ReadBytes(Length, What);
    }

    TStreamObject ReadObject(int Depth) {
        if (Depth >= MaxDepth) Fail("objects nested too deeply");
        TStreamObject Object;
        const std::uint8_t First = PeekByte("an object");
        // A class name starts with its length byte, so the high nibble 0xF is reserved for flags
        // and marks the optional prefix. 0xF2 gives Flags 2, which is ffChildPos.
        if ((First & 0xF0) == 0xF0) {
            ++FPos;
            Object.Flags = static_cast<std::uint8_t>(First & 0x0F);
            if (Object.Flags & ffChildPos) {
                // The position is a full value with its own type byte, so any of the integer
                // widths is accepted.
                const TStreamValue Position = ReadValue(Depth + 1, "the child position");
                if (Position.Kind != TKind::Integer) Fail("the child position is not an integer");
                Object.ChildPosition = Position.Integer;
            }
        }
        Object.ClassName = ReadShortString("the class name");
        if (Object.ClassName.empty()) Fail("empty class name");
        Object.Name = ReadShortString("the object name");
        // A property name starts with its length, so a 0 byte can only be the end of the list.
        // PeekByte leaves a nonzero length in place for ReadShortString.
        while (PeekByte("the property list") != 0) {
            TStreamProperty Property;
            Property.Name = ReadShortString("a property name");
            Property.Value = ReadValue(Depth + 1, "a property value");
            Object.Properties.push_back(std::move(Property));
        }
        ++FPos;
        while (PeekByte("the child list") != 0) Object.Children.push_back(ReadObject(Depth + 1));
        ++FPos;
        return Object;
    }

    // Reads a type byte and then the payload that it calls for. What goes into error messages
    // only.
    TStreamValue ReadValue(int Depth, const char* What) {
        if (Depth >= MaxDepth) Fail("values nested too deeply");
        // Kept so that the errors for a bad type point at the type byte, not at the byte after it.
        const std::size_t TypePos = FPos;
        const std::uint8_t Type = ReadByte(What);
        TStreamValue Value;
        switch (Type) {
            case vaInt8:
            case vaInt16:
            case vaInt32:
            case vaInt64:
                Value.Kind = TKind::Integer;
                Value.Integer = ReadSigned(Type == vaInt8    ? 1
                                           : Type == vaInt16 ? 2
                                           : Type == vaInt32 ? 4
                                                             : 8,
                                           "an integer");
                break;
            case vaExtended: {
                // DecodeExtended takes a bare pointer and checks no bounds, so all 10 bytes are
                // verified here and FPos is advanced by hand.
                Need(10, "an extended value");
                Value.Kind = TKind::Float;
                Value.Float = DecodeExtended(FData + FPos);
                FPos += 10;
                break;
            }
            case vaSingle:
                Value.Kind = TKind::Float;
                // The bytes are an IEEE bit pattern, not a number to convert, hence bit_cast;
                // dates below do the same with 64 bits.
                Value.Float =
                    std::bit_cast<float>(static_cast<std::uint32_t>(ReadUnsigned(4, "a single value")));
                break;
            case vaDate:
                Value.Kind = TKind::Float;
                Value.Float = std::bit_cast<double>(ReadUnsigned(8, "a date value"));
                break;
            case vaCurrency:
                Value.Kind = TKind::Float;
                // Currency is a 64-bit integer counting ten-thousandths: 12345 becomes 1.2345.
                Value.Float = static_cast<long double>(ReadSigned(8, "a currency value")) / 10000;
                break;
            case vaString:
                Value.Kind = TKind::String;
                Value.Text = ReadShortString("a string");
                break;
            case vaLString:
            case vaUTF8String:
                Value.Kind = TKind::String;
                // The bytes are taken as they are for both long string types, with no conversion
                // to UTF-8.
                Value.Text = ReadBytes(ReadUnsigned(4, "a string length"), "a string");
                break;
            case vaWString: {
                const std::uint64_t Count = ReadUnsigned(4, "a wide string length");
                // Count comes from 32 bits, so doubling it cannot overflow 64. Checking the whole
                // string here also keeps the look-ahead at FData[FPos + 1] below within bounds.
                Need(Count * 2, "a wide string");
                Value.Kind = TKind::String;
                for (std::uint64_t I = 0; I < Count; ++I) {
                    std::uint32_t Code = static_cast<std::uint32_t>(ReadUnsigned(2, "a wide string"));
                    // A high surrogate is joined with the next unit only if that is a low one.
                    // Otherwise the next unit is left unread and is handled in its own turn.
                    if (Code >= 0xD800 && Code < 0xDC00 && I + 1 < Count) {
                        const auto Low = static_cast<std::uint32_t>(FData[FPos] | (FData[FPos + 1] << 8));
                        if (Low >= 0xDC00 && Low < 0xE000) {
                            FPos += 2;
                            ++I;
                            // Each half carries 10 bits: D83D DE00 gives 0x10000 + (0x3D << 10) +
                            // 0x200 = 0x1F600.
                            Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
                        }
                    }
                    if (Code >= 0xD800 && Code < 0xE000) Code = 0xFFFD;  // a lone surrogate
                    AppendUtf8(Value.Text, Code);
                }
                break;
            }
            case vaIdent:
                Value.Kind = TKind::Identifier;
                Value.Text = ReadShortString("an identifier");
                if (Value.Text.empty()) Fail("empty identifier");
                break;
            case vaFalse:
            case vaTrue:
                Value.Kind = TKind::Boolean;
                Value.Boolean = Type == vaTrue;
                break;
            case vaNil:
                Value.Kind = TKind::Nil;
                break;
            case vaSet:
                Value.Kind = TKind::Set;
                // A set has no count; an empty element name ends it.
                for (;;) {
                    std::string Element = ReadShortString("a set element");
                    if (Element.empty()) break;
                    Value.Elements.push_back(std::move(Element));
                }
                break;
            case vaList:
                Value.Kind = TKind::List;
                // The end marker is the type byte vaNull, which is therefore not a value of its
                // own; anywhere else ReadValue rejects it.
                while (PeekByte("a list") != vaNull)
                    Value.Items.push_back(ReadValue(Depth + 1, "a list item"));
                ++FPos;
                break;
            case vaBinary:
                Value.Kind = TKind::Binary;
                Value.Text = ReadBytes(ReadUnsigned(4, "a binary length"), "binary data");
                break;
            case vaNull:
                // Fail does not return, so this case does not run on into the next one.
                FPos = TypePos;
                Fail(std::string("null value where ") + What + " was expected");
            case vaCollection:
                FPos = TypePos;
                Fail("collection values are not supported");
            default:
                FPos = TypePos;
                Fail("unknown value type " + std::to_string(Type));
        }
        return Value;
    }
};

// ---------------------------------------------------------------------------------------------
// Binary writer

class TBinaryWriter {
public:
    // The output grows here and is taken by WriteFormStream. If a write fails, it holds an
    // incomplete stream.
    std::vector<std::uint8_t> Bytes;

    void WriteRoot(const TStreamObject& Object) {
        for (char C : {'T', 'P', 'F', '0'}) Put(static_cast<std::uint8_t>(C));
        WriteObject(Object, 0);
    }

private:
    [[noreturn]] static void Fail(const std::string& What) {
        throw Exception("Cannot write form stream: " + What);
    }
    void Put(std::uint8_t Byte) { Bytes.push_back(Byte); }
    // Writes the low Count bytes, lowest first. Negative numbers arrive in two's complement, so -2
    // in one byte is FE.
    void PutUnsigned(std::uint64_t Value, int Count) {
        for (int I = 0; I < Count; ++I) Put(static_cast<std::uint8_t>(Value >> (8 * I)));
    }
    void PutShortString(const std::string& Text, const char* What) {
        // The length has a single byte, and a longer text would have its length cut. The message
        // quotes just the first 40 bytes.
        if (Text.size() > 255)
            Fail(std::string(What) + " longer than 255 bytes: " + Text.substr(0, 40) + "...");
        Put(static_cast<std::uint8_t>(Text.size()));
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
    }
    void PutLongBytes(const std::string& Text) {
        // The length field has 32 bits.
        if (Text.size() > 0xFFFFFFFFu) Fail("value longer than 4 GiB");
        PutUnsigned(Text.size(), 4);
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
    }

    // Picks the narrowest type that holds the value with its sign: 127 takes one byte, but 200
    // needs vaInt16 and becomes C8 00.
    void WriteInteger(long long Value) {
        if (Value >= -128 && Value <= 127) {
            Put(vaInt8);
            PutUnsigned(static_cast<std::uint64_t>(Value), 1);
        } else if (Value >= -32768 && Value <= 32767) {
            Put(vaInt16);
            PutUnsigned(static_cast<std::uint64_t>(Value), 2);
        } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
            Put(vaInt32);
            PutUnsigned(static_cast<std::uint64_t>(Value), 4);
        } else {
            Put(vaInt64);
            PutUnsigned(static_cast<std::uint64_t>(Value), 8);
        }
    }

    void WriteObject(const TStreamObject& Object, int Depth) {
        if (Depth >= MaxDepth) Fail("objects nested too deeply");
        // Flags share their byte with the 0xF0 marker, so only the low four bits are available.
        if (Object.Flags > 0x0F) Fail("invalid object flags");
        if (Object.Flags) {
            Put(static_cast<std::uint8_t>(0xF0 | Object.Flags));
            // Without ffChildPos the position is not written, whatever ChildPosition holds, as the
            // reader would take it for the class name.
            if (Object.Flags & ffChildPos) WriteInteger(Object.ChildPosition);
        }
        // A length byte of 0xF0 or more would read back as flags.
        if (Object.ClassName.empty() || Object.ClassName.size() >= 0xF0)
            Fail("invalid class name length for object " + Object.Name);
        PutShortString(Object.ClassName, "class name");
        PutShortString(Object.Name, "object name");
        for (const TStreamProperty& Property : Object.Properties) {
            // An empty name would be written as a 0 byte and read back as the end of the
            // properties.
            if (Property.Name.empty()) Fail("empty property name in object " + Object.Name);
            PutShortString(Property.Name, "property name");
            WriteValue(Property.Value, Depth + 1);
        }
        // Both terminators are needed even when the lists are empty: this one ends the properties,
        // the one below the children.
        Put(0);
        for (const TStreamObject& Child : Object.Children) WriteObject(Child, Depth + 1);
        Put(0);
    }

    void WriteValue(const TStreamValue& Value, int Depth) {
        if (Depth >= MaxDepth) Fail("values nested too deeply");
        switch (Value.Kind) {
            case TKind::Integer:
                WriteInteger(Value.Integer);
                break;
            case TKind::Float: {
                // The tree does not record which float type a value was read from, so all are
                // written as extended.
                Put(vaExtended);
                std::uint8_t Extended[10];
                EncodeExtended(Value.Float, Extended);
                Bytes.insert(Bytes.end(), Extended, Extended + 10);
                break;
            }
            case TKind::String: {
                // The short form is kept for plain ASCII of up to 255 bytes. One byte of 0x80 or
                // above, or a 256th byte, selects the UTF-8 form with its 32-bit length.
                bool Ascii = Value.Text.size() <= 255;
                for (char C : Value.Text)
                    if (static_cast<unsigned char>(C) >= 0x80) Ascii = false;
                if (Ascii) {
                    Put(vaString);
                    PutShortString(Value.Text, "string");
                } else {
                    Put(vaUTF8String);
                    PutLongBytes(Value.Text);
                }
                break;
            }
            case TKind::Identifier:
                if (Value.Text.empty()) Fail("empty identifier");
                Put(vaIdent);
                PutShortString(Value.Text, "identifier");
                break;
            case TKind::Boolean:
                Put(Value.Boolean ? vaTrue : vaFalse);
                break;
            case TKind::Set:
                Put(vaSet);
                for (const std::string& Element : Value.Elements) {
                    // An empty element would end the set early on reading, and the elements after
                    // it would be taken for other data.
                    if (Element.empty()) Fail("empty set element");
                    PutShortString(Element, "set element");
                }
                Put(0);
                break;
            case TKind::Nil:
                Put(vaNil);
                break;
            case TKind::List:
                Put(vaList);
                // Items count towards the nesting limit just as child objects do, matching
                // ReadValue.
                for (const TStreamValue& Item : Value.Items) WriteValue(Item, Depth + 1);
                Put(vaNull);
                break;
            case TKind::Binary:
                Put(vaBinary);
                PutLongBytes(Value.Text);
                break;
        }
    }
};

}  // namespace

inline namespace KadrantInternal {
// The reader lives for this one call, so Data has to stay valid only until it returns.
TStreamObject ReadFormStream(const void* Data, std::size_t Size) {
    return TBinaryReader(Data, Size).ReadRoot();
}

std::vector<std::uint8_t> WriteFormStream(const TStreamObject& Object) {
    TBinaryWriter Writer;
    Writer.WriteRoot(Object);
    // Bytes is a member of a local, which a plain return would copy; the explicit move hands over
    // the buffer instead.
    return std::move(Writer.Bytes);
}
}  // namespace KadrantInternal
