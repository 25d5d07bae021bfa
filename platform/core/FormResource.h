// What a program is told when CreateForm finds no form resource for the class it creates: the
// C++ class, the resource looked for, and the mistake that most likely led there, with its fix.
#pragma once

#include <string>
#include <typeinfo>

inline namespace KadrantInternal {
namespace Core {

// The class's name as written in C++ ("TMojWidok", "ns::TMojWidok"), demangled where the
// compiler's runtime can.
std::string ClassNameOf(const std::type_info& Class);

// The message for a missing form resource. Class is the class being created, TableName the
// name of the published table its Published() returned, Resource the name looked for (the
// table's name in upper case). Three mistakes lead here:
// - the class declares no Published() of its own, so the table is a base class's;
// - its table carries another name than the class;
// - the table is right, but no form file of that class is embedded (kadrant_add_forms
//   forgotten, or the form file's first line names another class, which embeds it under that
//   other name).
std::string MissingFormResourceMessage(const std::type_info& Class, const std::string& TableName,
                                       const std::string& Resource);

}  // namespace Core
}  // namespace KadrantInternal
