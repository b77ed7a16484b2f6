// Run-time class identity of the command, from a meta-class the host supplies
// on first demand and that stays valid while the module is loaded.
#include "QELCommand.h"
#include "QELPrtTRCrossHighlightCmd.h"
#include "fct_RetrieveMetaObject.h"

namespace {
QELMetaClass* CrossHighlightMetaClass = nullptr;

// The host never gives null here, so there is no path for it.
QELMetaClass* RetrieveCrossHighlightMetaClass() {
  if (CrossHighlightMetaClass == nullptr) {
    QELMetaClass* base = QELCommand::MetaObject();
    CrossHighlightMetaClass = fct_RetrieveMetaObject(
        CrossHighlightClassName, QELTypeOfClassImplementation, base, "QELNull", "KarvelUI",
        static_cast<long>(sizeof(QELPrtTRCrossHighlightCmd)));
  }
  return CrossHighlightMetaClass;
}
}  // namespace

QELMetaClass* QELPrtTRCrossHighlightCmd::GetMetaObject() const {
  return RetrieveCrossHighlightMetaClass();
}

const char* QELPrtTRCrossHighlightCmd::GetMetaName() const {
  return RetrieveCrossHighlightMetaClass()->GetMetaName();
}

int QELPrtTRCrossHighlightCmd::IsAKindOf(const char* className) const {
  return RetrieveCrossHighlightMetaClass()->IsAKindOf(className);
}
