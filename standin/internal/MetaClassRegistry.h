// The one meta-class of each class name (framework-internal).
#pragma once

#include "ENUMTypeOfClass.h"
#include "QELMetaClass.h"

namespace standin {

// Makes the meta-class on first demand; later demands give the same one.
QELMetaClass* RetrieveMetaClass(const char* className, ENUMTypeOfClass kind, QELMetaClass* base,
                                const char* extendedClassName, const char* frameworkName,
                                long instanceSize);

// For the framework's own classes: "<name>::ClassName()" and "<name>::MetaObject()".
const char* JournaledClassName(const char* className);
// The base is asked for inside the journaled call, so that it stays out of the journal.
QELMetaClass* JournaledMetaObject(const char* className, QELMetaClass* (*base)(),
                                  long instanceSize);

}  // namespace standin
