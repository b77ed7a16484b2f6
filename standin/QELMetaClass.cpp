/*
 * Describes a class at run time by its name and a link to its base's description, so kinship is
 * answered by following the links. The texts are copied in and freed with the object; the base is
 * borrowed and must outlive it.
 */
#include "QELMetaClass.h"

#include <cstring>

#include "standin/HostCall.h"

namespace {
char* CopyOf(const char* text) {
  if (text == nullptr) {
    return nullptr;
  }
  // One more than the length, so that memcpy brings the terminator along.
  const std::size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}
}  // namespace

QELMetaClass::QELMetaClass(const char* className, ENUMTypeOfClass kind, const QELMetaClass* base,
                           const char* extendedClassName, const char* frameworkName,
                           long instanceSize)
    : base_(base),
      metaName_(CopyOf(className)),
      extendedClassName_(CopyOf(extendedClassName)),
      frameworkName_(CopyOf(frameworkName)),
      kind_(kind),
      instanceSize_(instanceSize) {}

QELMetaClass::~QELMetaClass() {
  delete[] metaName_;
  delete[] extendedClassName_;
  delete[] frameworkName_;
}

int QELMetaClass::IsAKindOf(const char* className) const {
  const standin::HostCall call;
  int answer = 0;
  if (className != nullptr) {
    // Starts at this class, so a class is a kind of itself. Names are compared, not addresses; a
    // null name gives 0.
    for (const QELMetaClass* meta = this; meta != nullptr; meta = meta->base_) {
      if (std::strcmp(meta->metaName_, className) == 0) {
        answer = 1;
        break;
      }
    }
  }
  if (call.Journaled()) {
    call.Record(this, "IsAKindOf", {standin::Quote(className)}, std::to_string(answer));
  }
  return answer;
}
