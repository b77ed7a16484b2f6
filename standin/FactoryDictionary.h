// The factory dictionary: creation functions by class name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "standin/CoreApi.h"

namespace standin {

class QEL_CORE_API FactoryDictionary {
 public:
  // The function entered under `name`, or null.
  static void* Find(const std::string& name);
  // Every entry, in the order the names were first entered.
  static std::vector<std::pair<std::string, void*>> Entries();
  // How many times any entry was made, a repeated name included.
  static int EntriesMade();
  static void Clear();
};

}  // namespace standin
