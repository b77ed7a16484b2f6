// Marks what the stand-in host's library exports: its C interface to the
// framework and its C++ face to the programs built with the same compiler.
#pragma once

#if defined(_WIN32)
#if defined(QEL_BUILDING_HOST_CORE)
#define QEL_CORE_API __declspec(dllexport)
#else
#define QEL_CORE_API __declspec(dllimport)
#endif
#else
#define QEL_CORE_API __attribute__((visibility("default")))
#endif
