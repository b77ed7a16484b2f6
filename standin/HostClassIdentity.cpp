// Class names and meta-classes of the framework's abstract classes, and the current editor.
#include "QELCSO.h"
#include "QELCommandSelector.h"
#include "QELFrmEditor.h"
#include "QELHighlightSet.h"
#include "QELPathElement.h"
#include "QELSO.h"
#include "standin/CurrentEditor.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/internal/MetaClassRegistry.h"

using standin::JournaledClassName;
using standin::JournaledMetaObject;

// Answers class-name and meta-class queries for the host's abstract classes through shared
// journaling helpers, and holds the pointer to the current editor. Each class hands over its name
// as text and, for the meta-class, its base's MetaObject function and its own size.
// SetCurrentEditor writes the editor slot and GetCurrentEditor reads and journals it; the slot is
// null until it is first set.
const char* QELCSO::ClassName() { return JournaledClassName("QELCSO"); }
// The base goes in as a function, not as the result of calling it here. Name and sizeof must be of
// the same class: the compiler does not notice a mismatch.
QELMetaClass* QELCSO::MetaObject() {
  return JournaledMetaObject("QELCSO", &QELBaseUnknown::MetaObject, sizeof(QELCSO));
}

const char* QELSO::ClassName() { return JournaledClassName("QELSO"); }
QELMetaClass* QELSO::MetaObject() {
  return JournaledMetaObject("QELSO", &QELBaseUnknown::MetaObject, sizeof(QELSO));
}

const char* QELHighlightSet::ClassName() { return JournaledClassName("QELHighlightSet"); }
QELMetaClass* QELHighlightSet::MetaObject() {
  return JournaledMetaObject("QELHighlightSet", &QELBaseUnknown::MetaObject,
                             sizeof(QELHighlightSet));
}

const char* QELPathElement::ClassName() { return JournaledClassName("QELPathElement"); }
QELMetaClass* QELPathElement::MetaObject() {
  return JournaledMetaObject("QELPathElement", &QELBaseUnknown::MetaObject, sizeof(QELPathElement));
}

const char* QELCommandSelector::ClassName() { return JournaledClassName("QELCommandSelector"); }
QELMetaClass* QELCommandSelector::MetaObject() {
  return JournaledMetaObject("QELCommandSelector", &QELBaseUnknown::MetaObject,
                             sizeof(QELCommandSelector));
}

const char* QELFrmEditor::ClassName() { return JournaledClassName("QELFrmEditor"); }
QELMetaClass* QELFrmEditor::MetaObject() {
  return JournaledMetaObject("QELFrmEditor", &QELBaseUnknown::MetaObject, sizeof(QELFrmEditor));
}

namespace {
// Returned by reference, so that the getter and the setter share one variable.
QELFrmEditor*& Current() {
  static QELFrmEditor* current = nullptr;
  return current;
}
}  // namespace

QELFrmEditor* QELFrmEditor::GetCurrentEditor() {
  const standin::HostCall call;
  // Tested first so that the editor is described only when a line will be written.
  if (call.Journaled()) {
    call.RecordFree("QELFrmEditor::GetCurrentEditor", {}, standin::Describe(Current()));
  }
  return Current();
}

// Stores the bare address and takes no reference, so the caller has to set another editor or null
// before this one is destroyed.
void standin::SetCurrentEditor(QELFrmEditor* editor) { Current() = editor; }
