// The form-stream format: binary reader and writer, text parser and formatter, and the
// application of a stream object to an instance through its published table.
//
// Binary layout, all numbers little-endian: "TPF0", then one object. An object is an optional
// flags byte (0xF0 | flags; with ffChildPos an integer value follows), the class name and the
// object name as short strings (a length byte and the bytes), the properties (a short-string
// name and a value each) ending with a 0 byte, and the children ending with a 0 byte.
#include "core/FormStream.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Carries form objects between three shapes: bytes, text and a live instance. The binary reader
// and the text parser each walk their input with one cursor and build the same TStreamObject tree;
// the writer and the formatter walk such a tree and append to one output. Applying takes a tree's
// properties and sets them through published tables, in two steps: ApplyFormObject first, then
// ApplyDeferred with what it returned. This enum's positions are the type bytes of the binary
// form, so their order is fixed. Errors throw an Exception, which leaves no partial tree or output
// with the caller.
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

// Objects and lists together; deep enough for any real form, shallow enough for the stack.
constexpr int MaxDepth = 32;

using TKind = TStreamValue::TKind;

// Folds only the letters A to Z, so the result does not depend on the locale; other bytes, UTF-8
// included, must match exactly.
bool SameText(std::string_view A, std::string_view B) {
    if (A.size() != B.size()) return false;
    for (std::size_t I = 0; I < A.size(); ++I) {
        char X = A[I], Y = B[I];
        if (X >= 'A' && X <= 'Z') X = static_cast<char>(X - 'A' + 'a');
        if (Y >= 'A' && Y <= 'Z') Y = static_cast<char>(Y - 'A' + 'a');
        if (X != Y) return false;
    }
    return true;
}

