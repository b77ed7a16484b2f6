// The object as one of the given class, or null when it is not one. Borrowed.
#pragma once

#include "QELBaseUnknown.h"
#include "QELHostApi.h"
#include "QELMetaClass.h"

QEL_HOST_API QELBaseUnknown* QELSysDynamicCast(QELMetaClass* metaClass, QELBaseUnknown* object);
