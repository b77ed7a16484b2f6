// Puts the stand-in host back to its starting state between tests or runs:
// no journal, no reports, no faults, no current editor, no component
// factories, labels numbered from 1. Live objects and dictionary entries are
// left alone: entries outlive the modules that made them.
#pragma once

#include "standin/CoreApi.h"

namespace standin {
QEL_CORE_API void Reset();
// What Reset does but for the journal's lines, the reports and the labels,
// which stay for whoever reads them at the end of a run: every fault the
// host keeps for the process off, no journal running, no current editor, no
// component factories.
QEL_CORE_API void ResetFaults();
}  // namespace standin
