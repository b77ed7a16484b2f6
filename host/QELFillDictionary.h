// Constructing one enters a creation function into the host's factory dictionary.
#pragma once

#include "QELHostApi.h"

class QEL_HOST_API QELFillDictionary {
 public:
  // `function` takes no argument and returns the new object's address.
  QELFillDictionary(const char* name, void* function);
  QELFillDictionary(const QELFillDictionary&) = delete;
  QELFillDictionary& operator=(const QELFillDictionary&) = delete;
  // Withdraws nothing: an entry stays for the life of the process.
  ~QELFillDictionary();
};
