// The probe of the framework build under test, loaded once for the process
// onto that framework (see probe/HostProbe.h).
#pragma once

#include "probe/HostProbe.h"

namespace testsupport {

// Fails the calling test, and gives null, when the probe cannot be loaded.
const QelProbe* Probe();

}  // namespace testsupport
