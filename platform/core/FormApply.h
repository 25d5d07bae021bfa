// Applying a stream object to a form instance through the form's published table: the form
// constructor's half of reading a form resource.
#pragma once

#include <string>
#include <vector>

#include "core/FormObject.h"

inline namespace KadrantInternal {
struct TDeferredProperty {
    const TPublishedEntry* Entry;
    TStreamValue Value;
    // For an event: the published method that it binds.
    const TPublishedEntry* Method = nullptr;
    // The stream object's name, for the messages of ApplyDeferred.
    std::string Object;
};

// Checks Object.ClassName against Table.ClassName() (case-insensitive), names a TComponent
// instance after the object, then goes through the properties in stream order: one found in
// ImmediateTable's chain is assigned (an event bound) now; one found only in Table's more
// derived levels is returned, in order, for ApplyDeferred once those levels are constructed.
// An event's value names a published method of Table's chain. Unknown names, wrong value
// types, methods whose signature does not fit the event and child objects raise an Exception
// naming the object and the offending name.
std::vector<TDeferredProperty> ApplyFormObject(TObject* Instance, const TStreamObject& Object,
                                               const TPublished& Table, const TPublished& ImmediateTable);
void ApplyDeferred(TObject* Instance, const std::vector<TDeferredProperty>& Deferred);
}  // namespace KadrantInternal
