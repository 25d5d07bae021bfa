// Component ownership, published-table look-up and the stream value conversions.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace {

// Records its own destruction, in order, into a shared log.
class TLogged : public TComponent {
public:
    // The log is borrowed, not owned, and is written to in the destructor, so it must outlive the
    // component. The tests declare it before any component for that reason.
    TLogged(TComponent* AOwner, std::string Tag, std::vector<std::string>* Log)
        : TComponent(AOwner), FTag(std::move(Tag)), FLog(Log) {}
    ~TLogged() override { FLog->push_back(FTag); }

private:
    std::string FTag;
    std::vector<std::string>* FLog;
};

TEST(TComponent, OwnerDestroysItsComponentsNewestFirst) {
    std::vector<std::string> Log;
    auto* Owner = new TLogged(nullptr, "owner", &Log);
    auto* First = new TLogged(Owner, "first", &Log);
    // The pointer is dropped because the owner deletes the component; a delete here would take it
    // out of the owner first.
    new TLogged(Owner, "second", &Log);
    new TLogged(First, "grandchild", &Log);
    // Two, not three: the grandchild is owned by First and counts there.
    ASSERT_EQ(Owner->ComponentCount(), 2);
    EXPECT_EQ(Owner->Components(0), First);
    EXPECT_EQ(First->GetOwner(), Owner);
    delete Owner;
    // The owner's own destructor body runs first, then its components, newest first; each
    // component's body runs before the components it owns in turn.
    EXPECT_EQ(Log, (std::vector<std::string>{"owner", "second", "first", "grandchild"}));
}

TEST(TComponent, DeletingAComponentRemovesItFromItsOwner) {
    std::vector<std::string> Log;
    // Declared after Log, so it is destroyed first and its destructor still has a log to write to.
    TLogged Owner(nullptr, "owner", &Log);
    auto* A = new TLogged(&Owner, "a", &Log);
    auto* B = new TLogged(&Owner, "b", &Log);
    auto* C = new TLogged(&Owner, "c", &Log);
    // Removing the middle one shows that the gap closes and the order stays: c moves from index 2
    // to index 1.
    delete B;
    ASSERT_EQ(Owner.ComponentCount(), 2);
    EXPECT_EQ(Owner.Components(0), A);
    EXPECT_EQ(Owner.Components(1), C);
    // Index 2 was valid before the delete and now lies past the end.
    EXPECT_THROW(Owner.Components(2), std::out_of_range);
    delete A;
    delete C;
    EXPECT_EQ(Owner.ComponentCount(), 0);
    // The owner's tag is absent because the owner is still alive at this point.
    EXPECT_EQ(Log, (std::vector<std::string>{"b", "a", "c"}));
}

// A component that deletes a sibling while it is being destroyed by the owner.
class TSiblingKiller : public TComponent {
public:
    // Takes the address of the caller's pointer, so the victim is read when the destructor runs,
    // and the caller can see afterwards that it was set to null.
    TSiblingKiller(TComponent* AOwner, TComponent** Victim) : TComponent(AOwner), FVictim(Victim) {}
    ~TSiblingKiller() override {
        delete *FVictim;
        *FVictim = nullptr;
    }

private:
    TComponent** FVictim;
};

TEST(TComponent, ComponentDeletingASiblingDuringOwnerDestruction) {
    std::vector<std::string> Log;
    auto* Owner = new TComponent(nullptr);
    TComponent* Victim = new TLogged(Owner, "victim", &Log);
    // Must be created after the victim. Components go newest first, so this one is destroyed while
    // its sibling still exists; in the reverse order the destructor would delete a component that
    // is already gone.
    new TSiblingKiller(Owner, &Victim);
    delete Owner;  // would be a double delete if the owner kept a stale pointer
    // One entry means one destruction, by the sibling and not again by the owner.
    EXPECT_EQ(Log, (std::vector<std::string>{"victim"}));
    EXPECT_EQ(Victim, nullptr);
}

