// Puts the stand-in host back to its starting state between tests or runs:
// no journal, no reports, no faults, no current editor, no component
// factories, labels numbered from 1. Live objects and dictionary entries are
// left alone: entries outlive the modules that made them.
#pragma once

#include "standin/CoreApi.h"

namespace standin {
QEL_CORE_API void Reset();
}  // namespace standin
