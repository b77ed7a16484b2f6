// Creates the component registered under `componentName` as the interface asked for.
// On success *object carries one reference; on failure it is null.
#pragma once

#include "QELGuid.h"
#include "QELHostApi.h"
#include "QELHresult.h"

QEL_HOST_API HRESULT QELInstantiateComponent(const char* componentName, const GUID& interfaceId,
                                             void** object);
