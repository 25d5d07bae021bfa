// The text form file ("object Form1: TForm1" ... "end"): the parser and the formatter.
#include "core/FormText.h"

#include <charconv>
#include <cmath>
#include <limits>
#if defined(__MINGW32__)
#include <algorithm>
#include <locale>
#include <sstream>
#include <string>
#endif

#include "platform/SysUtils.h"

namespace {

// One depth count covers objects and values together: ParseObject hands Depth + 1 to its children
// and to its property values, and ParseValue to its list items. Deeply nested text therefore ends
// in an Exception before the recursion can exhaust the stack.
constexpr int MaxDepth = MaxFormNesting;

using TKind = TStreamValue::TKind;

// ---------------------------------------------------------------------------------------------
// Text parser

bool IsIdentStart(char C) {
    // Plain ASCII ranges, so the locale has no say. The '\0' that Peek gives at the end of the
    // text is in no character class, which is what stops the scanning loops there.
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
}
bool IsIdentChar(char C) {
    return IsIdentStart(C) || (C >= '0' && C <= '9');
}
bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}
// -1 marks anything that is not a hex digit, the end of the text included; callers test the sign
// before using the value.
int HexDigit(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return -1;
}

// A decimal number as a long double, correctly rounded, as std::from_chars reads it: the whole
// range [First, Last) or an error; out of range for values beyond the largest and for non-zero
// values below the normal range.
std::from_chars_result ReadLongDouble(const char* First, const char* Last, long double& Value) {
#if defined(__MINGW32__)
    // MinGW's std::from_chars for long double rounds to double precision; its streams read all
    // 64 bits of the mantissa (through the C library's strtold), in the classic locale.
    std::istringstream In(std::string(First, Last));
    // A stream starts with the global locale, which might expect a decimal comma.
    In.imbue(std::locale::classic());
    long double Read = 0;
    In >> Read;
    // Only the digits before the exponent tell whether the number is zero: "0e5" is a true zero,
    // while "1e-5000" has a non-zero digit and is reported as out of range even if it was read as
    // 0.
    const char* Exponent = std::find_if(First, Last, [](char C) { return C == 'e' || C == 'E'; });
    const bool NonZero = std::any_of(First, Exponent, [](char C) { return C >= '1' && C <= '9'; });
    const bool Whole = !In.bad() && In.rdbuf()->in_avail() == 0;
    if (!Whole) return {First, std::errc::invalid_argument};
    if (In.fail() || (NonZero && std::fabs(Read) < std::numeric_limits<long double>::min()))
        return {First, std::errc::result_out_of_range};
    // Value is set on success only, as std::from_chars does it.
    Value = Read;
    return {Last, std::errc()};
#else
    return std::from_chars(First, Last, Value);
#endif
}

// A recursive-descent parser with a single cursor, FPos, and the line it stands on, FLine. Both
// move forward except where a method looks ahead and puts them back together. The parser views the
// text without copying it, so the text must outlive it, and one instance parses one text.
class TTextParser {
public:
    explicit TTextParser(std::string_view Text) : FText(Text) {}

    // Exactly one root object is accepted, with white space around it. Empty text fails in
    // ParseObject, which finds no keyword.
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