TEST(TPublished, FindIgnoresCaseAndSearchesParents) {
    // Entries with just a name are enough for the look-up. Shadow repeats Left in capitals, so the
    // spelling of the result tells which of the two was found.
    TPublishedEntry A;
    A.Name = "Caption";
    TPublishedEntry B;
    B.Name = "Left";
    TPublishedEntry Shadow;
    Shadow.Name = "LEFT";
    TPublishedEntry C;
    C.Name = "KolorTla";
    const TPublished Base("TBase", nullptr, {A, B});
    // The base table is passed by address and is searched through this one, so it has to be
    // declared first and live as long.
    const TPublished Derived("TDerived", &Base, {C, Shadow});

    // Receives the table in which the entry was found, which need not be the one the search began
    // at. The argument may be left out, as some calls below do.
    const TPublished* Owner = nullptr;
    const TPublishedEntry* Found = Derived.Find("caption", &Owner);
    ASSERT_NE(Found, nullptr);
    EXPECT_STREQ(Found->Name, "Caption");
    EXPECT_EQ(Owner, &Base);

    Found = Derived.Find("KOLORTLA", &Owner);
    ASSERT_NE(Found, nullptr);
    EXPECT_STREQ(Found->Name, "KolorTla");
    EXPECT_EQ(Owner, &Derived);

    // The most derived level wins.
    Found = Derived.Find("left", &Owner);
    ASSERT_NE(Found, nullptr);
    EXPECT_STREQ(Found->Name, "LEFT");
    EXPECT_EQ(Owner, &Derived);
    EXPECT_STREQ(Base.Find("left")->Name, "Left");

    // One letter too many and, below, one too few: the whole name has to match, not a prefix.
    EXPECT_EQ(Derived.Find("Caption2", &Owner), nullptr);
    // Owner still held the derived table from the last hit, so a failed search resets it.
    EXPECT_EQ(Owner, nullptr);
    EXPECT_EQ(Derived.Find("Captio"), nullptr);
    EXPECT_EQ(Base.Find("KolorTla"), nullptr);  // parents never look down
}

// A stream value of that kind, with the member that holds a value of the kind set.
template <auto Member, typename T>
TStreamValue ValueOf(TStreamValue::TKind Kind, T Held) {
    // The member to fill is a template argument, so kind and member are chosen together in the
    // helpers below. An identifier and a string both keep their characters in Text and differ in
    // Kind alone.
    TStreamValue Value;
    Value.Kind = Kind;
    Value.*Member = std::move(Held);
    return Value;
}
TStreamValue Int(long long V) {
    return ValueOf<&TStreamValue::Integer>(TStreamValue::TKind::Integer, V);
}
TStreamValue Ident(std::string Text) {
    return ValueOf<&TStreamValue::Text>(TStreamValue::TKind::Identifier, Text);
}
TStreamValue Float(long double F) {
    return ValueOf<&TStreamValue::Float>(TStreamValue::TKind::Float, F);
}
TStreamValue Str(std::string Text) {
    return ValueOf<&TStreamValue::Text>(TStreamValue::TKind::String, Text);
}

TEST(StreamValueTo, IntegersAndNamedConstants) {
    // The fourth case is 4278190095, above INT_MAX, yet it is accepted because it fits 32 unsigned
    // bits; the same bits read as an int are -16777201, the value of clBtnFace. Names of constants
    // match in any case, as clwindowtext shows.
    const std::pair<TStreamValue, int> Cases[] = {
        {Int(193), 193},
        {Int(-11), -11},
        {Int(INT_MIN), INT_MIN},
        {Int(0xFF00000Fll), clBtnFace},  // unsigned spelling of a system colour
        {Ident("clBtnFace"), clBtnFace},
        {Ident("clwindowtext"), clWindowText},
        {Ident("clRed"), clRed},
        {Ident("clWhite"), clWhite},
        {Ident("clWindow"), static_cast<int>(0xFF000005u)},
        {Ident("DEFAULT_CHARSET"), 1},
        {Ident("EASTEUROPE_CHARSET"), 238},
    };
    for (const auto& [Value, Expected] : Cases) {
        // A start value that no case expects, so a conversion that leaves the target alone fails.
        int Result = 12345;
        StreamValueTo(Value, Result, "P");
        EXPECT_EQ(Result, Expected) << Value.Text << Value.Integer;
    }
    // The same constant into an unsigned target keeps its bits and comes out positive.
    unsigned U = 0;
    StreamValueTo(Ident("clBtnFace"), U, "P");
    EXPECT_EQ(U, 0xFF00000Fu);
}

