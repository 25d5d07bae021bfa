// Messages for a form resource that CreateForm cannot find.
#include "core/FormResource.h"

#include "platform/SysUtils.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#define KADRANT_HAVE_CXXABI 1
#endif

inline namespace KadrantInternal {
namespace Core {

namespace {

// "ns::TMojWidok" -> "TMojWidok": published tables and form files name classes without their
// namespace.
std::string Unqualified(const std::string& Name) {
    const std::size_t Template = Name.find('<');
    const std::size_t Colons = Name.rfind("::", Template);
    return Colons == std::string::npos ? Name : Name.substr(Colons + 2);
}

// Whether a class that Class derives from, directly or not, carries Name. Only the Itanium
// C++ ABI (GCC, Clang, MinGW) lets a program walk a class's bases at run time; elsewhere the
// answer is "not known".
enum class TAnswer { Yes, No, Unknown };

TAnswer DerivesFromClassNamed(const std::type_info& Class, const std::string& Name) {
#if defined(KADRANT_HAVE_CXXABI) && defined(__GLIBCXX__)
    if (const auto* Single = dynamic_cast<const abi::__si_class_type_info*>(&Class)) {
        const std::type_info& Base = *Single->__base_type;
        if (SameText(Unqualified(ClassNameOf(Base)), Name)) return TAnswer::Yes;
        return DerivesFromClassNamed(Base, Name);
    }
    if (const auto* Multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&Class)) {
        for (unsigned I = 0; I < Multiple->__base_count; ++I) {
            const std::type_info& Base = *Multiple->__base_info[I].__base_type;
            if (SameText(Unqualified(ClassNameOf(Base)), Name) ||
                DerivesFromClassNamed(Base, Name) == TAnswer::Yes)
                return TAnswer::Yes;
        }
    }
    return TAnswer::No;
#else
    (void)Class;
    (void)Name;
    return TAnswer::Unknown;
#endif
}

// The form file a class's form is usually kept in: TMojWidok -> MojWidok.form.
std::string FormFileOf(const std::string& Class) {
    const bool Prefixed =
        Class.size() > 1 && Class[0] == 'T' && std::isupper(static_cast<unsigned char>(Class[1]));
    return (Prefixed ? Class.substr(1) : Class) + ".form";
}

}  // namespace

std::string ClassNameOf(const std::type_info& Class) {
#ifdef KADRANT_HAVE_CXXABI
    int Status = 0;
    std::unique_ptr<char, void (*)(void*)> Name(abi::__cxa_demangle(Class.name(), nullptr, nullptr, &Status),
                                                std::free);
    if (Status == 0 && Name) return Name.get();
#endif
    return Class.name();
}

std::string MissingFormResourceMessage(const std::type_info& Class, const std::string& TableName,
                                       const std::string& Resource) {
    // A class in an unnamed namespace is named as it is written.
    std::string Full = ClassNameOf(Class);
    for (std::size_t At; (At = Full.find("(anonymous namespace)::")) != std::string::npos;)
        Full.erase(At, std::string_view("(anonymous namespace)::").size());
    const std::string Name = Unqualified(Full);
    const std::string Head = Full + ": no form resource " + Resource;
    if (SameText(Name, TableName))
        return Head + ". Embed " + FormFileOf(Name) +
               " with kadrant_add_forms, and check that its first line names " + Name + ".";
    const std::string OwnTable = "static const TPublished& Published() in " + Name +
                                 ", returning a table named \"" + Name + "\" whose parent is " + TableName +
                                 "::Published()";
    switch (DerivesFromClassNamed(Class, TableName)) {
        case TAnswer::Yes:
            return Head + ": " + Name +
                   " declares no Published() of its own, so CreateForm used the table of " + TableName +
                   ". Declare " + OwnTable + ".";
        case TAnswer::No:
            return Head + ": the published table of " + Name + " is named \"" + TableName + "\". Name it \"" +
                   Name + "\" in " + Name + "::Published().";
        case TAnswer::Unknown:
            break;
    }
    return Head + ": the published table that " + Name + " uses is named \"" + TableName + "\". Give " +
           Name + " a static const TPublished& Published() of its own, returning a table named \"" + Name +
           "\".";
}

}  // namespace Core
}  // namespace KadrantInternal
