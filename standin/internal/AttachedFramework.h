// The framework attached to the stand-in (stand-in-internal).
#pragma once

#include "standin/HostCore.h"
#include "standin/HostObject.h"

namespace standin {

// Null while none is attached.
const QelFramework* AttachedFramework();
// A new host object of the kind, holding one reference, with no state yet;
// null when no framework is attached or it has no memory.
HostObject* MakeObject(QelObjectKind kind, const char* name = nullptr);

}  // namespace standin
