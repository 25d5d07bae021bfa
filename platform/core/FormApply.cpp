// Applying a stream object to an instance through its published table.
#include "core/FormApply.h"

#include "platform/SysUtils.h"

namespace {

using TKind = TStreamValue::TKind;

// Compares table addresses, not class names, walking from Chain up to its root. A null Table
// matches no level and gives false.
bool InChain(const TPublished* Table, const TPublished& Chain) {
    for (const TPublished* Level = &Chain; Level; Level = Level->Parent())
        if (Level == Table) return true;
    return false;
}

// Shared by the immediate and the deferred pass, so both give the same messages. Method matters
// for events alone, and Object is just the prefix of the error text.
void ApplyOne(TObject* Instance, const TPublishedEntry& Entry, const TStreamValue& Value,
              const TPublishedEntry* Method, const std::string& Object) {
    if (Entry.Kind == TPublishedEntry::TKind::Event) {
        if (!Method) {  // nil: the event stays unassigned
            return;
        }
        // The order of the tests matters: both callbacks are checked for being set before either
        // is called, and a false result from Bind means that the handler does not fit.
        if (!Entry.Bind || !Method->Handler || !Entry.Bind(Instance, Method->Handler(Instance)))
            throw Exception(Object + ": method " + Method->Name + " does not fit event " + Entry.Name);
        return;
    }
    if (!Entry.Assign) throw Exception(Object + ": property " + Entry.Name + " cannot be assigned");
    // Assign does not know which object it works for, so its message is rethrown with the object's
    // name in front.
    try {
        Entry.Assign(Instance, Value);
    } catch (const Exception& E) {
        throw Exception(Object + ": " + E.Message);
    }
}

}  // namespace

inline namespace KadrantInternal {
// The returned items point at table entries, so both tables must outlive them. A failure midway
// leaves the properties before it already assigned.
std::vector<TDeferredProperty> ApplyFormObject(TObject* Instance, const TStreamObject& Object,
                                               const TPublished& Table, const TPublished& ImmediateTable) {
    const std::string& Name = Object.Name.empty() ? Object.ClassName : Object.Name;
    if (!SameText(Object.ClassName, Table.ClassName()))
        throw Exception(Name + ": the form resource describes class " + Object.ClassName + ", not " +
                        Table.ClassName());
    if (!Object.Children.empty()) {
        const TStreamObject& Child = Object.Children.front();
        throw Exception(Name + ": child object " + (Child.Name.empty() ? Child.ClassName : Child.Name) +
                        " is not supported, the form has no child controls");
    }
    // Uses the stream's own name, even if empty; the class name fallback above serves messages
    // only. An instance that is not a TComponent is left unnamed.
    if (auto* Component = dynamic_cast<TComponent*>(Instance)) Component->Name = AnsiString(Object.Name);

    std::vector<TDeferredProperty> Deferred;
    for (const TStreamProperty& Property : Object.Properties) {
        // The most derived definition of a name wins; ImmediateTable is searched too in case the
        // caller's tables are not one chain.
        const TPublished* Owner = nullptr;
        // Owner receives the level that holds the entry, which decides below between assigning now
        // and deferring.
        const TPublishedEntry* Entry = Table.Find(Property.Name, &Owner);
        if (!Entry) Entry = ImmediateTable.Find(Property.Name, &Owner);
        if (!Entry || Entry->Kind == TPublishedEntry::TKind::Method)
            throw Exception(Name + ": property " + Property.Name + " does not exist");

        const TPublishedEntry* Method = nullptr;
        if (Entry->Kind == TPublishedEntry::TKind::Event) {
            if (Property.Value.Kind != TKind::Nil) {
                if (Property.Value.Kind != TKind::Identifier)
                    throw Exception(Name + ": event " + Entry->Name + " needs a method name");
                // The search starts at Table even for an event of a base level, so an inherited
                // event can bind a method published by the derived form.
                Method = Table.Find(Property.Value.Text);
                if (!Method) Method = ImmediateTable.Find(Property.Value.Text);
                if (!Method || Method->Kind != TPublishedEntry::TKind::Method)
                    throw Exception(Name + ": method " + Property.Value.Text + " not found for event " +
                                    Entry->Name);
            }
        }
        // With Table derived from ImmediateTable, a property of the base level is applied here,
        // while one that the derived level adds or redefines waits in Deferred.
        if (InChain(Owner, ImmediateTable))
            ApplyOne(Instance, *Entry, Property.Value, Method, Name);
        else
            Deferred.push_back(TDeferredProperty{Entry, Property.Value, Method, Name});
    }
    return Deferred;
}

// Runs in list order, which is stream order. The first failure throws and leaves the remaining
// items unapplied.
void ApplyDeferred(TObject* Instance, const std::vector<TDeferredProperty>& Deferred) {
    for (const TDeferredProperty& Item : Deferred)
        ApplyOne(Instance, *Item.Entry, Item.Value, Item.Method, Item.Object);
}
}  // namespace KadrantInternal
