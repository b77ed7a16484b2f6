// The host's part in QELRawCollPV and its typed lists, whose entries the
// framework keeps: their labels, the journal, and positions out of range.
#include <string>

#include "standin/HostCore.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"
#include "standin/internal/HostCall.h"

using standin::Describe;
using standin::HostCall;
using standin::ObjectRegistry;

// Labels, journals and checks the framework's lists from the values passed in, without reading the
// list itself. Construction gives a list the label its later journal lines and reports use, and
// destruction forgets it. The bodies run inside Guarded because no exception may cross the C
// interface.
void qelcore_list_constructed(const void* list) {
  standin::Guarded([&] { ObjectRegistry::SetLabel(list, ObjectRegistry::NextLabel("list")); });
}

void qelcore_path_list_constructed(const void* list, int initialCapacity) {
  standin::Guarded([&] {
    const HostCall call;
    // Set before Record, which describes the list: the constructor's own line then already carries
    // the new label.
    ObjectRegistry::SetLabel(list, ObjectRegistry::NextLabel("paths"));
    if (call.Journaled()) {
      call.Record(list, "QELListPtrQELPathElement", {std::to_string(initialCapacity)});
    }
  });
}

// The address may be used again for another list, which must not inherit this one's label.
void qelcore_list_destroyed(const void* list) {
  standin::Guarded([&] { ObjectRegistry::Forget(list); });
}

void qelcore_list_size_read(const void* list, int size) {
  standin::Guarded([&] {
    const HostCall call;
    if (call.Journaled()) {
      call.Record(list, "Size", {}, std::to_string(size));
    }
  });
}

void qelcore_list_entry_read(const void* list, int position, int size, const void* entry) {
  standin::Guarded([&] {
    const HostCall call;
    // Positions start at 1: with size 3, 1 to 3 pass while 0 and 4 are reported. An empty list has
    // no valid position and reports "outside 1..0".
    if (position < 1 || position > size) {
      standin::Violations::Report(Describe(list) + "[" + std::to_string(position) +
                                  "] outside 1.." + std::to_string(size));
    }
    // A position out of range is journaled as well, with whatever entry the framework read there.
    if (call.Journaled()) {
      call.Record(list, "operator[]", {std::to_string(position)}, Describe(entry));
    }
  });
}

// The size given by the framework is written as the call's result; nothing is counted here.
void qelcore_list_appended(const void* list, const void* entry, int size) {
  standin::Guarded([&] {
    const HostCall call;
    if (call.Journaled()) {
      call.Record(list, "Append", {Describe(entry)}, std::to_string(size));
    }
  });
}

void qelcore_list_emptied(const void* list, int handling) {
  standin::Guarded([&] {
    const HostCall call;
    if (call.Journaled()) {
      // `handling` is written as the plain number it came as and has no effect on what is done
      // here.
      call.Record(list, "RemoveAll", {std::to_string(handling)});
    }
  });
}
