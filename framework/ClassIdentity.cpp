// Class names and meta-classes of the framework's classes, the current
// editor, the meta-class retrieval and the dynamic cast: all the stand-in's.
#include "QELCSO.h"
#include "QELCSOChangeNotification.h"
#include "QELCommandSelector.h"
#include "QELFrmEditor.h"
#include "QELHighlightSet.h"
#include "QELNotification.h"
#include "QELPathElement.h"
#include "QELSO.h"
#include "QELSysDynamicCast.h"
#include "fct_RetrieveMetaObject.h"
#include "standin/HostCore.h"

namespace {
// The core knows meta-classes only by class name and hands them back untyped, so the cast is right
// only if the core really keeps a QELMetaClass under that name. The names used below are spelled
// as in the Classes table of FrameworkCalls.cpp.
QELMetaClass* MetaClassOf(const char* className) {
  return static_cast<QELMetaClass*>(qelcore_class_meta_object(className));
}
}  // namespace

const char* QELCSO::ClassName() { return qelcore_class_name("QELCSO"); }
QELMetaClass* QELCSO::MetaObject() { return MetaClassOf("QELCSO"); }

const char* QELSO::ClassName() { return qelcore_class_name("QELSO"); }
QELMetaClass* QELSO::MetaObject() { return MetaClassOf("QELSO"); }

const char* QELHighlightSet::ClassName() { return qelcore_class_name("QELHighlightSet"); }
QELMetaClass* QELHighlightSet::MetaObject() { return MetaClassOf("QELHighlightSet"); }

const char* QELPathElement::ClassName() { return qelcore_class_name("QELPathElement"); }
QELMetaClass* QELPathElement::MetaObject() { return MetaClassOf("QELPathElement"); }

const char* QELCommandSelector::ClassName() { return qelcore_class_name("QELCommandSelector"); }
QELMetaClass* QELCommandSelector::MetaObject() { return MetaClassOf("QELCommandSelector"); }

const char* QELFrmEditor::ClassName() { return qelcore_class_name("QELFrmEditor"); }
QELMetaClass* QELFrmEditor::MetaObject() { return MetaClassOf("QELFrmEditor"); }

const char* QELNotification::ClassName() { return qelcore_class_name("QELNotification"); }
QELMetaClass* QELNotification::MetaObject() { return MetaClassOf("QELNotification"); }
// Answers with QELNotification's meta-class whatever the object's derived type, so a subclass
// needs a definition of its own, as QELCSOChangeNotification has below.
QELMetaClass* QELNotification::GetMetaObject() const { return QELNotification::MetaObject(); }

const char* QELCSOChangeNotification::ClassName() {
  return qelcore_class_name("QELCSOChangeNotification");
}
QELMetaClass* QELCSOChangeNotification::MetaObject() {
  return MetaClassOf("QELCSOChangeNotification");
}
QELMetaClass* QELCSOChangeNotification::GetMetaObject() const {
  return QELCSOChangeNotification::MetaObject();
}

// Goes through QELBaseUnknown because the core's pointer is the address of that part of the
// object; the second cast then makes any adjustment the derived class needs. A null pointer stays
// null through both casts.
QELFrmEditor* QELFrmEditor::GetCurrentEditor() {
  return static_cast<QELFrmEditor*>(static_cast<QELBaseUnknown*>(qelcore_current_editor()));
}

// The kind crosses to the core as a plain int, and the other arguments pass on unchanged and in
// the same order.
QELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass kind,
                                     QELMetaClass* base, const char* extendedClassName,
                                     const char* frameworkName, long instanceSize) {
  return static_cast<QELMetaClass*>(qelcore_retrieve_meta_object(
      className, static_cast<int>(kind), base, extendedClassName, frameworkName, instanceSize));
}

// The core's answer is again taken as a QELBaseUnknown address, so a caller that wants the derived
// type still has to cast it down.
QELBaseUnknown* QELSysDynamicCast(QELMetaClass* metaClass, QELBaseUnknown* object) {
  return static_cast<QELBaseUnknown*>(qelcore_dynamic_cast(metaClass, object));
}
