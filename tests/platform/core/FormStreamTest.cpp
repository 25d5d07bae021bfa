// The binary form stream and the text form file: exact bytes, round trips, and rejection of
// corrupt input.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestUtil.h"
#include "core/FormStream.h"
#include "platform/Graphics.h"
#include "support/DemoForm.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using K = TStreamValue::TKind;

// The demo's main form file.
const std::string DemoForm = KadrantTest::DemoFormText();

// Every value form the text syntax has, children with flags included.
const std::string RichForm = std::string(
                                 "object Main: TMain\n"
                                 "  Negative = -2147483648\n"
                                 "  Hex = $FF00000F\n"
                                 "  Huge = 9000000000\n"
                                 "  Ratio = 1.5\n"
                                 "  Tiny = -1.5e-7\n"
                                 "  Joined = 'it''s'#13#10'two lines' +\n"
                                 "    ' and more'#$41\n"
                                 "  Polish = 'Zażółć gęślą jaźń'#261\n"
                                 "  Empty = ''\n"
                                 "  Long = '") +
                             std::string(300, 'x') +
                             "'\n"
                             "  Styles = [fsBold, fsItalic]\n"
                             "  Nothing = nil\n"
                             "  Items = (\n"
                             "    1\n"
                             "    'two'\n"
                             "    (3 [a])\n"
                             "    ())\n"
                             "  Data = {\n"
                             "    00 01FF 7f\n"
                             "  }\n"
                             "  Dotted.Name.Here = Some.Ident\n"
                             "  object Child1: TChild\n"
                             "    end = 5\n"
                             "  end\n"
                             "  inherited Child2: TChild [3]\n"
                             "    inline Grand: TGrand\n"
                             "    end\n"
                             "  end\n"
                             "  object TAnonymous\n"
                             "  end\n"
                             "end\n";

// Taking int lets the tables mix numbers such as 0xFF with characters such as 'a' in one brace
// list without narrowing errors. Each value is cut to its low eight bits, so entries must lie in
// 0..255 to mean what they say.
Bytes Bin(std::initializer_list<int> Values) {
    Bytes Result;
    for (int V : Values) Result.push_back(static_cast<std::uint8_t>(V));
    return Result;
}
// Adds the bytes alone, with no count and no terminator. It suits the signature, and text whose
// count the caller has already written.
void Append(Bytes& To, const std::string& Text) {
    To.insert(To.end(), Text.begin(), Text.end());
}
// Writes a one-byte count and then the text, the layout of names and identifiers in the stream.
// The count is cut to eight bits, so Text may hold at most 255 bytes. An empty text gives a single
// 0.
void AppendShort(Bytes& To, const std::string& Text) {
    To.push_back(static_cast<std::uint8_t>(Text.size()));
    Append(To, Text);
}

// A stream of one object with one property P holding the raw value bytes given.
Bytes OneProperty(const Bytes& Value) {
    // The fixed names put the value's type byte at offset 11: 4 for the signature, 3 for the
    // class, 2 for the object name and 2 for the property name. The offsets expected in
    // FaultsAreNamed and the slicing in WrittenValue rest on this, so a longer name here would
    // shift them.
    Bytes Stream;
    Append(Stream, "TPF0");
    AppendShort(Stream, "TA");
    AppendShort(Stream, "A");
    AppendShort(Stream, "P");
    Stream.insert(Stream.end(), Value.begin(), Value.end());
    // The first zero ends the property list and the second ends the list of children.
    Stream.push_back(0);
    Stream.push_back(0);
    return Stream;
}

TStreamValue ReadOneValue(const Bytes& Value) {
    const Bytes Stream = OneProperty(Value);
    const TStreamObject Object = ReadFormStream(Stream.data(), Stream.size());
    // EXPECT only records a wrong count and carries on. The checked at(0) below then throws if
    // there is no property, instead of reading past the vector.
    EXPECT_EQ(Object.Properties.size(), 1u);
    return Object.Properties.at(0).Value;
}

