// Gives the one meta-class of a class name, making it on first demand. Never null.
#pragma once

#include "ENUMTypeOfClass.h"
#include "QELHostApi.h"
#include "QELMetaClass.h"

QEL_HOST_API QELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass kind,
                                                  QELMetaClass* base, const char* extendedClassName,
                                                  const char* frameworkName, long instanceSize);