    // The message names the line FLine holds at this moment, so a caller that wants to blame an
    // earlier line sets FLine back first.
    [[noreturn]] void Fail(const std::string& What) const {
        throw Exception("Form text line " + std::to_string(FLine) + ": " + What);
    }
    bool AtEnd() const { return FPos >= FText.size(); }
    // Looking past the end gives '\0', so callers need no bounds check of their own. Where the end
    // must be told from a NUL byte in the text, AtEnd is asked instead.
    char Peek(std::size_t Ahead = 0) const {
        return FPos + Ahead < FText.size() ? FText[FPos + Ahead] : '\0';
    }
    // The one place that counts lines. Every other method must stop at a line break rather than
    // step over it, or later messages name the wrong line. Only '\n' counts, so a "\r\n" pair is
    // one line.
    void SkipSpace() {
        while (!AtEnd()) {
            const char C = FText[FPos];
            if (C == '\n') {
                ++FLine;
            } else if (C != ' ' && C != '\t' && C != '\r' && C != '\f' && C != '\v') {
                break;
            }
            ++FPos;
        }
    }
    void Expect(char C, const char* Context) {
        SkipSpace();
        if (Peek() != C) Fail(std::string("expected '") + C + "' " + Context + Found());
        ++FPos;
    }
    // The tail of an error message: at most 20 bytes from the cursor, cut at the line's end.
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
            // A dot belongs to the name only when another part follows. "Font.Name" is read whole;
            // of "Font." only "Font" is taken, and the dot is left for the caller to refuse.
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
        // Looking ahead may cross line breaks, so the line number is saved and restored with the
        // position. The character after the word decides: "object Button1: TButton" opens a child,
        // "Object = 1" is a property that happens to have that name.
        const std::size_t SavePos = FPos;
        const int SaveLine = FLine;
        if (!IsIdentStart(Peek())) return false;
        const std::string Word = ParseName("a keyword");
        SkipSpace();
        const bool Keyword = Peek() != '=' && (SameText(Word, "object") || SameText(Word, "inherited") ||
                                               SameText(Word, "inline"));
        FPos = SavePos;
        FLine = SaveLine;
        return Keyword;
    }

    // Reads the header and then the body up to the matching 'end'. Properties and children may be
    // mixed in the text; they go into two separate lists, each in the order of the text.
    TStreamObject ParseObject(int Depth) {
        if (Depth >= MaxDepth) Fail("objects nested too deeply");
        // Callers have skipped white space already, so this is the line of the object's keyword.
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
        // Whether this is the object's name or its class shows only at the next character: "object
        // Form1: TForm1" has both, "object TForm1" leaves Name empty.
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
            // The flag, not the number, says that a position was given, since 0 can be written
            // too.
            Object.Flags |= ffChildPos;
            Object.ChildPosition = Position.Integer;
            Expect(']', "after the child position");
        }
        for (;;) {
            SkipSpace();
            if (AtEnd()) {
                // The end of the text would say little about which object was left open, so the
                // message points to the line where it began.
                FLine = OpenLine;
                Fail("missing 'end' of object " + (Object.Name.empty() ? Object.ClassName : Object.Name));
            }
            // Must come before the property is read: ParseName would take "object" as a property
            // name and then miss the '='.
            if (AtObjectKeyword()) {
                Object.Children.push_back(ParseObject(Depth + 1));
                continue;
            }
            // The search for '=' may run on to a later line; the message is to name the line of
            // the property.
            const int NameLine = FLine;
            const std::string Name = ParseName("a property name or 'end'");
            SkipSpace();
            // As with the object keywords, a following '=' turns the word into a property name, so
            // a property called End can be read.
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

    // The first character alone chooses the kind of value, except that a sign must be followed by
    // a digit or '$' to start a number. On return the cursor stands directly behind the value.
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
            const std::string Word = ParseName("a value");
            // These words are matched in any case, so "TRUE" gives a Boolean and not an
            // Identifier. FormatValue refuses identifiers spelled like them for this reason.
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
            // The empty set is settled before the loop. Inside it a name must follow each comma,
            // so "[a,]" is refused.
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
            for (;;) {
                // Items are separated by white space alone, without commas: "(1 2 'a')" has three.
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
                const int High = HexDigit(Peek());
                // The two digits of a byte must stand together, while white space may separate the
                // pairs. "48" gives 4 * 16 + 8 = 72; "4 8" is refused.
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
        // ParseValue calls this with the cursor on a quote or '#', so at least one part is read
        // before the last branch can return. 'It''s'#13#10 gives the text It's followed by a
        // carriage return and a line feed.
        std::string Text;
        for (;;) {
            if (Peek() == '\'') {
                ++FPos;
                for (;;) {
                    if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail("unterminated string");
                    if (Peek() == '\'') {
                        // A lone quote closes the part and is stepped over after the loop. Of a
                        // doubled quote the first is skipped here and the second is appended below
                        // like any other character.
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
                    // The limit in the condition stops the loop at the first value that is too
                    // large, so a long run of digits cannot wrap round to a valid code. The check
                    // after both loops then refuses it.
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
                // Surrogates are no characters of their own, so a character beyond 0xFFFF is
                // written as one code: #$1F600 or #128512, not as two halves.
                if (Code > 0x10FFFF || (Code >= 0xD800 && Code < 0xE000)) Fail("invalid character code");
                AppendUtf8(Text, static_cast<std::uint32_t>(Code));
            } else {
                // A '+' continues the string with the next quoted part, possibly on a new line.
                const std::size_t SavePos = FPos;
                const int SaveLine = FLine;
                SkipSpace();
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

    // ParseObject also calls this for a child position, where nothing guarantees a digit at the
    // cursor; an empty number is then refused by the conversion. The sign is read here because the
    // hex branch must apply it itself.
    TStreamValue ParseNumber() {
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
                // Leading zeros count as well. Sixteen digits of four bits fill the 64 bits
                // exactly, so the multiplication below cannot lose any.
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
            // A point or an exponent is taken only with a digit behind it. For "1." or "2e" the
            // rest stays at the cursor, and the check at the end of the method refuses it.
            if (Peek() == '.' && IsDigit(Peek(1))) {
                Float = true;
                ++FPos;
                while (IsDigit(Peek())) ++FPos;
            }
            if ((Peek() == 'e' || Peek() == 'E') &&
                (IsDigit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && IsDigit(Peek(2))))) {
                Float = true;
                FPos += 2;
                while (IsDigit(Peek())) ++FPos;
            }
            const char* First = FText.data() + Start;
            const char* Last = FText.data() + FPos;
            // std::from_chars accepts a leading '-' but not a '+'. The messages below still quote
            // the number from Start, sign included.
            if (*First == '+') ++First;
            std::from_chars_result Result{};
            if (Float) {
                Value.Kind = TKind::Float;
                Result = ReadLongDouble(First, Last, Value.Float);
            } else {
                // Unlike a hex pattern, a decimal integer must fit with its sign:
                // 9223372036854775808 is out of range, while $8000000000000000 reads as the lowest
                // value.
                Result = std::from_chars(First, Last, Value.Integer);
            }
            // Out of range includes floats below the normal range: the conversion gives no
            // value for those, and no form needs one.
            if (Result.ec == std::errc::result_out_of_range)
                Fail("number out of range " + std::string(FText.substr(Start, FPos - Start)));
            if (Result.ec != std::errc() || Result.ptr != Last)
                Fail("invalid number " + std::string(FText.substr(Start, FPos - Start)));
        }
        // Keeps "12abc" or "1.2.3" from being split into a number and something else; within a
        // list the rest could otherwise pass as the next item.
        if (IsIdentChar(Peek()) || Peek() == '.') Fail("invalid number" + Found());
        return Value;
    }
};

// ---------------------------------------------------------------------------------------------
// Text formatter. What the text cannot spell so that it reads back the same (a name that is no
// identifier, an identifier value True, False or nil, a non-finite number) is refused.

bool IsTextName(const std::string& Name) {
    // Accepts the names ParseName would read whole. Each turn of the loop checks one part, so the
    // test at its top refuses an empty name, "Font." and "A..B" alike.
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

void FormatString(std::string& Out, const std::string& Text) {
    // Without the two quotes nothing at all would be written, and the parser would miss the value.
    if (Text.empty()) {
        Out += "''";
        return;
    }
    // Tells whether a quoted part is open. Control characters stand outside the quotes, since the
    // parser refuses a line break within them: A, line feed, B becomes 'A'#10'B'. A part is closed
    // only before a '#' or at the end, so two quoted parts never touch and read as a doubled
    // quote.
    bool Quoted = false;
    for (char C : Text) {
        // Where char is signed, bytes from 0x80 on are negative and would pass for control
        // characters below.
        const auto Byte = static_cast<unsigned char>(C);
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

// Appends the value without a final line break. Indent is that of the line the value starts on;
// list items and binary data go two columns deeper.
void FormatValue(std::string& Out, const TStreamValue& Value, int Indent) {
    switch (Value.Kind) {
        case TKind::Integer:
            Out += std::to_string(Value.Integer);
            break;
        case TKind::Float: {
            // An infinity or a NaN would be written as a word, which the parser would take for an
            // identifier.
            if (!std::isfinite(Value.Float))
                throw Exception("Cannot write form text: the number is not finite");
            // The shortest text that reads back as the same long double, kept recognisable as a
            // float by a point or an exponent.
            char Buffer[64];
            const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value.Float);
            std::string Text(Buffer, Result.ptr);
            // 3 is written as "3.0", since "3" would come back as an Integer; "1e+20" is
            // recognisable already.
            if (Text.find_first_of(".e") == std::string::npos) Text += ".0";
            Out += Text;
            break;
        }
        case TKind::String:
            FormatString(Out, Value.Text);
            break;
        case TKind::Identifier:
            CheckTextName(Value.Text, "the identifier");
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
            // The line break before each item is the separator the parser needs. No value is
            // written with a leading '+', which after a string would read as its continuation.
            for (const TStreamValue& Item : Value.Items) {
                Out += '\n';
                Out.append(static_cast<std::size_t>(Indent + 2), ' ');
                FormatValue(Out, Item, Indent + 2);
            }
            Out += ')';
            break;
        case TKind::Binary: {
            static const char Hex[] = "0123456789ABCDEF";
            Out += '{';
            for (std::size_t I = 0; I < Value.Text.size(); ++I) {
                // Thirty-two bytes, or 64 digits, to a line. The break falls between bytes, where
                // the parser allows white space.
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

// Writes the properties before the children, whatever their order in a text they were parsed from.
// The object's own flags and names are checked before its first line is written.
void FormatObject(std::string& Out, const TStreamObject& Object, int Indent) {
    const std::string Pad(static_cast<std::size_t>(Indent), ' ');
    // The text has room for one keyword, so inherited and inline exclude each other, and any flag
    // beyond these three would be lost.
    if ((Object.Flags & ~(ffInherited | ffChildPos | ffInline)) ||
        ((Object.Flags & ffInherited) && (Object.Flags & ffInline)))
        throw Exception("Cannot write form text: object flags " + std::to_string(Object.Flags) +
                        " have no text form");
    // A missing name is allowed and leaves the class alone in the header; a missing class name is
    // refused.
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

}  // namespace

inline namespace KadrantInternal {
// The result holds its own copies of names and strings, so Text is needed only during the call.
TStreamObject ParseFormText(std::string_view Text) {
    return TTextParser(Text).ParseRoot();
}

std::string FormatFormText(const TStreamObject& Object) {
    // Text written before a refusal is dropped with this local when the exception leaves, so a
    // caller gets the whole form or none of it.
    std::string Out;
    FormatObject(Out, Object, 0);
    return Out;
}
}  // namespace KadrantInternal