// The counterpart of OneProperty: it writes the same one-property object, then cuts off the 11
// leading bytes and the two closing zeros. What remains is the type byte and its payload, ready to
// compare with a Bin list.
Bytes WrittenValue(const TStreamValue& Value) {
    TStreamObject Object;
    Object.ClassName = "TA";
    Object.Name = "A";
    Object.Properties.push_back({"P", Value});
    const Bytes Stream = WriteFormStream(Object);
    const std::size_t Head = 4 + 3 + 2 + 2;  // signature, class, name, property name
    EXPECT_GE(Stream.size(), Head + 2);
    return Bytes(Stream.begin() + static_cast<std::ptrdiff_t>(Head), Stream.end() - 2);
}

TStreamValue Int(long long V) {
    TStreamValue Value;
    Value.Kind = K::Integer;
    Value.Integer = V;
    return Value;
}
// The parameter is long double so that literals such as 0.1L keep their extra digits. Passing
// through double would change the mantissa bytes that ExtendedEncoding expects.
TStreamValue Float(long double F) {
    TStreamValue Value;
    Value.Kind = K::Float;
    Value.Float = F;
    return Value;
}
TStreamValue Str(std::string Text) {
    TStreamValue Value;
    Value.Kind = K::String;
    Value.Text = std::move(Text);
    return Value;
}

// The writer checked against the format itself, byte by byte.
TEST(WriteFormStream, ExactBytesOfASmallForm) {
    // The object comes from the text parser, so a parser fault can fail this test as well. The
    // properties are chosen to take different type bytes, and they must appear in the stream in
    // the order of the text.
    const TStreamObject Object = ParseFormText(
        "object A: TB\n"
        "  Left = 1\n"
        "  Caption = 'x'\n"
        "  Color = clRed\n"
        "  Font.Style = [fsBold]\n"
        "  KeyPreview = True\n"
        "  Visible = False\n"
        "  Big = 40000\n"
        "end\n");
    Bytes Expected;
    Append(Expected, "TPF0");
    AppendShort(Expected, "TB");
    AppendShort(Expected, "A");
    AppendShort(Expected, "Left");
    Expected.insert(Expected.end(), {2, 1});
    AppendShort(Expected, "Caption");
    Expected.insert(Expected.end(), {6, 1, 'x'});
    AppendShort(Expected, "Color");
    // An identifier is type 7 followed by its name as a counted text, the same layout as a
    // property name.
    Expected.push_back(7);
    AppendShort(Expected, "clRed");
    AppendShort(Expected, "Font.Style");
    // A set is type 11, then each element as a counted text. It has no element count, so an empty
    // name, the single 0 pushed below, marks its end.
    Expected.push_back(11);
    AppendShort(Expected, "fsBold");
    Expected.push_back(0);
    AppendShort(Expected, "KeyPreview");
    // Booleans are a type byte alone, 9 for True and 8 for False, so the next property name
    // follows at once.
    Expected.push_back(9);
    AppendShort(Expected, "Visible");
    Expected.push_back(8);
    AppendShort(Expected, "Big");
    // 40000 is 0x9C40. It is above 32767, the largest signed 16-bit value, so it takes the
    // four-byte type 4, with the low byte first.
    Expected.insert(Expected.end(), {4, 0x40, 0x9C, 0, 0});
    Expected.insert(Expected.end(), {0, 0});
    EXPECT_EQ(WriteFormStream(Object), Expected);
}

TEST(WriteFormStream, SmallestIntegerTypeThatFits) {
    // Types 2, 3, 4 and 19 hold signed integers of 1, 2, 4 and 8 bytes, low byte first. The cases
    // sit at the edges of these ranges: 127 fits in one byte, while 128 would read back as -128
    // there and so needs type 3 with 0x80, 0.
    const std::pair<long long, Bytes> Cases[] = {
        {0, Bin({2, 0})},
        {127, Bin({2, 0x7F})},
        {-128, Bin({2, 0x80})},
        {128, Bin({3, 0x80, 0})},
        {-129, Bin({3, 0x7F, 0xFF})},
        {32767, Bin({3, 0xFF, 0x7F})},
        {-32769, Bin({4, 0xFF, 0x7F, 0xFF, 0xFF})},
        {2147483647, Bin({4, 0xFF, 0xFF, 0xFF, 0x7F})},
        {-2147483647 - 1, Bin({4, 0, 0, 0, 0x80})},
        {2147483648ll, Bin({19, 0, 0, 0, 0x80, 0, 0, 0, 0})},
        {std::numeric_limits<long long>::min(), Bin({19, 0, 0, 0, 0, 0, 0, 0, 0x80})},
    };
    // Each row is checked both ways, so an encoding error that the writer and reader share cannot
    // cancel out.
    for (const auto& [Value, Expected] : Cases) {
        EXPECT_EQ(WrittenValue(Int(Value)), Expected) << Value;
        EXPECT_EQ(ReadOneValue(Expected).Integer, Value) << Value;
    }
}

