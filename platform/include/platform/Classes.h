// Component model: objects, owned components, shift states, events, properties and the
// tables of published properties and methods that the form-stream reader binds by name.
// Backend-independent.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/SysUtils.h"

using WORD = std::uint16_t;

class TObject {
public:
    virtual ~TObject() = default;
    // Runs once the most derived constructor has finished (the form creation calls it).
    virtual void AfterConstruction() {}
};

// A component created with an owner is destroyed with it, newest first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* GetOwner() const { return FOwner; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<std::size_t>(Index)); }

    AnsiString Name;

private:
    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
};

enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

class TShiftState {
public:
    constexpr TShiftState() = default;
    constexpr bool Contains(TShiftStateItem Item) const { return (FBits & Bit(Item)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TShiftState& operator<<(TShiftStateItem Item) {
        FBits |= Bit(Item);
        return *this;
    }
    constexpr TShiftState& operator>>(TShiftStateItem Item) {
        FBits &= ~Bit(Item);
        return *this;
    }
    friend constexpr bool operator==(TShiftState, TShiftState) = default;

private:
    static constexpr unsigned Bit(TShiftStateItem Item) { return 1u << static_cast<unsigned>(Item); }
    unsigned FBits = 0;
};

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// Events are closures: an object and one of its methods.
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

template <class C, class... A>
std::function<void(A...)> MethodOf(C* Object, void (C::*Method)(A...)) {
    return [Object, Method](A... Args) { (Object->*Method)(std::forward<A>(Args)...); };
}

namespace detail {
template <class>
struct MemberTraits;
template <class C, class R>
struct MemberTraits<R (C::*)() const> {
    using Class = C;
    using Type = R;
};
template <class C, class R>
struct MemberTraits<R (C::*)()> {
    using Class = C;
    using Type = R;
};
template <class C, class R>
struct MemberTraits<R C::*> {
    using Class = C;
    using Type = R;
};
template <class C, class V>
struct MemberTraits<void (C::*)(V)> {
    using Class = C;
    using Type = std::decay_t<V>;
};
}  // namespace detail

// A read-only property: reading calls Get, a member function without arguments or a data
// member, the property's storage.
//   ReadOnlyProperty<&TForm::GetHandle> Handle{this};
template <auto Get>
class ReadOnlyProperty {
protected:
    using C = typename detail::MemberTraits<decltype(Get)>::Class;
    using T = typename detail::MemberTraits<decltype(Get)>::Type;

public:
    explicit ReadOnlyProperty(C* Self) : FSelf(Self) {}
    ReadOnlyProperty(const ReadOnlyProperty&) = delete;
    ReadOnlyProperty& operator=(const ReadOnlyProperty&) = delete;

    T operator()() const {
        if constexpr (std::is_member_object_pointer_v<decltype(Get)>)
            return FSelf->*Get;
        else
            return (FSelf->*Get)();
    }
    operator T() const { return (*this)(); }

protected:
    C* FSelf;
};

// A property: reading calls Get, assigning calls Set. Each of Get and Set is either a member
// function (getter without arguments, setter with one) or a data member, the property's storage.
//   Property<&TKadrant::GetKolorTla, &TKadrant::SetKolorTla> KolorTla{this};
//   Property<&TKadrant::FTeksturowanie, &TKadrant::FTeksturowanie> Teksturowanie{this};
template <auto Get, auto Set>
class Property : public ReadOnlyProperty<Get> {
    using typename ReadOnlyProperty<Get>::C;
    using typename ReadOnlyProperty<Get>::T;

public:
    explicit Property(C* Self) : ReadOnlyProperty<Get>(Self) {}
    Property(const Property&) = delete;

    Property& operator=(T Value) {
        if constexpr (std::is_member_object_pointer_v<decltype(Set)>)
            this->FSelf->*Set = std::move(Value);
        else
            (this->FSelf->*Set)(std::move(Value));
        return *this;
    }
    Property& operator=(const Property& Other) { return *this = Other(); }
};

// ---------------------------------------------------------------------------------------------
// Published tables. Each form class lists, in one table, the published properties, events and
// methods that its form resource may name; the table of its base class is its parent.
//
//   const TPublished& TForm1::Published() {
//       static const TPublished Table("TForm1", &TKadrant::Published(), {
//           PublishedMethod<&TForm1::FormKeyDown>("FormKeyDown"),
//           PublishedMethod<&TForm1::FormClose>("FormClose"),
//       });
//       return Table;
//   }

// One value of a form stream.
struct TStreamValue {
    enum class TKind { Integer, Float, String, Identifier, Boolean, Set, Nil, List, Binary };
    TKind Kind = TKind::Nil;
    long long Integer = 0;
    long double Float = 0;
    bool Boolean = false;
    std::string Text;                   // String (UTF-8), Identifier, or the bytes of Binary
    std::vector<std::string> Elements;  // Set
    std::vector<TStreamValue> Items;    // List
};

// Conversions used by published properties; each throws an Exception naming the property
// when the value does not fit the property's type. Identifiers name constants (clBtnFace,
// DEFAULT_CHARSET, True, ...).
void StreamValueTo(const TStreamValue& Value, bool& Result, std::string_view Property);
void StreamValueTo(const TStreamValue& Value, int& Result, std::string_view Property);
void StreamValueTo(const TStreamValue& Value, unsigned& Result, std::string_view Property);
void StreamValueTo(const TStreamValue& Value, float& Result, std::string_view Property);
void StreamValueTo(const TStreamValue& Value, double& Result, std::string_view Property);
void StreamValueTo(const TStreamValue& Value, AnsiString& Result, std::string_view Property);
// A set (Font.Style = [fsBold, fsItalic]): its element names in stream order.
void StreamValueTo(const TStreamValue& Value, std::vector<std::string>& Result, std::string_view Property);

struct TPublishedEntry {
    enum class TKind { Property, Event, Method };
    TKind Kind = TKind::Property;
    const char* Name = "";
    // Property: converts the value and assigns it to the instance.
    std::function<void(TObject* Instance, const TStreamValue& Value)> Assign;
    // Event: assigns a handler made by a method entry; false when its signature does not fit.
    std::function<bool(TObject* Instance, const std::any& Handler)> Bind;
    // Method: a handler (a std::function of the method's own signature) bound to the instance.
    std::function<std::any(TObject* Instance)> Handler;
};

class TPublished {
public:
    TPublished(const char* ClassName, const TPublished* Parent, std::vector<TPublishedEntry> Entries)
        : FClassName(ClassName), FParent(Parent), FEntries(std::move(Entries)) {}

    const char* ClassName() const { return FClassName; }
    const TPublished* Parent() const { return FParent; }
    const std::vector<TPublishedEntry>& Entries() const { return FEntries; }

    // Looks the name up in this table, then in its parents; names compare without regard to
    // ASCII case. Owner, when given, receives the table that holds the entry.
    const TPublishedEntry* Find(std::string_view Name, const TPublished** Owner = nullptr) const;

private:
    const char* FClassName;
    const TPublished* FParent;
    std::vector<TPublishedEntry> FEntries;
};

namespace detail {
inline TPublishedEntry NewEntry(TPublishedEntry::TKind Kind, const char* Name) {
    TPublishedEntry Entry;
    Entry.Kind = Kind;
    Entry.Name = Name;
    return Entry;
}
}  // namespace detail

template <auto Member>
TPublishedEntry PublishedProperty(const char* Name) {
    using C = typename detail::MemberTraits<decltype(Member)>::Class;
    using T = typename detail::MemberTraits<decltype(Member)>::Type;
    TPublishedEntry Entry = detail::NewEntry(TPublishedEntry::TKind::Property, Name);
    Entry.Assign = [Name](TObject* Instance, const TStreamValue& Value) {
        T Converted{};
        StreamValueTo(Value, Converted, Name);
        C* Self = static_cast<C*>(Instance);
        if constexpr (std::is_member_object_pointer_v<decltype(Member)>)
            Self->*Member = Converted;
        else
            (Self->*Member)(Converted);
    };
    return Entry;
}

template <auto Field>
TPublishedEntry PublishedEvent(const char* Name) {
    using C = typename detail::MemberTraits<decltype(Field)>::Class;
    using F = typename detail::MemberTraits<decltype(Field)>::Type;
    TPublishedEntry Entry = detail::NewEntry(TPublishedEntry::TKind::Event, Name);
    Entry.Bind = [](TObject* Instance, const std::any& Handler) {
        const F* Function = std::any_cast<F>(&Handler);
        if (!Function) return false;
        static_cast<C*>(Instance)->*Field = *Function;
        return true;
    };
    return Entry;
}

namespace detail {
template <class C, class... A>
std::any MethodOfAnyImpl(TObject* Instance, void (C::*Method)(A...)) {
    // The instance is cast when the handler runs, after construction has finished.
    return std::function<void(A...)>(
        [Instance, Method](A... Args) { (static_cast<C*>(Instance)->*Method)(std::forward<A>(Args)...); });
}
}  // namespace detail

template <class M>
std::any MethodOfAny(TObject* Instance, M Method) {
    return detail::MethodOfAnyImpl(Instance, Method);
}

template <auto Method>
TPublishedEntry PublishedMethod(const char* Name) {
    TPublishedEntry Entry = detail::NewEntry(TPublishedEntry::TKind::Method, Name);
    Entry.Handler = [](TObject* Instance) -> std::any { return MethodOfAny(Instance, Method); };
    return Entry;
}
