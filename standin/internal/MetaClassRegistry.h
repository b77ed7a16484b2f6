// The one meta-class of each class name (stand-in-internal).
#pragma once

#include "standin/HostCore.h"

namespace standin {

// Makes the meta-class on first demand; later demands give the same one.
QelMetaClassRecord* RetrieveMetaClass(const char* className, int kind,
                                      const QelMetaClassRecord* base, const char* extendedClassName,
                                      const char* frameworkName, long instanceSize);
bool IsMetaClass(const void* address);
// Non-zero when the class of `metaClass` is `className` or derives from it;
// 0 also for anything that is not a meta-class of this host.
int MetaClassIsAKindOf(const void* metaClass, const char* className);

}  // namespace standin
