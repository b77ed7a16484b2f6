// Identifier of the QELIRUVAssociativeHighlight interface.
#pragma once

#include "QELGuid.h"
#include "QELHostApi.h"

extern QEL_HOST_API const GUID IID_QELIRUVAssociativeHighlight;
