// Interface identifiers. Guarded like the platform's own definition, so that
// whichever is seen first defines the type.
#pragma once

#include <cstdint>

#ifndef GUID_DEFINED
#define GUID_DEFINED
typedef struct _GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
} GUID;
#endif
