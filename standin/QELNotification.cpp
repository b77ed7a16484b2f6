/*
 * Gives notifications their run-time class identity: the static MetaObject ties each class to its
 * base, and GetMetaObject reaches it from an object. The chain runs from QELCSOChangeNotification
 * through QELNotification to QELBaseUnknown.
 */
#include "QELNotification.h"

#include "QELCSOChangeNotification.h"
#include "standin/internal/MetaClassRegistry.h"

const char* QELNotification::ClassName() { return standin::JournaledClassName("QELNotification"); }

QELMetaClass* QELNotification::MetaObject() {
  return standin::JournaledMetaObject("QELNotification", &QELBaseUnknown::MetaObject,
                                      sizeof(QELNotification));
}

QELMetaClass* QELNotification::GetMetaObject() const { return QELNotification::MetaObject(); }

const char* QELCSOChangeNotification::ClassName() {
  return standin::JournaledClassName("QELCSOChangeNotification");
}

QELMetaClass* QELCSOChangeNotification::MetaObject() {
  return standin::JournaledMetaObject("QELCSOChangeNotification", &QELNotification::MetaObject,
                                      sizeof(QELCSOChangeNotification));
}

// Without its own version, a change notification would answer with QELNotification's meta-class.
QELMetaClass* QELCSOChangeNotification::GetMetaObject() const {
  return QELCSOChangeNotification::MetaObject();
}
