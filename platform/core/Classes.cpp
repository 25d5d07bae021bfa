// Component ownership, published-table look-up and the conversions from form-stream values to
// the types of published properties. Backend-independent.
#include "platform/Classes.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/Graphics.h"

// ---------------------------------------------------------------------------------------------
// Ownership

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {
    // Children are appended, so the list keeps creation order, which the destructor relies on when
    // it works from the back. With a null owner the component is listed nowhere, and whoever
    // created it has to delete it.
    if (FOwner) FOwner->FComponents.push_back(this);
}

// Owned components go first, while this object's list still exists; only then does the component
// take itself out of its own owner's list.
TComponent::~TComponent() {
    // Newest first; each is unhooked before it is deleted, so its own destructor does not
    // search our list, and a component that deletes a sibling on the way out is still safe.
    while (!FComponents.empty()) {
        // The back is read afresh on each pass and no iterator is kept, because the delete below
        // may shorten the list. With A, B and C owned, C is popped first; if its destructor
        // deletes A, A still knows its owner and erases itself, so the next pass finds B.
        TComponent* Component = FComponents.back();
        FComponents.pop_back();
        Component->FOwner = nullptr;
        delete Component;
    }
    // True only for a component deleted directly while its owner lives on. One deleted by its
    // owner's loop arrives here with a null FOwner and skips the search.
    if (FOwner) {
        auto& List = FOwner->FComponents;
        // The search runs from the back, so a recently added component is found soonest.
        const auto It = std::find(List.rbegin(), List.rend(), this);
        // A reverse iterator's base() points one element past the one it denotes, so it is
        // advanced before converting. In A, B, C with It at B, It.base() is C, while
        // std::next(It).base() is B, the element to erase.
        if (It != List.rend()) List.erase(std::next(It).base());
    }
}

// ---------------------------------------------------------------------------------------------
// Published tables

