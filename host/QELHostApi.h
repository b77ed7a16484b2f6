// Marks what the host framework library exports to plug-ins.
#pragma once

#if defined(_WIN32)
#if defined(QEL_BUILDING_HOST_FRAMEWORK)
#define QEL_HOST_API __declspec(dllexport)
#else
#define QEL_HOST_API __declspec(dllimport)
#endif
#else
#define QEL_HOST_API __attribute__((visibility("default")))
#endif
