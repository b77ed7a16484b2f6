// What of the benchmarks runs on the plug-in's side of the host: the
// baseline, subscribers that only count, and host services called as a
// plug-in calls them. It is compiled against the host's declarations and
// linked to the framework as a plug-in is; the rest reaches it only through
// these functions, by the host objects' addresses.
#pragma once

#include <memory>
#include <vector>

#include "standin/HostObject.h"

namespace bench::pluginside {

using standin::HostObject;

// A baseline subscribed to the selection's changes; both sets are borrowed.
HostObject* NewBaseline(HostObject* selection, HostObject* highlight);
// A subscriber that counts the selection's changes, and how many it heard.
HostObject* NewCounter(HostObject* publisher);
long Heard(HostObject* counter);
// Its own Release: the last one unsubscribes and ends it.
void Release(HostObject* subscriber);

void EnterInDictionary(const char* name, void* function);
// Made and released; false when it could not be made.
bool InstantiateAndRelease(const char* component);
// `count` entries appended to a path list that starts empty, then it emptied.
void AppendAndEmpty(int count);
// Each object inserted, one EndInsertions, then each path taken out.
void InsertAndRemove(HostObject* highlight, const std::vector<HostObject*>& objects,
                     const std::vector<HostObject*>& paths);
// A path element, whose one reference is the caller's.
HostObject* PathElementOf(HostObject* object);

}  // namespace bench::pluginside

namespace bench {

// Counting subscribers, released when the list goes.
using Subscribers =
    std::vector<std::unique_ptr<standin::HostObject, void (*)(standin::HostObject*)>>;
// `count` of them on one publisher.
Subscribers Subscribe(standin::HostObject* publisher, int count);

}  // namespace bench