// Expects a code of at most 0x10FFFF that is no surrogate; both callers see to that before the
// call. Code 0xC8 takes the two-byte branch: 0xC0 | 3 and 0x80 | 8 give C3 88.
void AppendUtf8(std::string& Text, std::uint32_t Code) {
    if (Code < 0x80) {
        Text += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Text += static_cast<char>(0xC0 | (Code >> 6));
        Text += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Text += static_cast<char>(0xE0 | (Code >> 12));
        Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Text += static_cast<char>(0xF0 | (Code >> 18));
        Text += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Text += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Text += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

// ---------------------------------------------------------------------------------------------
// 80-bit extended precision, decoded and encoded by hand: long double is that format only on
// x86 compilers that choose it, and the stream has it everywhere.

long double DecodeExtended(const std::uint8_t* Bytes) {
    // Assembles the ten bytes into a 64-bit mantissa and a 16-bit word of sign and exponent. With
    // mantissa 0xC000000000000000 and exponent 16383 the result is 1.5.
    std::uint64_t Mantissa = 0;
    for (int I = 7; I >= 0; --I) Mantissa = (Mantissa << 8) | Bytes[I];
    const unsigned SignExponent = static_cast<unsigned>(Bytes[8]) | (static_cast<unsigned>(Bytes[9]) << 8);
    const bool Negative = (SignExponent & 0x8000) != 0;
    const int Exponent = static_cast<int>(SignExponent & 0x7FFF);
    long double Value;
    if (Exponent == 0x7FFF) {
        // Bit 63 is the integer bit and says nothing about the kind of value, so it is shifted out
        // before the test for infinity.
        Value = (Mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                                     : std::numeric_limits<long double>::quiet_NaN();
    } else {
        // The integer bit is explicit: value = mantissa * 2^(exponent - 16383 - 63), with the
        // denormal exponent 0 read as 1.
        Value = std::ldexp(static_cast<long double>(Mantissa), (Exponent == 0 ? 1 : Exponent) - 16383 - 63);
    }
    return Negative ? -Value : Value;
}

// The inverse of DecodeExtended. Sign, exponent and mantissa are worked out first and stored at
// the end, so each case, zero included, goes through the same byte order code.
void EncodeExtended(long double Value, std::uint8_t* Bytes) {
    std::uint64_t Mantissa = 0;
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
        // The scaled fraction is at least 2^63, which sets the integer bit, and below 2^64, so the
        // conversion cannot overflow. For 1.5 the fraction is 0.75 and the mantissa
        // 0xC000000000000000.
        Mantissa = static_cast<std::uint64_t>(std::ldexp(Fraction, 64));
        int Biased = Exponent - 1 + 16383;
        if (Biased <= 0) {
            // A biased exponent of 0 shifts by 1 and one of -3 by 4, since the stored 0 stands for
            // the same power of two as 1. Once 64 or more places are lost, nothing of the mantissa
            // remains.
            const int Shift = 1 - Biased;
            Mantissa = Shift >= 64 ? 0 : Mantissa >> Shift;
            Biased = 0;
        } else if (Biased >= 0x7FFF) {
            // Out of range becomes infinity, the same pattern as in the isinf case.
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
    TBinaryReader(const void* Data, std::size_t Size)
        : FData(static_cast<const std::uint8_t*>(Data)), FSize(Size) {}

    // A reader is good for one call: FPos is set past the signature, then moves on with the
    // object. The null test is separate so that a null pointer with a size is reported as such.
    TStreamObject ReadRoot() {
        if (!FData && FSize != 0) Fail("no data");
        Need(4, "the signature");
        if (std::memcmp(FData, "TPF0", 4) != 0) Fail("wrong signature, not TPF0");
        FPos = 4;
        TStreamObject Object = ReadObject(0);
        if (FPos != FSize) Fail(std::to_string(FSize - FPos) + " bytes of extra data after the object");
        return Object;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;

    // The offset comes from FPos as it stands, so callers that want to point at an earlier byte
    // set FPos back first.
    [[noreturn]] void Fail(const std::string& What) const {
        throw Exception("Invalid form stream: " + What + " (at offset " + std::to_string(FPos) + ")");
    }
    // Compares with what is left instead of adding to FPos, so a Count near the top of 64 bits
    // cannot wrap round and pass. It does not move the cursor.
    void Need(std::uint64_t Count, const char* What) const {
        if (FSize - FPos < Count) Fail(std::string("truncated while reading ") + What);
    }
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
        for (int I = Bytes - 1; I >= 0; --I) Value = (Value << 8) | FData[FPos + static_cast<std::size_t>(I)];
        FPos += static_cast<std::size_t>(Bytes);
        return Value;
    }
    long long ReadSigned(int Bytes, const char* What) {
        const std::uint64_t Value = ReadUnsigned(Bytes, What);
        // The number of bits above the value: 48 for two bytes, so FF FF is shifted to the top and
        // comes back as -1.
        const int Unused = 64 - 8 * Bytes;
        // Sign-extends through the top bits; well defined for two's complement in C++20.
        return static_cast<long long>(Value << Unused) >> Unused;
    }
    std::string ReadBytes(std::uint64_t Count, const char* What) {
        Need(Count, What);
        std::string Text(reinterpret_cast<const char*>(FData + FPos), static_cast<std::size_t>(Count));
        FPos += static_cast<std::size_t>(Count);
        return Text;
    }
    std::string ReadShortString(const char* What) {
        const std::uint8_t Length = ReadByte(What);
        return ReadBytes(Length, What);
    }

    // Reads the parts in their fixed order: flags, position, class name, object name, properties,
    // children. Nothing in the stream gives their total size, so a part read too short or too long
    // would shift all that follow.
    TStreamObject ReadObject(int Depth) {
        if (Depth >= MaxDepth) Fail("objects nested too deeply");
        TStreamObject Object;
        const std::uint8_t First = PeekByte("an object");
        if ((First & 0xF0) == 0xF0) {
            ++FPos;
            Object.Flags = static_cast<std::uint8_t>(First & 0x0F);
            if (Object.Flags & ffChildPos) {
                // The position is a full value with its own type byte, so it may have any integer
                // width; other kinds are refused after reading.
                const TStreamValue Position = ReadValue(Depth + 1, "the child position");
                if (Position.Kind != TKind::Integer) Fail("the child position is not an integer");
                Object.ChildPosition = Position.Integer;
            }
        }
        Object.ClassName = ReadShortString("the class name");
        // A child cannot get here with a 0 byte, because the loop over children takes that as its
        // end. The check is for the root and for an object with a flags byte.
        if (Object.ClassName.empty()) Fail("empty class name");
        Object.Name = ReadShortString("the object name");
        while (PeekByte("the property list") != 0) {
            TStreamProperty Property;
            Property.Name = ReadShortString("a property name");
            Property.Value = ReadValue(Depth + 1, "a property value");
            Object.Properties.push_back(std::move(Property));
        }
        // Steps over the 0 that ended the properties; the children start right after it.
        ++FPos;
        while (PeekByte("the child list") != 0) Object.Children.push_back(ReadObject(Depth + 1));
        ++FPos;
        return Object;
    }

    // Reads one type byte and then the data that belongs to it. Every type either leaves FPos just
    // behind its data or throws. What names the expected item in the messages.
    TStreamValue ReadValue(int Depth, const char* What) {
        if (Depth >= MaxDepth) Fail("values nested too deeply");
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
                Need(10, "an extended value");
                Value.Kind = TKind::Float;
                // DecodeExtended does no checking of its own and takes a bare pointer, so Need(10)
                // has to come before it and FPos is moved by hand.
                Value.Float = DecodeExtended(FData + FPos);
                FPos += 10;
                break;
            }
            case vaSingle:
                Value.Kind = TKind::Float;
                Value.Float =
                    std::bit_cast<float>(static_cast<std::uint32_t>(ReadUnsigned(4, "a single value")));
                break;
            case vaDate:
                Value.Kind = TKind::Float;
                // The eight bytes are the bits of a double, so they are reinterpreted, not
                // converted as an integer would be.
                Value.Float = std::bit_cast<double>(ReadUnsigned(8, "a date value"));
                break;
            case vaCurrency:
                Value.Kind = TKind::Float;
                Value.Float = static_cast<long double>(ReadSigned(8, "a currency value")) / 10000;
                break;
            case vaString:
                Value.Kind = TKind::String;
                Value.Text = ReadShortString("a string");
                break;
            case vaLString:
            case vaUTF8String:
                Value.Kind = TKind::String;
                // The length is read first, as the inner call, and ReadBytes then checks it
                // against the data left. Both string types are taken over byte for byte, without
                // conversion.
                Value.Text = ReadBytes(ReadUnsigned(4, "a string length"), "a string");
                break;
            case vaWString: {
                const std::uint64_t Count = ReadUnsigned(4, "a wide string length");
                Need(Count * 2, "a wide string");
                Value.Kind = TKind::String;
                for (std::uint64_t I = 0; I < Count; ++I) {
                    std::uint32_t Code = static_cast<std::uint32_t>(ReadUnsigned(2, "a wide string"));
                    // A high surrogate counts as half of a pair if another unit follows within
                    // this string. I + 1 < Count also keeps the look ahead inside the bytes that
                    // Need has covered.
                    if (Code >= 0xD800 && Code < 0xDC00 && I + 1 < Count) {
                        const auto Low = static_cast<std::uint32_t>(FData[FPos] | (FData[FPos + 1] << 8));
                        if (Low >= 0xDC00 && Low < 0xE000) {
                            FPos += 2;
                            ++I;
                            Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
                        }
                    }
                    // A pair joined above is at least 0x10000 and passes this test. What is left
                    // in the surrogate range has no partner, and UTF-8 has no form for it, so
                    // U+FFFD takes its place.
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
                for (;;) {
                    std::string Element = ReadShortString("a set element");
                    if (Element.empty()) break;
                    Value.Elements.push_back(std::move(Element));
                }
                break;
            case vaList:
                Value.Kind = TKind::List;
                // The peek keeps the type byte for ReadValue. Items may be of different kinds, and
                // lists may hold lists up to the depth limit.
                while (PeekByte("a list") != vaNull)
                    Value.Items.push_back(ReadValue(Depth + 1, "a list item"));
                ++FPos;
                break;
            case vaBinary:
                Value.Kind = TKind::Binary;
                Value.Text = ReadBytes(ReadUnsigned(4, "a binary length"), "binary data");
                break;
            case vaNull:
                // Goes back to the type byte for the offset in the message. Fail does not return,
                // so these cases need no break.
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
    // Value 0x1234 with a Count of 2 appends 34 12. Bits above the Count bytes are dropped, so the
    // caller chooses a Count that fits.
    void PutUnsigned(std::uint64_t Value, int Count) {
        for (int I = 0; I < Count; ++I) Put(static_cast<std::uint8_t>(Value >> (8 * I)));
    }
    void PutShortString(const std::string& Text, const char* What) {
        // The length must fit one byte. The message quotes at most 40 bytes of the text to stay
        // readable.
        if (Text.size() > 255)
            Fail(std::string(What) + " longer than 255 bytes: " + Text.substr(0, 40) + "...");
        Put(static_cast<std::uint8_t>(Text.size()));
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
    }
    void PutLongBytes(const std::string& Text) {
        if (Text.size() > 0xFFFFFFFFu) Fail("value longer than 4 GiB");
        PutUnsigned(Text.size(), 4);
        Bytes.insert(Bytes.end(), Text.begin(), Text.end());
    }

    // The ranges are tested from narrow to wide, so -128 still takes one byte and -129 takes two.
    // The reader accepts all widths, so the choice affects size only.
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
        // The same limit as in the reader, so an object nested too deeply to be read back is
        // refused here.
        if (Depth >= MaxDepth) Fail("objects nested too deeply");
        if (Object.Flags > 0x0F) Fail("invalid object flags");
        if (Object.Flags) {
            Put(static_cast<std::uint8_t>(0xF0 | Object.Flags));
            if (Object.Flags & ffChildPos) WriteInteger(Object.ChildPosition);
        }
        // A length byte of 0xF0 or more would read back as flags.
        if (Object.ClassName.empty() || Object.ClassName.size() >= 0xF0)
            Fail("invalid class name length for object " + Object.Name);
        PutShortString(Object.ClassName, "class name");
        PutShortString(Object.Name, "object name");
        for (const TStreamProperty& Property : Object.Properties) {
            // The name's length byte doubles as the end mark of the property list, so it must not
            // be 0.
            if (Property.Name.empty()) Fail("empty property name in object " + Object.Name);
            PutShortString(Property.Name, "property name");
            WriteValue(Property.Value, Depth + 1);
        }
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
                Put(vaExtended);
                std::uint8_t Extended[10];
                EncodeExtended(Value.Float, Extended);
                Bytes.insert(Bytes.end(), Extended, Extended + 10);
                break;
            }
            case TKind::String: {
                // vaString is used for short text of plain ASCII, which has the same bytes in any
                // code page that extends ASCII. One byte of 0x80 or more, or a 256th byte,
                // switches to UTF-8 with a four-byte length.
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
                    // An empty element would end the set early, and the reader would take the
                    // remaining elements for whatever comes next.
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

// ---------------------------------------------------------------------------------------------
// Text parser

bool IsIdentStart(char C) {
    // Just ASCII letters and the underscore. The parser and IsTextName share these tests, so the
    // names the formatter lets through are those the parser can read.
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}
bool IsIdentChar(char C) {
    return IsIdentStart(C) || (C >= '0' && C <= '9');
}
bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
// Returns the digit's value, or -1 for any other character, which also ends the loops that read
// hex digits. Peek gives '\0' at the end of the text, so it ends them too.
int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// A recursive descent parser without a separate token stage: each method reads from FPos and
// leaves it behind what it took. FLine is kept in step by SkipSpace alone, so a line break must
// not be passed in any other way. Code that goes back has to restore both. FText is a view, so the
// text must outlive the parser.
class TTextParser {
public:
    explicit TTextParser(std::string_view Text) : FText(Text) {}

    TStreamObject ParseRoot() {
        SkipSpace();
        TStreamObject Object = ParseObject(0);
        SkipSpace();
        if (FPos != FText.size()) Fail("text after the final 'end'");
        return Object;
    }

private:
    std::string_view FText;
    std::size_t FPos = 0;
    int FLine = 1;

    [[noreturn]] void Fail(const std::string& What) const {
        throw Exception("Form text line " + std::to_string(FLine) + ": " + What);
    }
    bool AtEnd() const { return FPos >= FText.size(); }
    char Peek(std::size_t Ahead = 0) const {
        // Past the end it yields '\0', which matches no name, digit or sign, so callers can look
        // ahead without asking for the end first.
        return FPos + Ahead < FText.size() ? FText[FPos + Ahead] : '\0';
    }
    void SkipSpace() {
        while (!AtEnd()) {
            const char C = FText[FPos];
            if (C == '\n') {
                ++FLine;
            } else if (C != ' ' && C != '\t' && C != '\r' && C != '\f' && C != '\v') {
                // Stops at the first character that is not white space. Comments are not known to
                // this format.
                break;
            }
            ++FPos;
        }
    }
    void Expect(char C, const char* Context) {
        SkipSpace();
        // Found looks at the cursor, so it is called before FPos moves, and the message shows the
        // text that stood in the wrong place.
        if (Peek() != C) Fail(std::string("expected '") + C + "' " + Context + Found());
        ++FPos;
    }
    std::string Found() const {
        if (AtEnd()) return ", found the end of the text";
        std::size_t End = FPos;
        while (End < FText.size() && End - FPos < 20 && FText[End] != '\n' && FText[End] != '\r') ++End;
        return ", found \"" + std::string(FText.substr(FPos, End - FPos)) + "\"";
    }
    // A name: letters, digits and underscores, dot-separated parts allowed (Font.Name).
    std::string ParseName(const char* What) {
        SkipSpace();
        if (!IsIdentStart(Peek())) Fail(std::string("expected ") + What + Found());
        const std::size_t Start = FPos;
        for (;;) {
            while (IsIdentChar(Peek())) ++FPos;
            // A dot belongs to the name only if another part follows: Font.Name is one name, while
            // in "Font." the dot stays behind for the caller.
            if (Peek() == '.' && IsIdentStart(Peek(1))) {
                ++FPos;
                continue;
            }
            break;
        }
        return std::string(FText.substr(Start, FPos - Start));
    }
    // The object keyword at the cursor, when the word there is one and is not a property name.
    bool AtObjectKeyword() {
        const std::size_t SavePos = FPos;
        const int SaveLine = FLine;
        if (!IsIdentStart(Peek())) return false;
        const std::string Word = ParseName("a keyword");
        SkipSpace();
        // A following '=' makes the word a property name, so "inline = True" is a property and
        // "inline Panel1: TPanel" is a child.
        const bool Keyword = Peek() != '=' && (SameText(Word, "object") || SameText(Word, "inherited") ||
                                               SameText(Word, "inline"));
        // The word was only looked at. ParseObject reads the keyword again, and the line number
        // goes back with the position because SkipSpace may have crossed a line.
        FPos = SavePos;
        FLine = SaveLine;
        return Keyword;
    }

    TStreamObject ParseObject(int Depth) {
        if (Depth >= MaxDepth) Fail("objects nested too deeply");
        // Remembered for a missing 'end', which is noticed only at the end of the text, far from
        // the object that lacks it.
        const int OpenLine = FLine;
        TStreamObject Object;
        const std::string Keyword = ParseName("'object'");
        if (SameText(Keyword, "inherited")) {
            Object.Flags |= ffInherited;
        } else if (SameText(Keyword, "inline")) {
            Object.Flags |= ffInline;
        } else if (!SameText(Keyword, "object")) {
            Fail("expected 'object', found \"" + Keyword + "\"");
        }
        // The first name is kept until it is clear what it is: in "object Button1: TButton" it is
        // the object's name, in "object TButton" it is the class and the object has no name.
        const std::string First = ParseName("an object name");
        SkipSpace();
        if (Peek() == ':') {
            ++FPos;
            Object.Name = First;
            Object.ClassName = ParseName("a class name");
        } else {
            Object.ClassName = First;
        }
        SkipSpace();
        if (Peek() == '[') {
            ++FPos;
            SkipSpace();
            const TStreamValue Position = ParseNumber();
            if (Position.Kind != TKind::Integer) Fail("the child position is not an integer");
            // In text the brackets themselves set the flag: "[2]" gives ffChildPos and position 2,
            // next to ffInherited or ffInline if the keyword was one of those.
            Object.Flags |= ffChildPos;
            Object.ChildPosition = Position.Integer;
            Expect(']', "after the child position");
        }
        for (;;) {
            SkipSpace();
            if (AtEnd()) {
                FLine = OpenLine;
                Fail("missing 'end' of object " + (Object.Name.empty() ? Object.ClassName : Object.Name));
            }
            // Tested before the property name is read, since a child also begins with a word.
            // Properties and children may be mixed; each goes to its own vector, in the order
            // found.
            if (AtObjectKeyword()) {
                Object.Children.push_back(ParseObject(Depth + 1));
                continue;
            }
            // White space is skipped before the '=' is looked for, which may move to a later line;
            // the message should name the line of the property.
            const int NameLine = FLine;
            const std::string Name = ParseName("a property name or 'end'");
            SkipSpace();
            // "end" closes the object unless '=' follows, in which case it is a property of that
            // name.
            if (SameText(Name, "end") && Peek() != '=') break;
            if (Peek() != '=') {
                FLine = NameLine;
                Fail("expected '=' after " + Name + Found());
            }
            ++FPos;
            TStreamProperty Property;
            Property.Name = Name;
            Property.Value = ParseValue(Depth + 1);
            Object.Properties.push_back(std::move(Property));
        }
        return Object;
    }

    // The first character decides the kind, and each branch leaves the cursor just behind the
    // value. Depth grows through list items, the one kind of value that nests.
    TStreamValue ParseValue(int Depth) {
        if (Depth >= MaxDepth) Fail("values nested too deeply");
        SkipSpace();
        const char C = Peek();
        TStreamValue Value;
        if (C == '\'' || C == '#') {
            Value.Kind = TKind::String;
            Value.Text = ParseString();
        } else if (IsDigit(C) || C == '$' ||
                   ((C == '-' || C == '+') && (IsDigit(Peek(1)) || Peek(1) == '$'))) {
            Value = ParseNumber();
        } else if (IsIdentStart(C)) {
            // A word that is not True, False or nil, in any case, is kept as an identifier.
            // Whether it names anything is not decided here.
            const std::string Word = ParseName("a value");
            if (SameText(Word, "True") || SameText(Word, "False")) {
                Value.Kind = TKind::Boolean;
                Value.Boolean = SameText(Word, "True");
            } else if (SameText(Word, "nil")) {
                Value.Kind = TKind::Nil;
            } else {
                Value.Kind = TKind::Identifier;
                Value.Text = Word;
            }
        } else if (C == '[') {
            ++FPos;
            Value.Kind = TKind::Set;
            SkipSpace();
            // The empty set is handled first, because the loop requires a name after '[' and after
            // each comma, so "[A,]" is an error.
            if (Peek() == ']') {
                ++FPos;
            } else {
                for (;;) {
                    Value.Elements.push_back(ParseName("a set element"));
                    SkipSpace();
                    if (Peek() == ']') {
                        ++FPos;
                        break;
                    }
                    Expect(',', "between set elements");
                }
            }
        } else if (C == '(') {
            const int OpenLine = FLine;
            ++FPos;
            Value.Kind = TKind::List;
            // Items are separated by white space alone, since ParseValue stops where its value
            // ends. A list left open is reported at the line of its '(', not at the end of the
            // text.
            for (;;) {
                SkipSpace();
                if (Peek() == ')') {
                    ++FPos;
                    break;
                }
                if (AtEnd()) {
                    FLine = OpenLine;
                    Fail("missing ')' of the list opened here");
                }
                Value.Items.push_back(ParseValue(Depth + 1));
            }
        } else if (C == '{') {
            ++FPos;
            Value.Kind = TKind::Binary;
            for (;;) {
                SkipSpace();
                if (Peek() == '}') {
                    ++FPos;
                    break;
                }
                // Both digits of a byte must stand together: "4D 5A" gives two bytes, while "4 D"
                // fails. For 4D the value is 4 * 16 + 13 = 77.
                const int High = HexDigit(Peek());
                const int Low = HexDigit(Peek(1));
                if (High < 0 || Low < 0)
                    Fail("expected a pair of hex digits or '}' in binary data" + Found());
                Value.Text += static_cast<char>(High * 16 + Low);
                FPos += 2;
            }
        } else if (C == '<') {
            Fail("collection values are not supported");
        } else {
            Fail("expected a value" + Found());
        }
        return Value;
    }

    // Quoted parts ('' for a quote) and #nnn or #$hh character codes, adjacent, and such
    // strings joined with '+' across lines.
    std::string ParseString() {
        std::string Text;
        for (;;) {
            if (Peek() == '\'') {
                ++FPos;
                for (;;) {
                    // A quoted part cannot run over a line end. This also keeps FLine right,
                    // because the loop does not count lines.
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("unterminated string");
                    if (Peek() == '\'') {
                        // A single quote ends the part and leaves the cursor on it for the step
                        // after the loop. Of a doubled quote the first is skipped and the second
                        // is added as text, so 'It''s' gives It's.
                        if (Peek(1) != '\'') break;
                        ++FPos;
                    }
                    Text += FText[FPos++];
                }
                ++FPos;
            } else if (Peek() == '#') {
                ++FPos;
                std::uint64_t Code = 0;
                bool Any = false;
                if (Peek() == '$') {
                    ++FPos;
                    // Stops as soon as the code passes 0x10FFFF, so a long run of digits cannot
                    // overflow Code; the range check below then rejects it.
                    while (HexDigit(Peek()) >= 0 && Code <= 0x10FFFF) {
                        Code = Code * 16 + static_cast<unsigned>(HexDigit(Peek()));
                        ++FPos;
                        Any = true;
                    }
                } else {
                    while (IsDigit(Peek()) && Code <= 0x10FFFF) {
                        Code = Code * 10 + static_cast<unsigned>(Peek() - '0');
                        ++FPos;
                        Any = true;
                    }
                }
                if (!Any) Fail("expected a character code after '#'");
                // Surrogates are refused here, unlike in the binary reader, which replaces them:
                // AppendUtf8 must not get one.
                if (Code > 0x10FFFF || (Code >= 0xD800 && Code < 0xE000)) Fail("invalid character code");
                AppendUtf8(Text, static_cast<std::uint32_t>(Code));
            } else {
                // A '+' continues the string with the next quoted part, possibly on a new line.
                const std::size_t SavePos = FPos;
                const int SaveLine = FLine;
                SkipSpace();
                // After a '+' the loop goes on with the next part, so 'abc' + 'def' becomes abcdef
                // even across lines. Without a '+' the string is complete, and the white space
                // just skipped is given back.
                if (Peek() == '+') {
                    ++FPos;
                    SkipSpace();
                    if (Peek() == '\'' || Peek() == '#') continue;
                    Fail("expected a string after '+'" + Found());
                }
                FPos = SavePos;
                FLine = SaveLine;
                return Text;
            }
        }
    }

    TStreamValue ParseNumber() {
        // Marks the start with its sign, for from_chars and for the messages.
        const std::size_t Start = FPos;
        bool Negative = false;
        if (Peek() == '-' || Peek() == '+') {
            Negative = Peek() == '-';
            ++FPos;
        }
        TStreamValue Value;
        Value.Kind = TKind::Integer;
        if (Peek() == '$') {
            ++FPos;
            std::uint64_t Number = 0;
            int Digits = 0;
            while (HexDigit(Peek()) >= 0) {
                // Leading zeros count towards the sixteen digits. Sixteen digits are 64 bits, so
                // Number cannot lose any.
                if (++Digits > 16) Fail("hex number too long");
                Number = Number * 16 + static_cast<unsigned>(HexDigit(Peek()));
                ++FPos;
            }
            if (Digits == 0) Fail("expected hex digits after '$'");
            // Sixteen digits spell a 64-bit pattern; its sign is the top bit.
            Value.Integer = static_cast<long long>(Negative ? 0 - Number : Number);
        } else {
            while (IsDigit(Peek())) ++FPos;
            bool Float = false;
            // The point needs a digit behind it. In "1." the number ends before the point, and the
            // last check of this method then rejects it.
            if (Peek() == '.' && IsDigit(Peek(1))) {
                Float = true;
                ++FPos;
                while (IsDigit(Peek())) ++FPos;
            }
            if ((Peek() == 'e' || Peek() == 'E') &&
                (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))))) {
                Float = true;
                // Steps over the 'e' and the character after it, a sign or the first digit; the
                // condition has made sure that a digit is there.
                FPos += 2;
                while (IsDigit(Peek())) ++FPos;
            }
            const char* First = FText.data() + Start;
            const char* Last = FText.data() + FPos;
            // from_chars accepts a leading '-' but not a '+', so a plus sign is left out.
            if (*First == '+') ++First;
            std::from_chars_result Result{};
            if (Float) {
                Value.Kind = TKind::Float;
                Result = std::from_chars(First, Last, Value.Float);
            } else {
                Result = std::from_chars(First, Last, Value.Integer);
            }
            // Out of range includes floats below the normal range: the conversion gives no
            // value for those, and no form needs one.
            if (Result.ec == std::errc::result_out_of_range)
                Fail("number out of range " + std::string(FText.substr(Start, FPos - Start)));
            // Also requires that the conversion used every character, so a half-read number does
            // not pass as a value.
            if (Result.ec != std::errc() || Result.ptr != Last)
                Fail("invalid number " + std::string(FText.substr(Start, FPos - Start)));
        }
        // A number must not run into a name or another point: "12px" and "1.2.3" fail here instead
        // of leaving a rest to be read as something else.
        if (IsIdentChar(Peek()) || Peek() == '.') Fail("invalid number" + Found());
        return Value;
    }
};

// ---------------------------------------------------------------------------------------------
// Text formatter. What the text cannot spell so that it reads back the same (a name that is no
// identifier, an identifier value True, False or nil, a non-finite number) is refused.

bool IsTextName(const std::string& Name) {
    std::size_t I = 0;
    for (;;) {
        if (I >= Name.size() || !IsIdentStart(Name[I])) return false;
        while (I < Name.size() && IsIdentChar(Name[I])) ++I;
        if (I == Name.size()) return true;
        if (Name[I] != '.') return false;
        ++I;
    }
}

void CheckTextName(const std::string& Name, const char* What) {
    if (!IsTextName(Name))
        throw Exception(std::string("Cannot write form text: ") + What + " \"" + Name +
                        "\" is not an identifier");
}

// Writes quoted runs and character codes next to each other, with no '+' between them: a, line
// feed, b becomes 'a'#10'b'. Quoted tells whether a quote is open, so it can be closed before a
// code and at the end.
void FormatString(std::string& Out, const std::string& Text) {
    if (Text.empty()) {
        // Without this case nothing would be written, and the parser would find no value after the
        // '='.
        Out += "''";
        return;
    }
    bool Quoted = false;
    for (char C : Text) {
        const auto Byte = static_cast<unsigned char>(C);
        // Control characters go out as codes because ParseString rejects a line break inside
        // quotes. A digit in the text that follows is quoted again, so it cannot be taken for part
        // of the code.
        if (Byte < 0x20 || Byte == 0x7F) {
            if (Quoted) Out += '\'';
            Quoted = false;
            Out += '#';
            Out += std::to_string(Byte);
        } else {
            // Bytes from 0x80 on are UTF-8 and stay as they are: the file is UTF-8 too.
            if (!Quoted) Out += '\'';
            Quoted = true;
            if (C == '\'') Out += '\'';
            Out += C;
        }
    }
    if (Quoted) Out += '\'';
}

// Appends the value without a line break at its end; the caller adds that. Indent is the column of
// the line on which the value starts, and lists and binary data put their own lines two columns
// further in.
void FormatValue(std::string& Out, const TStreamValue& Value, int Indent) {
    switch (Value.Kind) {
        case TKind::Integer:
            Out += std::to_string(Value.Integer);
            break;
        case TKind::Float: {
            if (!std::isfinite(Value.Float))
                throw Exception("Cannot write form text: the number is not finite");
            // The shortest text that reads back as the same long double, kept recognisable as a
            // float by a point or an exponent.
            char Buffer[64];
            const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value.Float);
            std::string Text(Buffer, Result.ptr);
            // to_chars gives "3" for 3.0, which would be read back as an integer, so it becomes
            // "3.0". A text such as 1e+20 is already recognisable.
            if (Text.find_first_of(".e") == std::string::npos) Text += ".0";
            Out += Text;
            break;
        }
        case TKind::String:
            FormatString(Out, Value.Text);
            break;
        case TKind::Identifier:
            CheckTextName(Value.Text, "the identifier");
            // An identifier with this spelling is possible in a binary stream, but in text it
            // would come back as a Boolean or Nil value.
            if (SameText(Value.Text, "True") || SameText(Value.Text, "False") || SameText(Value.Text, "nil"))
                throw Exception("Cannot write form text: the identifier " + Value.Text +
                                " would read as a keyword");
            Out += Value.Text;
            break;
        case TKind::Boolean:
            Out += Value.Boolean ? "True" : "False";
            break;
        case TKind::Set:
            Out += '[';
            for (std::size_t I = 0; I < Value.Elements.size(); ++I) {
                CheckTextName(Value.Elements[I], "the set element");
                if (I) Out += ", ";
                Out += Value.Elements[I];
            }
            Out += ']';
            break;
        case TKind::Nil:
            Out += "nil";
            break;
        case TKind::List:
            Out += '(';
            for (const TStreamValue& Item : Value.Items) {
                Out += '\n';
                Out.append(static_cast<std::size_t>(Indent + 2), ' ');
                // Nested lists go two columns further in at each level. The closing parenthesis
                // follows the last item directly, and an empty list is "()".
                FormatValue(Out, Item, Indent + 2);
            }
            Out += ')';
            break;
        case TKind::Binary: {
            static const char Hex[] = "0123456789ABCDEF";
            Out += '{';
            for (std::size_t I = 0; I < Value.Text.size(); ++I) {
                // Starts a new line every 32 bytes, which is 64 digits. Empty data never enters
                // the loop and gives "{}", which the parser accepts.
                if (I % 32 == 0) {
                    Out += '\n';
                    Out.append(static_cast<std::size_t>(Indent + 2), ' ');
                }
                const auto Byte = static_cast<unsigned char>(Value.Text[I]);
                Out += Hex[Byte >> 4];
                Out += Hex[Byte & 15];
            }
            Out += '}';
            break;
        }
    }
}

// Checks the flags and the names of this object before it appends a line for it, and children
// after the properties. A child's error can come when Out is partly filled; the exception then
// discards the text.
void FormatObject(std::string& Out, const TStreamObject& Object, int Indent) {
    const std::string Pad(static_cast<std::size_t>(Indent), ' ');
    // The text has one keyword per object, so inherited and inline cannot be spelled together, and
    // other bits have no spelling at all. ffChildPos can join either, as it is written in
    // brackets.
    if ((Object.Flags & ~(ffInherited | ffChildPos | ffInline)) ||
        ((Object.Flags & ffInherited) && (Object.Flags & ffInline)))
        throw Exception("Cannot write form text: object flags " + std::to_string(Object.Flags) +
                        " have no text form");
    if (!Object.Name.empty()) CheckTextName(Object.Name, "the object name");
    CheckTextName(Object.ClassName, "the class name");
    for (const TStreamProperty& Property : Object.Properties)
        CheckTextName(Property.Name, "the property name");
    Out += Pad;
    Out += (Object.Flags & ffInherited) ? "inherited " : (Object.Flags & ffInline) ? "inline " : "object ";
    if (!Object.Name.empty()) Out += Object.Name + ": ";
    Out += Object.ClassName;
    if (Object.Flags & ffChildPos) Out += " [" + std::to_string(Object.ChildPosition) + "]";
    Out += '\n';
    for (const TStreamProperty& Property : Object.Properties) {
        Out += Pad + "  " + Property.Name + " = ";
        FormatValue(Out, Property.Value, Indent + 2);
        Out += '\n';
    }
    for (const TStreamObject& Child : Object.Children) FormatObject(Out, Child, Indent + 2);
    Out += Pad + "end\n";
}

// ---------------------------------------------------------------------------------------------
// Applying

bool InChain(const TPublished* Table, const TPublished& Chain) {
    for (const TPublished* Level = &Chain; Level; Level = Level->Parent())
        if (Level == Table) return true;
    return false;
}

// Shared by the immediate and the deferred step, so both treat a property alike. Object is used
// for messages only, and Method matters only if the entry is an event.
void ApplyOne(TObject* Instance, const TPublishedEntry& Entry, const TStreamValue& Value,
              const TPublishedEntry* Method, const std::string& Object) {
    if (Entry.Kind == TPublishedEntry::TKind::Event) {
        if (!Method) {  // nil: the event stays unassigned
            return;
        }
        // The handler is made for this instance and offered to the event; Bind answers false if
        // the two do not fit. The null tests come first because || stops at the first that holds.
        if (!Entry.Bind || !Method->Handler || !Entry.Bind(Instance, Method->Handler(Instance)))
            throw Exception(Object + ": method " + Method->Name + " does not fit event " + Entry.Name);
        return;
    }
    if (!Entry.Assign) throw Exception(Object + ": property " + Entry.Name + " cannot be assigned");
    // An error from the assignment does not say which object it concerns, so it is thrown again
    // with the name in front. Other exception types pass through unchanged.
    try {
        Entry.Assign(Instance, Value);
    } catch (const Exception& E) {
        throw Exception(Object + ": " + E.Message);
    }
}

}  // namespace

// The returned tree holds its own copies of names and data, so the caller may release the buffer
// afterwards.
TStreamObject ReadFormStream(const void* Data, std::size_t Size) {
    return TBinaryReader(Data, Size).ReadRoot();
}

std::vector<std::uint8_t> WriteFormStream(const TStreamObject& Object) {
    TBinaryWriter Writer;
    Writer.WriteRoot(Object);
    // Moves the buffer out of the writer, which is about to be destroyed; a plain return of a
    // member would copy it.
    return std::move(Writer.Bytes);
}

// Text has to stay valid only during this call, since names and values are copied into the tree.
TStreamObject ParseFormText(std::string_view Text) {
    return TTextParser(Text).ParseRoot();
}

// Starts at indent 0, so the text begins with the root's keyword in the first column and ends with
// "end" and a line break.
std::string FormatFormText(const TStreamObject& Object) {
    std::string Out;
    FormatObject(Out, Object, 0);
    return Out;
}

std::vector<TDeferredProperty> ApplyFormObject(TObject* Instance, const TStreamObject& Object,
                                               const TPublished& Table, const TPublished& ImmediateTable) {
    // An unnamed object is called by its class in messages. This also holds for deferred entries,
    // which keep the name chosen here.
    const std::string& Name = Object.Name.empty() ? Object.ClassName : Object.Name;
    // The class and the lack of children are checked before the instance is touched. An error in a
    // later property comes after the earlier ones have been assigned, and nothing undoes them.
    if (!SameText(Object.ClassName, Table.ClassName()))
        throw Exception(Name + ": the form resource describes class " + Object.ClassName + ", not " +
                        Table.ClassName());
    if (!Object.Children.empty()) {
        const TStreamObject& Child = Object.Children.front();
        throw Exception(Name + ": child object " + (Child.Name.empty() ? Child.ClassName : Child.Name) +
                        " is not supported, the form has no child controls");
    }
    // Happens before the property loop, so assignments run on a component that already carries its
    // name. An object without a name sets an empty one, and an instance that is no TComponent is
    // left alone.
    if (auto* Component = dynamic_cast<TComponent*>(Instance)) Component->Name = AnsiString(Object.Name);

    std::vector<TDeferredProperty> Deferred;
    for (const TStreamProperty& Property : Object.Properties) {
        // The most derived definition of a name wins; ImmediateTable is searched too in case the
        // caller's tables are not one chain.
        const TPublished* Owner = nullptr;
        // Find also reports the table level that holds the entry. That level, not the property's
        // name, decides below whether the value is applied now or later.
        const TPublishedEntry* Entry = Table.Find(Property.Name, &Owner);
        if (!Entry) Entry = ImmediateTable.Find(Property.Name, &Owner);
        // Methods are published under names too but are no properties, so a method's name on the
        // left of '=' is treated as unknown.
        if (!Entry || Entry->Kind == TPublishedEntry::TKind::Method)
            throw Exception(Name + ": property " + Property.Name + " does not exist");

        const TPublishedEntry* Method = nullptr;
        if (Entry->Kind == TPublishedEntry::TKind::Event) {
            // With nil, Method stays null, which ApplyOne takes as an event to leave unassigned.
            if (Property.Value.Kind != TKind::Nil) {
                if (Property.Value.Kind != TKind::Identifier)
                    throw Exception(Name + ": event " + Entry->Name + " needs a method name");
                // The search starts at the most derived table, so an event assigned now may name a
                // method published by a level that is not constructed yet. Binding the event does
                // not wait for that level; only where the event itself is declared counts.
                Method = Table.Find(Property.Value.Text);
                if (!Method) Method = ImmediateTable.Find(Property.Value.Text);
                if (!Method || Method->Kind != TPublishedEntry::TKind::Method)
                    throw Exception(Name + ": method " + Property.Value.Text + " not found for event " +
                                    Entry->Name);
            }
        }
        if (InChain(Owner, ImmediateTable))
            ApplyOne(Instance, *Entry, Property.Value, Method, Name);
        else
            Deferred.push_back(TDeferredProperty{Entry, Property.Value, Method, Name});
    }
    // The list keeps stream order and owns copies of the values, but Entry and Method are
    // pointers, so the tables behind them must live until ApplyDeferred has run.
    return Deferred;
}

// Needs the same instance as ApplyFormObject, since the lookups are not repeated. The first
// failure throws and leaves the remaining items unapplied.
void ApplyDeferred(TObject* Instance, const std::vector<TDeferredProperty>& Deferred) {
    for (const TDeferredProperty& Item : Deferred)
        ApplyOne(Instance, *Item.Entry, Item.Value, Item.Method, Item.Object);
}