// 80-bit extended: 64-bit mantissa with its integer bit, then sign and 15-bit exponent.
TEST(WriteFormStream, ExtendedEncoding) {
    // Worked example: -2.0 has the mantissa 0x8000000000000000 and the biased exponent 0x4000. The
    // sign bit 0x8000 makes the last word 0xC000, stored as 0x00, 0xC0. For 1.5 the mantissa
    // starts with 0xC0 and the exponent is 0x3FFF.
    const std::pair<long double, Bytes> Cases[] = {
        {1.5L, Bin({5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F})},
        {1.0L, Bin({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {-2.0L, Bin({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
        {0.0L, Bin({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {-0.0L, Bin({5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {0.1L, Bin({5, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
        {std::numeric_limits<long double>::infinity(), Bin({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
    };
    for (const auto& [Value, Expected] : Cases) {
        EXPECT_EQ(WrittenValue(Float(Value)), Expected) << static_cast<double>(Value);
        const TStreamValue Read = ReadOneValue(Expected);
        EXPECT_EQ(Read.Kind, K::Float);
        EXPECT_EQ(Read.Float, Value);
        // 0.0 and -0.0 compare equal, so the line above cannot tell them apart. Only the sign bit
        // shows that negative zero survived.
        EXPECT_EQ(std::signbit(Read.Float), std::signbit(Value));
    }
    // The smallest denormal and a quiet NaN.
    EXPECT_EQ(ReadOneValue(Bin({5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0})).Float, std::ldexp(1.0L, -16445));
    // NaN is unequal even to itself, so it cannot be a row of the table and needs isnan.
    EXPECT_TRUE(std::isnan(ReadOneValue(Bin({5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F})).Float));
}

TEST(WriteFormStream, StringTypes) {
    EXPECT_EQ(WrittenValue(Str("ab")), Bin({6, 2, 'a', 'b'}));
    // The four-byte count of type 20 counts bytes, not characters: two for the letter and one for
    // the space give 3. The text is short enough for type 6, so it is the non-ASCII letter that
    // selects type 20.
    Bytes Polish = Bin({20, 3, 0, 0, 0});
    Append(Polish, "ą ");  // two bytes of UTF-8 and a space
    EXPECT_EQ(WrittenValue(Str("ą ")), Polish);
    // ASCII too long for a short string.
    const Bytes Long = WrittenValue(Str(std::string(256, 'y')));
    // The check must be fatal, because the next line takes the first five bytes without looking at
    // the size.
    ASSERT_EQ(Long.size(), 1u + 4 + 256);
    // 256 is 0x100, so the count is stored as 0, 1, 0, 0.
    EXPECT_EQ(Bytes(Long.begin(), Long.begin() + 5), Bin({20, 0, 1, 0, 0}));
    // 255 is the last length a one-byte count can hold, so the header is still two bytes here.
    EXPECT_EQ(WrittenValue(Str(std::string(255, 'y'))).size(), 1u + 1 + 255);
}

// Counts use the unit of their type. The wide string's 5 counts UTF-16 units, while its decoded
// text is 10 bytes of UTF-8: 1 for the letter a, 2 for U+0105, 4 for the surrogate pair and 3 for
// U+FFFD, which replaces the lone surrogate.
TEST(ReadFormStream, OtherValueTypes) {
    // Type 12 has a four-byte count like type 20, and it is read into the same String kind.
    Bytes LString = Bin({12, 3, 0, 0, 0});
    Append(LString, "abc");
    EXPECT_EQ(Describe(ReadOneValue(LString)), "String(3:abc)");
    // UTF-16: 'a', U+0105, U+1F600 as a surrogate pair, and a lone high surrogate.
    EXPECT_EQ(
        Describe(ReadOneValue(Bin({18, 5, 0, 0, 0, 'a', 0, 0x05, 0x01, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8}))),
        "String(10:aą\xF0\x9F\x98\x80\xEF\xBF\xBD)");
    // The bytes form 0x3FC00000, which is 1.5 in single precision. The three numeric types here
    // are all read into the one Float kind.
    EXPECT_EQ(ReadOneValue(Bin({15, 0x00, 0x00, 0xC0, 0x3F})).Float, 1.5L);        // single
    EXPECT_EQ(ReadOneValue(Bin({17, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F})).Float, 1.5L);  // date, a double
    // The payload is a 64-bit integer scaled by 10000: 0x3A98 is 15000, which gives 1.5.
    EXPECT_EQ(ReadOneValue(Bin({16, 0x98, 0x3A, 0, 0, 0, 0, 0, 0})).Float, 1.5L);  // currency 15000/10000
    EXPECT_EQ(Describe(ReadOneValue(Bin({13}))), "Nil");
    // A list has no count and ends at a 0 byte. The first 0 closes the inner list holding True,
    // the second closes the outer one.
    EXPECT_EQ(Describe(ReadOneValue(Bin({1, 2, 5, 1, 9, 0, 0}))), "List(Integer(5) List(True ) )");
    EXPECT_EQ(Describe(ReadOneValue(Bin({10, 2, 0, 0, 0, 0xAB, 0}))), "Binary(171,0,)");
    EXPECT_EQ(Describe(ReadOneValue(Bin({11, 1, 'a', 2, 'b', 'c', 0}))), "Set[a;bc;]");
}

TEST(FormStream, DemoFormRoundTripsEveryProperty) {
    const TStreamObject Parsed = ParseFormText(DemoForm);
    const Bytes Stream = WriteFormStream(Parsed);
    const TStreamObject Read = ReadFormStream(Stream.data(), Stream.size());

    EXPECT_EQ(Read.ClassName, "TForm1");
    EXPECT_EQ(Read.Name, "Form1");
    EXPECT_TRUE(Read.Children.empty());
    const std::string Expected[][2] = {
        {"Left", "Integer(193)"},
        {"Top", "Integer(169)"},
        {"Width", "Integer(870)"},
        {"Height", "Integer(500)"},
        {"Caption", "String(5:Form1)"},
        {"Color", "Ident(clBtnFace)"},
        {"Font.Charset", "Ident(DEFAULT_CHARSET)"},
        {"Font.Color", "Ident(clWindowText)"},
        {"Font.Height", "Integer(-11)"},
        {"Font.Name", "String(13:MS Sans Serif)"},
        {"Font.Style", "Set[]"},
        {"KeyPreview", "True"},
        {"OldCreateOrder", "False"},
        {"OnClose", "Ident(FormClose)"},
        {"OnKeyDown", "Ident(FormKeyDown)"},
        {"PixelsPerInch", "Integer(96)"},
        {"TextHeight", "Integer(13)"},
    };
    // The sizes must match before the loop indexes both sequences. The loop goes by position, so
    // the order of the properties is checked too.
    ASSERT_EQ(Read.Properties.size(), std::size(Expected));
    for (std::size_t I = 0; I < std::size(Expected); ++I) {
        EXPECT_EQ(Read.Properties[I].Name, Expected[I][0]);
        EXPECT_EQ(Describe(Read.Properties[I].Value), Expected[I][1]) << Expected[I][0];
    }
    // And back to the very same text.
    EXPECT_EQ(FormatFormText(Read), DemoForm);
}

TEST(FormStream, RichFormRoundTrips) {
    const TStreamObject Parsed = ParseFormText(RichForm);
    // Describe turns the whole tree into text, so that one string comparison covers it. The binary
    // and text trips below both start from Parsed, which lets a failure point to one of them.
    const std::string Text = Describe(Parsed);
    const Bytes Stream = WriteFormStream(Parsed);
    EXPECT_EQ(Describe(ReadFormStream(Stream.data(), Stream.size())), Text);
    EXPECT_EQ(Describe(ParseFormText(FormatFormText(Parsed))), Text);

    // The parser's reading of the less obvious forms.
    auto Value = [&](const char* Name) {
        for (const TStreamProperty& P : Parsed.Properties)
            if (P.Name == Name) return Describe(P.Value);
        // A name that is not found gives a text that no expectation matches, so a lost property
        // shows up as a plain mismatch.
        return std::string("(missing)");
    };
    EXPECT_EQ(Value("Negative"), "Integer(-2147483648)");
    // $FF00000F stays positive. It is held as a 64-bit number, not wrapped to a negative 32-bit
    // one.
    EXPECT_EQ(Value("Hex"), "Integer(4278190095)");
    EXPECT_EQ(Value("Huge"), "Integer(9000000000)");
    EXPECT_EQ(Value("Ratio"), Describe(Float(1.5L)));
    EXPECT_EQ(Value("Tiny"), Describe(Float(-1.5e-7L)));
    // A doubled quote gives one quote, #13#10 gives the line break, #$41 is a hexadecimal code for
    // A, and the plus joins the next line. The length adds up as 4 + 2 + 9 + 9 + 1 = 25.
    EXPECT_EQ(Value("Joined"), "String(25:it's\r\ntwo lines and moreA)");
    // #261 is U+0105, encoded as two bytes of UTF-8. With the 26 bytes of the quoted part it makes
    // 28.
    EXPECT_EQ(Value("Polish"), "String(28:Zażółć gęślą jaźńą)");
    EXPECT_EQ(Value("Empty"), "String(0:)");
    EXPECT_EQ(Value("Styles"), "Set[fsBold;fsItalic;]");
    EXPECT_EQ(Value("Nothing"), "Nil");
    EXPECT_EQ(Value("Items"), "List(Integer(1) String(3:two) List(Integer(3) Set[a;] ) List() )");
    // Hex digits are taken in pairs, spaces between pairs do not matter, and both letter cases are
    // read: 00 01FF 7f gives four bytes.
    EXPECT_EQ(Value("Data"), "Binary(0,1,255,127,)");
    EXPECT_EQ(Value("Dotted.Name.Here"), "Ident(Some.Ident)");
    ASSERT_EQ(Parsed.Children.size(), 3u);
    // The child has a property named end. The word followed by '=' must be read as a property and
    // not as the close of the object.
    EXPECT_EQ(Describe(Parsed.Children[0]), "object Child1: TChild flags 0 pos 0\n  end = Integer(5)\nend\n");
    // The number in brackets sets ffChildPos and the position 3 together; the word inherited sets
    // the other flag.
    EXPECT_EQ(Parsed.Children[1].Flags, ffInherited | ffChildPos);
    EXPECT_EQ(Parsed.Children[1].ChildPosition, 3);
    EXPECT_EQ(Parsed.Children[1].Children.at(0).Flags, ffInline);
    // With no colon, the single word after object is the class, and the name stays empty.
    EXPECT_EQ(Parsed.Children[2].ClassName, "TAnonymous");
    EXPECT_EQ(Parsed.Children[2].Name, "");
}

TEST(FormStream, FloatsRoundTripExactlyThroughText) {
    // The set includes 12.1 and its single-precision neighbour, which must stay distinct, and
    // 1e4000, which is beyond the range of double. A detour through double or too few digits would
    // break the exact comparison.
    for (long double F : {0.1L, 12.1L, static_cast<long double>(12.1f), 1e-300L, -3.0L, 1e4000L, 0.0L,
                          std::numeric_limits<long double>::min(), std::numeric_limits<long double>::max()}) {
        TStreamObject Object;
        Object.ClassName = "T";
        Object.Properties.push_back({"F", Float(F)});
        const TStreamObject Back = ParseFormText(FormatFormText(Object));
        // -3.0 and 0.0 are the telling cases. Written as bare whole numbers they would parse as
        // Integer, so the text has to keep them recognisable as floats.
        ASSERT_EQ(Back.Properties.at(0).Value.Kind, K::Float) << FormatFormText(Object);
        EXPECT_EQ(Back.Properties[0].Value.Float, F) << FormatFormText(Object);
    }
}

// Every prefix of a valid stream is truncated somewhere; none may be read past its end. Run
// under the sanitizers, an overread would show here too.
TEST(ReadFormStream, EveryPrefixThrowsTruncated) {
    for (const std::string& Text : {DemoForm, RichForm}) {
        const Bytes Stream = WriteFormStream(ParseFormText(Text));
        // The full stream must read first. Otherwise a reader that rejected everything as
        // truncated would pass the loop below.
        ASSERT_NO_THROW(ReadFormStream(Stream.data(), Stream.size()));
        // The loop runs from the empty prefix to one byte short of the whole. Even the last prefix
        // must fail, since it lacks only the zero that ends the outer list of children.
        for (std::size_t Length = 0; Length < Stream.size(); ++Length) {
            // A copy of exactly Length bytes, so that reading past it is an overflow.
            const std::unique_ptr<std::uint8_t[]> Prefix(new std::uint8_t[Length + 1]);
            std::memcpy(Prefix.get(), Stream.data(), Length);
            const std::string Message = ErrorOf([&] { ReadFormStream(Prefix.get(), Length); });
            EXPECT_NE(Message.find("truncated"), std::string::npos) << Length << ": " << Message;
        }
    }
    // A null pointer with length 0 must give the same error as an empty prefix.
    EXPECT_NE(ErrorOf([] { ReadFormStream(nullptr, 0); }).find("truncated"), std::string::npos);
}

// Corrupting any single byte of a valid stream gives a stream or an Exception, nothing else.
TEST(ReadFormStream, SingleByteCorruptionsAreHandled) {
    const Bytes Stream = WriteFormStream(ParseFormText(RichForm));
    int Rejected = 0;
    for (std::size_t I = 0; I < Stream.size(); ++I) {
        // Several of these double as type bytes seen in the tests above: 1 opens a list, 7 an
        // identifier, 11 a set and 18 a wide string. Zero ends lists, and large values inflate
        // counts.
        for (int Replacement : {0x00, 0x01, 0x07, 0x0B, 0x12, 0x7F, 0xF2, 0xFF}) {
            Bytes Copy = Stream;
            Copy[I] = static_cast<std::uint8_t>(Replacement);
            // Success is allowed, because a changed letter inside a text still leaves a valid
            // stream. An exception of any type other than Exception is not caught here and fails
            // the test.
            try {
                ReadFormStream(Copy.data(), Copy.size());
            } catch (const Exception& E) {
                // rfind with position 0 can match only at the start, so this checks that the
                // message begins with the common prefix.
                EXPECT_EQ(E.Message.str().rfind("Invalid form stream: ", 0), 0u) << E.Message.str();
                ++Rejected;
            }
        }
    }
    // Guards against an empty success: without it, a reader that accepted every corruption would
    // pass.
    EXPECT_GT(Rejected, 0);
}

TEST(ReadFormStream, FaultsAreNamed) {
    const Bytes Good = WriteFormStream(ParseFormText(DemoForm));
    Bytes Signature = Good;
    Signature[3] = '1';
    Bytes Extra = Good;
    Extra.push_back(0);
    Bytes DeepList = OneProperty({});
    // Drops the two closing zeros so that nested list bytes can follow the property name, then
    // restores them after the lists are closed. The stream is complete apart from its depth, so
    // only the nesting limit can reject it. The first list byte is at 11, and the expected offset
    // 42 is the 32nd.
    DeepList.resize(DeepList.size() - 2);
    for (int I = 0; I < 100; ++I) DeepList.push_back(1);
    for (int I = 0; I < 100; ++I) DeepList.push_back(0);
    DeepList.insert(DeepList.end(), {0, 0});
    // Each level takes 5 bytes: 3 for the class, 1 for the empty name and 1 to end its properties.
    // The next object then starts as its child, and the zeros after the loop close the child
    // lists. The expected offset 164 is 4 + 32 * 5, the start of the 33rd object.
    Bytes DeepObjects;
    Append(DeepObjects, "TPF0");
    for (int I = 0; I < 100; ++I) {
        AppendShort(DeepObjects, "TA");
        AppendShort(DeepObjects, "");
        DeepObjects.push_back(0);
    }
    for (int I = 0; I < 100; ++I) DeepObjects.push_back(0);
    // The count claims 0xFFFFFFFF bytes where only a few follow. It must be compared with what is
    // left before anything is read or allocated. Offset 16 is just past the type byte at 11 and
    // the four count bytes.
    Bytes HugeString = OneProperty(Bin({12, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}));
    // Here the count is in two-byte units, so doubling 0x7FFFFFFF would overflow a signed 32-bit
    // size. The fault must still be reported as truncation.
    Bytes HugeWide = OneProperty(Bin({18, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}));

    const std::pair<Bytes, const char*> Cases[] = {
        {Signature, "Invalid form stream: wrong signature, not TPF0 (at offset 0)"},
        {Extra, "Invalid form stream: 1 bytes of extra data after the object (at offset 291)"},
        {OneProperty(Bin({0x30})), "Invalid form stream: unknown value type 48 (at offset 11)"},
        {OneProperty(Bin({14, 0})),
         "Invalid form stream: collection values are not supported (at offset 11)"},
        {OneProperty(Bin({0})),
         "Invalid form stream: null value where a property value was expected (at offset 11)"},
        {OneProperty(Bin({7, 0})), "Invalid form stream: empty identifier (at offset 13)"},
        {DeepList, "Invalid form stream: values nested too deeply (at offset 42)"},
        {DeepObjects, "Invalid form stream: objects nested too deeply (at offset 164)"},
        {HugeString, "Invalid form stream: truncated while reading a string (at offset 16)"},
        {HugeWide, "Invalid form stream: truncated while reading a wide string (at offset 16)"},
    };
    // The lambda below names Stream in an init capture because a structured binding cannot be
    // captured directly before C++20.
    for (const auto& [Stream, Message] : Cases)
        EXPECT_EQ(ErrorOf([&Stream = Stream] { ReadFormStream(Stream.data(), Stream.size()); }), Message);
    // Ties the offset 291 in the extra-data case to the size of the demo's stream. When the demo
    // form changes, both numbers have to change with it.
    ASSERT_EQ(Good.size(), 291u);
}

TEST(WriteFormStream, RefusesWhatTheFormatCannotHold) {
    TStreamObject Object;
    Object.ClassName = "TA";
    Object.Properties.push_back({std::string(256, 'n'), Int(1)});
    EXPECT_NE(ErrorOf([&] { WriteFormStream(Object); }).find("property name longer than 255 bytes"),
              std::string::npos);
    // An empty name is written as a lone 0, the byte that ends the property list, so the reader
    // would stop there and take the value for something else.
    Object.Properties = {{"", Int(1)}};
    EXPECT_NE(ErrorOf([&] { WriteFormStream(Object); }).find("empty property name"), std::string::npos);
    // Clearing the properties leaves the class name as the only fault. 240 is below the 255
    // allowed for a property name, so class names have a tighter limit.
    Object.Properties.clear();
    Object.ClassName = std::string(240, 'T');  // its length byte would read as flags
    EXPECT_NE(ErrorOf([&] { WriteFormStream(Object); }).find("invalid class name length"), std::string::npos);
}

TEST(FormatFormText, RefusesWhatWouldReadBackDifferently) {
    // Builds an object that is valid by default, so that each call varies one thing: the value,
    // the property name or the flags.
    auto Error = [](const TStreamValue& Value, std::string Name = "P", std::uint8_t Flags = 0) {
        TStreamObject Object;
        Object.ClassName = "TA";
        Object.Flags = Flags;
        Object.Properties.push_back({std::move(Name), Value});
        return ErrorOf([&] { FormatFormText(Object); });
    };
    TStreamValue Ident;
    Ident.Kind = K::Identifier;
    // The lower-case spelling shows that keywords are matched without regard to case; written out,
    // this identifier would come back as a boolean.
    Ident.Text = "true";
    EXPECT_EQ(Error(Ident), "Cannot write form text: the identifier true would read as a keyword");
    Ident.Text = "5x";
    EXPECT_EQ(Error(Ident), "Cannot write form text: the identifier \"5x\" is not an identifier");
    // Dots are allowed between the parts of an identifier. The expected text is what ErrorOf
    // returns when nothing was thrown.
    Ident.Text = "a.b";
    EXPECT_EQ(Error(Ident), "(no exception)");
    EXPECT_EQ(Error(Int(1), "a b"), "Cannot write form text: the property name \"a b\" is not an identifier");
    // The text form gives an object one leading word, object, inherited or inline, so it has no
    // way to show both flags at once.
    EXPECT_EQ(Error(Int(1), "P", ffInherited | ffInline),
              "Cannot write form text: object flags 5 have no text form");
    EXPECT_EQ(Error(Float(std::numeric_limits<long double>::quiet_NaN())),
              "Cannot write form text: the number is not finite");
    TStreamValue Set;
    Set.Kind = K::Set;
    // The first element is valid, so the check has to go on past it and name the one at fault.
    Set.Elements = {"ok", "not ok"};
    EXPECT_EQ(Error(Set), "Cannot write form text: the set element \"not ok\" is not an identifier");
}

// An unclosed object or list is reported at the line that opened it, and for nested objects at the
// innermost one. Other faults give the line of the offending token, as with the 5 on the line
// after a plus. The quoted remainder runs to the end of that line, so "b]" and not just "b".
TEST(ParseFormText, FaultsGiveTheLineNumber) {
    // Some limits in the table: #55296 is 0xD800, a surrogate and so no character of its own;
    // 1e-5000 is too small even for the extended format and must not quietly become 0; and the
    // twenty nines exceed a 64-bit integer.
    const std::pair<const char*, const char*> Cases[] = {
        {"object A: TA\n  Left 5\nend\n", "Form text line 2: expected '=' after Left, found \"5\""},
        {"object A: TA\n  Caption = 'abc\nend\n", "Form text line 2: unterminated string"},
        {"object A: TA\n  Left = 5\n", "Form text line 1: missing 'end' of object A"},
        {"object A: TA\n  object B: TB\n  Left = 5\n", "Form text line 2: missing 'end' of object B"},
        {"object A: TA\nend\nend\n", "Form text line 3: text after the final 'end'"},
        {"object A: TA\n\n  W = 12ab\nend\n", "Form text line 3: invalid number, found \"ab\""},
        {"object A: TA\n  S = 'a' +\n  5\nend\n",
         "Form text line 3: expected a string after '+', found \"5\""},
        {"object A: TA\n  I = <\n item\n end>\nend\n",
         "Form text line 2: collection values are not supported"},
        {"object A: TA\n  S = #55296\nend\n", "Form text line 2: invalid character code"},
        {"objekt A: TA\nend\n", "Form text line 1: expected 'object', found \"objekt\""},
        {"object A: TA\n  S = [a b]\nend\n",
         "Form text line 2: expected ',' between set elements, found \"b]\""},
        {"object A: TA\n  D = {0G}\nend\n",
         "Form text line 2: expected a pair of hex digits or '}' in binary data, found \"0G}\""},
        {"object A: TA\n  V = = 3\nend\n", "Form text line 2: expected a value, found \"= 3\""},
        {"object A: TA\n  L = (1 2\nend\n", "Form text line 2: missing ')' of the list opened here"},
        {"object A: TA\n  F = 1e-5000\nend\n", "Form text line 2: number out of range 1e-5000"},
        {"object A: TA\n  N = 99999999999999999999\nend\n",
         "Form text line 2: number out of range 99999999999999999999"},
        {"", "Form text line 1: expected 'object', found the end of the text"},
    };
    for (const auto& [Text, Message] : Cases)
        EXPECT_EQ(ErrorOf([&Text = Text] { ParseFormText(Text); }), Message) << Text;
}

}  // namespace
