// Load-time frame: the factory entry and the two exported functions.
#include "QELFillDictionary.h"
#include "QELPrtTRCrossHighlightCmd.h"
#include "QELPrtTRCrossHighlightExports.h"

namespace {
// Made while the loader loads the module; never withdrawn.
const QELFillDictionary CrossHighlightFactoryEntry(
    CrossHighlightClassName, reinterpret_cast<void*>(&fctCreateQELPrtTRCrossHighlightCmd));
}  // namespace

// The class-level operator new gives null rather than throwing; the
// constructor then does not run and the expression is null.
QELBaseUnknown* fctCreateQELPrtTRCrossHighlightCmd() { return new QELPrtTRCrossHighlightCmd(); }

int ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight() { return 1; }
