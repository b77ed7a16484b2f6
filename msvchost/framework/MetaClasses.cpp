// Run-time class records, and each host class's name and record.
#include "QELCSO.h"
#include "QELCSOChangeNotification.h"
#include "QELCommand.h"
#include "QELCommandSelector.h"
#include "QELEventSubscriber.h"
#include "QELFrmEditor.h"
#include "QELHighlightSet.h"
#include "QELMetaClass.h"
#include "QELNotification.h"
#include "QELPathElement.h"
#include "QELSO.h"
#include "QELSysDynamicCast.h"
#include "fct_RetrieveMetaObject.h"
#include "system/Text.h"

namespace {
const int Capacity = 256;
// Records entered here are not removed again, so their addresses can be held and compared.
QELMetaClass* Records[Capacity];
int RecordCount = 0;

// Each MetaObject below goes through here: its first call creates the record, and later calls find
// it by name.
QELMetaClass* HostClass(const char* name, QELMetaClass* base, long size) {
  return fct_RetrieveMetaObject(name, QELTypeOfClassInterface, base, "QELNull", "QELHost", size);
}
}  // namespace

// The three texts are copied, so the caller's strings may go away. `base` is kept as a bare
// pointer and must outlive this record.
QELMetaClass::QELMetaClass(const char* className, ENUMTypeOfClass kind, const QELMetaClass* base,
                           const char* extendedClassName, const char* frameworkName,
                           long instanceSize)
    : base_(base),
      metaName_(msvchost::CopyText(className)),
      extendedClassName_(msvchost::CopyText(extendedClassName)),
      frameworkName_(msvchost::CopyText(frameworkName)),
      kind_(kind),
      instanceSize_(instanceSize) {}

QELMetaClass::~QELMetaClass() {
  delete[] metaName_;
  delete[] extendedClassName_;
  delete[] frameworkName_;
}

// Starts at the record itself, so a class is a kind of itself. For QELCommand the walk goes
// QELCommand, QELEventSubscriber, QELBaseUnknown; asked for QELNotification, it runs past the root
// and gives 0.
int QELMetaClass::IsAKindOf(const char* className) const {
  for (const QELMetaClass* record = this; record != nullptr; record = record->base_) {
    if (msvchost::SameText(record->metaName_, className)) {
      return 1;
    }
  }
  return 0;
}

// Looks up by name alone: for a name already entered, the other arguments are ignored and the
// first record is returned. QELSysDynamicCast depends on this, as it compares records by address.
QELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass kind,
                                     QELMetaClass* base, const char* extendedClassName,
                                     const char* frameworkName, long instanceSize) {
  for (int at = 0; at < RecordCount; ++at) {
    if (msvchost::SameText(Records[at]->GetMetaName(), className)) {
      return Records[at];
    }
  }
  auto* record =
      new QELMetaClass(className, kind, base, extendedClassName, frameworkName, instanceSize);
  if (RecordCount < Capacity) {
    Records[RecordCount++] = record;
  }
  return record;
}

QELBaseUnknown* QELSysDynamicCast(QELMetaClass* metaClass, QELBaseUnknown* object) {
  if (metaClass == nullptr || object == nullptr) {
    return nullptr;
  }
  // By the object's class record itself, not by what its IsAKindOf claims.
  for (const QELMetaClass* record = object->GetMetaObject(); record != nullptr;
       record = record->GetBase()) {
    // Compares addresses, not names. The object comes back as the same pointer, with no reference
    // added.
    if (record == metaClass) {
      return object;
    }
  }
  return nullptr;
}

// The name is also the key that fct_RetrieveMetaObject searches by, so two classes must not return
// the same text.
const char* QELBaseUnknown::ClassName() { return "QELBaseUnknown"; }
// The root: its null base is what ends the walks in IsAKindOf and QELSysDynamicCast.
QELMetaClass* QELBaseUnknown::MetaObject() {
  return HostClass(ClassName(), nullptr, sizeof(QELBaseUnknown));
}

const char* QELEventSubscriber::ClassName() { return "QELEventSubscriber"; }
QELMetaClass* QELEventSubscriber::MetaObject() {
  return HostClass(ClassName(), QELBaseUnknown::MetaObject(), sizeof(QELEventSubscriber));
}

const char* QELCommand::ClassName() { return "QELCommand"; }
// The base's MetaObject is evaluated as an argument, so base records come first: if none exists
// yet, this call enters QELBaseUnknown, then QELEventSubscriber, then QELCommand.
QELMetaClass* QELCommand::MetaObject() {
  return HostClass(ClassName(), QELEventSubscriber::MetaObject(), sizeof(QELCommand));
}
QELMetaClass* QELCommand::GetMetaObject() const { return QELCommand::MetaObject(); }

const char* QELNotification::ClassName() { return "QELNotification"; }
QELMetaClass* QELNotification::MetaObject() {
  return HostClass(ClassName(), QELBaseUnknown::MetaObject(), sizeof(QELNotification));
}
// ForgedNotification does not override this, so a cast of one to QELCSOChangeNotification gives
// null whatever its IsAKindOf answers.
QELMetaClass* QELNotification::GetMetaObject() const { return QELNotification::MetaObject(); }

// SelectionSet::Publish also uses this text as the event name, so subscribers to selection changes
// have to subscribe under it.
const char* QELCSOChangeNotification::ClassName() { return "QELCSOChangeNotification"; }
QELMetaClass* QELCSOChangeNotification::MetaObject() {
  return HostClass(ClassName(), QELNotification::MetaObject(), sizeof(QELCSOChangeNotification));
}
// Without this override a change notification would report QELNotification's record, and a cast to
// QELCSOChangeNotification would give null.
QELMetaClass* QELCSOChangeNotification::GetMetaObject() const {
  return QELCSOChangeNotification::MetaObject();
}

const char* QELCSO::ClassName() { return "QELCSO"; }
QELMetaClass* QELCSO::MetaObject() {
  return HostClass(ClassName(), QELBaseUnknown::MetaObject(), sizeof(QELCSO));
}

const char* QELSO::ClassName() { return "QELSO"; }
// QELSO and QELCSO both sit directly under QELBaseUnknown, so neither record is on the other's
// base chain.
QELMetaClass* QELSO::MetaObject() {
  return HostClass(ClassName(), QELBaseUnknown::MetaObject(), sizeof(QELSO));
}

const char* QELHighlightSet::ClassName() { return "QELHighlightSet"; }
QELMetaClass* QELHighlightSet::MetaObject() {
  return HostClass(ClassName(), QELBaseUnknown::MetaObject(), sizeof(QELHighlightSet));
}

const char* QELCommandSelector::ClassName() { return "QELCommandSelector"; }
QELMetaClass* QELCommandSelector::MetaObject() {
  return HostClass(ClassName(), QELBaseUnknown::MetaObject(), sizeof(QELCommandSelector));
}

const char* QELFrmEditor::ClassName() { return "QELFrmEditor"; }
QELMetaClass* QELFrmEditor::MetaObject() {
  return HostClass(ClassName(), QELBaseUnknown::MetaObject(), sizeof(QELFrmEditor));
}

const char* QELPathElement::ClassName() { return "QELPathElement"; }
QELMetaClass* QELPathElement::MetaObject() {
  return HostClass(ClassName(), QELBaseUnknown::MetaObject(), sizeof(QELPathElement));
}
