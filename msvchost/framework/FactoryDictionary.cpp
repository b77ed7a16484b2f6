#include "framework/FactoryDictionary.h"

#include "QELFillDictionary.h"
#include "system/Text.h"

namespace msvchost {
namespace {
struct Entry {
  char* name;
  void* function;
};
const int Capacity = 64;
Entry Entries[Capacity];
int Count = 0;
}  // namespace

void* FactoryDictionary::Find(const char* name) {
  // The latest entry of a name wins, as a module loaded again replaces it.
  for (int at = Count - 1; at >= 0; --at) {
    if (SameText(Entries[at].name, name)) {
      return Entries[at].function;
    }
  }
  return nullptr;
}

}  // namespace msvchost

QELFillDictionary::QELFillDictionary(const char* name, void* function) {
  if (msvchost::Count < msvchost::Capacity) {
    msvchost::Entries[msvchost::Count++] = {msvchost::CopyText(name), function};
  }
}

QELFillDictionary::~QELFillDictionary() = default;
