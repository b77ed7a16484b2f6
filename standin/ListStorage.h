// How much entry storage the framework's lists hold, for memory measurements.
#pragma once

#include <cstddef>

#include "standin/CoreApi.h"

namespace standin {

class QEL_CORE_API ListStorage {
 public:
  // Bytes of entry storage that every live list holds together.
  static std::size_t BytesHeld();
};

}  // namespace standin