const TPublishedEntry* TPublished::Find(std::string_view Name, const TPublished** Owner) const {
    // Goes from the derived class's table up through its parents and stops at the first match, so
    // a derived entry hides one of the same name in a base.
    for (const TPublished* Table = this; Table; Table = Table->FParent) {
        for (const TPublishedEntry& Entry : Table->FEntries) {
            if (SameText(Entry.Name, Name)) {
                // Tells the caller which level supplied the entry; ApplyFormObject decides from
                // this whether to assign at once or later.
                if (Owner) *Owner = Table;
                return &Entry;
            }
        }
    }
    // Cleared on failure too, so the caller never keeps a table from an earlier search.
    if (Owner) *Owner = nullptr;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Value conversions

namespace {

// The value is 64 bits wide so that constants and stream integers pass through the same range
// checks in the 32-bit conversions.
struct TNamedConstant {
    const char* Name;
    long long Value;
};

// Names that a form file may use for integer properties: colours (the system colours carry
// their system colour index in the low byte and 0xFF in the top byte) and font character sets.
constexpr TNamedConstant NamedConstants[] = {
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", static_cast<TColor>(0xFF000000u)},
    {"clBackground", static_cast<TColor>(0xFF000001u)},
    {"clActiveCaption", static_cast<TColor>(0xFF000002u)},
    {"clInactiveCaption", static_cast<TColor>(0xFF000003u)},
    {"clMenu", static_cast<TColor>(0xFF000004u)},
    {"clWindow", static_cast<TColor>(0xFF000005u)},
    {"clWindowFrame", static_cast<TColor>(0xFF000006u)},
    {"clMenuText", static_cast<TColor>(0xFF000007u)},
    {"clWindowText", clWindowText},
    {"clCaptionText", static_cast<TColor>(0xFF000009u)},
    {"clActiveBorder", static_cast<TColor>(0xFF00000Au)},
    {"clInactiveBorder", static_cast<TColor>(0xFF00000Bu)},
    {"clAppWorkSpace", static_cast<TColor>(0xFF00000Cu)},
    {"clHighlight", static_cast<TColor>(0xFF00000Du)},
    {"clHighlightText", static_cast<TColor>(0xFF00000Eu)},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", static_cast<TColor>(0xFF000010u)},
    {"clGrayText", static_cast<TColor>(0xFF000011u)},
    {"clBtnText", static_cast<TColor>(0xFF000012u)},
    {"clInactiveCaptionText", static_cast<TColor>(0xFF000013u)},
    {"clBtnHighlight", static_cast<TColor>(0xFF000014u)},
    {"cl3DDkShadow", static_cast<TColor>(0xFF000015u)},
    {"cl3DLight", static_cast<TColor>(0xFF000016u)},
    {"clInfoText", static_cast<TColor>(0xFF000017u)},
    {"clInfoBk", static_cast<TColor>(0xFF000018u)},
    {"ANSI_CHARSET", 0},
    {"DEFAULT_CHARSET", 1},
    {"SYMBOL_CHARSET", 2},
    {"SHIFTJIS_CHARSET", 128},
    {"HANGEUL_CHARSET", 129},
    {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},
    {"TURKISH_CHARSET", 162},
    {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},
    {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},
    {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
};

// There is no default case, so the compiler can warn when a new kind is left out; the last return
// covers a value outside the enumeration.
const char* KindName(TStreamValue::TKind Kind) {
    switch (Kind) {
        case TStreamValue::TKind::Integer:
            return "an integer";
        case TStreamValue::TKind::Float:
            return "a floating-point number";
        case TStreamValue::TKind::String:
            return "a string";
        case TStreamValue::TKind::Identifier:
            return "an identifier";
        case TStreamValue::TKind::Boolean:
            return "a boolean";
        case TStreamValue::TKind::Set:
            return "a set";
        case TStreamValue::TKind::Nil:
            return "nil";
        case TStreamValue::TKind::List:
            return "a list";
        case TStreamValue::TKind::Binary:
            return "binary data";
    }
    return "an unknown value";
}

// An identifier is quoted as well as its kind: clRed given to a string property ends in "expected
// a string, got an identifier clRed". Being noreturn, it lets functions with a result end in this
// call without a return.
[[noreturn]] void Misfit(const TStreamValue& Value, std::string_view Property, const char* Expected) {
    std::string Got = KindName(Value.Kind);
    if (Value.Kind == TStreamValue::TKind::Identifier) Got += " " + Value.Text;
    throw Exception("Invalid value for property " + std::string(Property) + ": expected " + Expected +
                    ", got " + Got);
}

// Quotes the full 64-bit integer as it was before narrowing, so 4294967296 appears as itself and
// not as 0.
[[noreturn]] void OutOfRange(const TStreamValue& Value, std::string_view Property) {
    throw Exception("Invalid value for property " + std::string(Property) + ": " +
                    std::to_string(Value.Integer) + " is out of range");
}

// An integer value or a named constant, as a 64-bit number.
long long IntegerOf(const TStreamValue& Value, std::string_view Property) {
    if (Value.Kind == TStreamValue::TKind::Integer) return Value.Integer;
    if (Value.Kind == TStreamValue::TKind::Identifier) {
        for (const TNamedConstant& Constant : NamedConstants)
            if (SameText(Constant.Name, Value.Text)) return Constant.Value;
        // An identifier is an acceptable kind here, so an unlisted one gets its own message naming
        // it instead of a complaint about the kind.
        throw Exception("Invalid value for property " + std::string(Property) + ": unknown identifier " +
                        Value.Text);
    }
    Misfit(Value, Property, "an integer");
}

// Whole numbers are accepted for floating-point properties, but named constants are not. The
// result stays long double so that callers can test the range before they narrow it.
long double FloatOf(const TStreamValue& Value, std::string_view Property) {
    if (Value.Kind == TStreamValue::TKind::Float) return Value.Float;
    if (Value.Kind == TStreamValue::TKind::Integer) return static_cast<long double>(Value.Integer);
    Misfit(Value, Property, "a number");
}

}  // namespace

// Result is written only on success, as in the other overloads, since Misfit throws. Integers are
// refused, even 0 and 1.
void StreamValueTo(const TStreamValue& Value, bool& Result, std::string_view Property) {
    if (Value.Kind == TStreamValue::TKind::Boolean) {
        Result = Value.Boolean;
        return;
    }
    // A binary stream always holds True and False as their own value types; a hand-made one
    // may spell them as identifiers.
    if (Value.Kind == TStreamValue::TKind::Identifier) {
        if (SameText(Value.Text, "True")) {
            Result = true;
            return;
        }
        if (SameText(Value.Text, "False")) {
            Result = false;
            return;
        }
    }
    Misfit(Value, Property, "True or False");
}

// 32-bit properties also take the unsigned spelling of a negative value ($FF00000F for a
// system colour), since colours are written either way.
void StreamValueTo(const TStreamValue& Value, int& Result, std::string_view Property) {
    const long long Number = IntegerOf(Value, Property);
    // Accepts -2147483648 to 4294967295, the signed and unsigned 32-bit ranges joined together.
    if (Number < INT_MIN || Number > static_cast<long long>(UINT_MAX)) OutOfRange(Value, Property);
    // Going through uint32_t keeps the low 32 bits, so both spellings meet: $FF00000F is
    // 4278190095 and becomes -16777201, the same result as a stored -16777201.
    Result = static_cast<int>(static_cast<std::uint32_t>(Number));
}

void StreamValueTo(const TStreamValue& Value, unsigned& Result, std::string_view Property) {
    const long long Number = IntegerOf(Value, Property);
    if (Number < INT_MIN || Number > static_cast<long long>(UINT_MAX)) OutOfRange(Value, Property);
    // The same joined range, read the other way: -1 is stored as 4294967295.
    Result = static_cast<std::uint32_t>(Number);
}

void StreamValueTo(const TStreamValue& Value, float& Result, std::string_view Property) {
    const long double Number = FloatOf(Value, Property);
    // Infinities and NaN pass through, as float can hold them. A finite value beyond FLT_MAX, such
    // as 1e39, must be stopped before the cast, whose result would be undefined. Lost precision is
    // accepted: 0.1 is simply rounded.
    if (std::isfinite(Number) && std::fabs(Number) > FLT_MAX)
        throw Exception("Invalid value for property " + std::string(Property) +
                        ": too large for single precision");
    Result = static_cast<float>(Number);
}

void StreamValueTo(const TStreamValue& Value, double& Result, std::string_view Property) {
    const long double Number = FloatOf(Value, Property);
    // This can only trigger where long double has a wider range than double; where the two share a
    // format, no finite value exceeds DBL_MAX.
    if (std::isfinite(Number) && std::fabs(Number) > DBL_MAX)
        throw Exception("Invalid value for property " + std::string(Property) +
                        ": too large for double precision");
    Result = static_cast<double>(Number);
}

void StreamValueTo(const TStreamValue& Value, AnsiString& Result, std::string_view Property) {
    // Only a real string will do; numbers and identifiers are not turned into text.
    if (Value.Kind != TStreamValue::TKind::String) Misfit(Value, Property, "a string");
    Result = AnsiString(Value.Text);
}

void StreamValueTo(const TStreamValue& Value, std::vector<std::string>& Result, std::string_view Property) {
    // The element names replace the old contents as they stand, with no look-up of their meaning,
    // so an empty set clears the property.
    if (Value.Kind != TStreamValue::TKind::Set) Misfit(Value, Property, "a set");
    Result = Value.Elements;
}
