// The host's part in QELCommand and QELString, whose text the framework
// keeps: names, the journal, and the end of a command.
#include <string>

#include "standin/HostCore.h"
#include "standin/ObjectRegistry.h"
#include "standin/internal/HostCall.h"

using standin::HostCall;

void qelcore_command_constructed(const void* command, const char* name, int mode) {
  standin::Guarded([&] {
    const HostCall call;
    // Labelled whether or not the call is journaled, and ahead of the record about the command.
    standin::ObjectRegistry::SetLabel(command, standin::ObjectRegistry::NextLabel(name));
    if (call.Journaled()) {
      call.Record(command, "QELCommand", {standin::Quote(name), std::to_string(mode)});
    }
  });
}

void qelcore_command_name_read(const void* command, const char* name) {
  standin::Guarded([&] {
    const HostCall call;
    // The name is quoted only for a journaled call.
    if (call.Journaled()) {
      call.Record(command, "GetName", {}, standin::Quote(name));
    }
  });
}

// Records the request and does nothing else to the command; with no arguments to format, it does
// not ask Journaled() first.
void qelcore_command_destruction_requested(const void* command) {
  standin::Guarded([&] {
    const HostCall call;
    call.Record(command, "QELCommand::RequestDelayedDestruction", {});
  });
}

// The result arrives in `equal` and is only written down, through RecordFree since no object is
// passed.
void qelcore_strings_compared(const char* left, const char* right, int equal) {
  standin::Guarded([&] {
    const HostCall call;
    if (call.Journaled()) {
      call.RecordFree("QELString::operator==", {standin::Quote(left), standin::Quote(right)},
                      std::to_string(equal));
    }
  });
}
