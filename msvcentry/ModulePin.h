// Keeps a module loaded for the rest of the process, whatever unloads it
// later: it makes a factory entry at load that is never withdrawn, and the
// entry points at its code.
#pragma once

namespace msvcentry {
// True when the system pinned the module.
bool PinModule(void* module);
}  // namespace msvcentry
