// Load-time frame: the factory entry and the two exported functions.
#include <new>

#include "QELFillDictionary.h"
#include "QELPrtTRCrossHighlightCmd.h"
#include "QELPrtTRCrossHighlightExports.h"

namespace {
// Made while the loader loads the module; never withdrawn.
const QELFillDictionary CrossHighlightFactoryEntry(
    "QELPrtTRCrossHighlightCmd", reinterpret_cast<void*>(&fctCreateQELPrtTRCrossHighlightCmd));
}  // namespace

QELBaseUnknown* fctCreateQELPrtTRCrossHighlightCmd() {
  void* memory = QELBaseUnknown::operator new(sizeof(QELPrtTRCrossHighlightCmd));
  if (memory == nullptr) {
    return nullptr;
  }
  // Global placement new: the class-level operator new hides it otherwise.
  return ::new (memory) QELPrtTRCrossHighlightCmd();
}

int ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight() { return 1; }