TEST(StreamValueTo, BooleansFloatsStringsSets) {
    bool B = false;
    TStreamValue True;
    True.Kind = TStreamValue::TKind::Boolean;
    True.Boolean = true;
    StreamValueTo(True, B, "P");
    EXPECT_TRUE(B);
    // An identifier is accepted as a boolean too, in any case. B is true before this call, so the
    // change to false is visible.
    StreamValueTo(Ident("false"), B, "P");
    EXPECT_FALSE(B);
    StreamValueTo(Ident("True"), B, "P");
    EXPECT_TRUE(B);

    float F = 0;
    StreamValueTo(Float(0.3L), F, "P");
    // An exact comparison works because narrowing the long double gives the same float as the
    // literal 0.3f.
    EXPECT_EQ(F, 0.3f);
    // A whole number is accepted where a fraction could stand, so a stream may write 4 for a float
    // property.
    StreamValueTo(Int(-7), F, "P");
    EXPECT_EQ(F, -7.0f);
    double D = 0;
    // Far beyond the range of a float, but fine for a double; the limit depends on the target's
    // type.
    StreamValueTo(Float(1.5e300L), D, "P");
    EXPECT_EQ(D, 1.5e300);

    AnsiString S;
    StreamValueTo(Str("MS Sans Serif"), S, "P");
    EXPECT_EQ(S, "MS Sans Serif");

    TStreamValue Set;
    Set.Kind = TStreamValue::TKind::Set;
    // The set replaces what the target held, so "stale" must be gone and not come first.
    Set.Elements = {"fsBold", "fsItalic"};
    std::vector<std::string> Elements{"stale"};
    StreamValueTo(Set, Elements, "Font.Style");
    EXPECT_EQ(Elements, (std::vector<std::string>{"fsBold", "fsItalic"}));
    // An empty set is a value as well and clears the target, which still holds two elements here.
    Set.Elements.clear();
    StreamValueTo(Set, Elements, "Font.Style");
    EXPECT_TRUE(Elements.empty());
}

// Each misfit names the property and says what was wrong.
TEST(StreamValueTo, MisfitsThrowNamingTheProperty) {
    // Returns the message of the exception, or a text that no case expects when nothing was
    // thrown, so a missing fault fails the comparison. An exception of another type passes through
    // and fails the test.
    auto Message = [](auto&& Call) -> std::string {
        try {
            Call();
        } catch (const Exception& E) {
            return E.Message.str();
        }
        return "(no exception)";
    };
    int I = 0;
    bool B = false;
    float F = 0;
    AnsiString S;
    std::vector<std::string> V;
    EXPECT_EQ(Message([&] { StreamValueTo(Str("abc"), I, "Left"); }),
              "Invalid value for property Left: expected an integer, got a string");
    EXPECT_EQ(Message([&] { StreamValueTo(Ident("clNoSuchColour"), I, "Color"); }),
              "Invalid value for property Color: unknown identifier clNoSuchColour");
    // The first value that no longer fits 32 unsigned bits. The next case is one below INT_MIN,
    // computed as long long so that the subtraction itself does not overflow.
    EXPECT_EQ(Message([&] { StreamValueTo(Int(0x100000000ll), I, "Width"); }),
              "Invalid value for property Width: 4294967296 is out of range");
    EXPECT_EQ(Message([&] { StreamValueTo(Int(INT_MIN - 1ll), I, "Width"); }),
              "Invalid value for property Width: -2147483649 is out of range");
    // The number 1 does not count as True, and of the identifiers Maybe is refused, where true and
    // false were accepted above.
    EXPECT_EQ(Message([&] { StreamValueTo(Int(1), B, "KeyPreview"); }),
              "Invalid value for property KeyPreview: expected True or False, got an integer");
    EXPECT_EQ(Message([&] { StreamValueTo(Ident("Maybe"), B, "KeyPreview"); }),
              "Invalid value for property KeyPreview: expected True or False, got an identifier Maybe");
    // Single precision ends near 3.4e38, so the value is refused instead of becoming infinity.
    EXPECT_EQ(Message([&] { StreamValueTo(Float(1e300L), F, "Mgla"); }),
              "Invalid value for property Mgla: too large for single precision");
    EXPECT_EQ(Message([&] { StreamValueTo(Ident("x"), F, "Mgla"); }),
              "Invalid value for property Mgla: expected a number, got an identifier x");
    EXPECT_EQ(Message([&] { StreamValueTo(Int(5), S, "Caption"); }),
              "Invalid value for property Caption: expected a string, got an integer");
    // A single string is not taken for a set of one element.
    EXPECT_EQ(Message([&] { StreamValueTo(Str("fsBold"), V, "Font.Style"); }),
              "Invalid value for property Font.Style: expected a set, got a string");
}

}  // namespace
