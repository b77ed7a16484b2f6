// The module's whole export table: these two names, undecorated.
#pragma once

class QELBaseUnknown;

#if defined(_WIN32)
// The module's .def, or the export table made from it, lists them.
#define QEL_MODULE_EXPORT
#else
#define QEL_MODULE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// A new cross-highlight command owned by the caller, or null when out of memory.
QEL_MODULE_EXPORT QELBaseUnknown* fctCreateQELPrtTRCrossHighlightCmd();
// Marks the file as a module of this framework; always 1.
QEL_MODULE_EXPORT int ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight();
}
