// Run-time class records are the stand-in's, laid out as QELMetaClass is, so
// that plug-ins read them inline in any ABI; their kind test is its too.
#include "QELMetaClass.h"

#include <cstddef>

#include "standin/HostCore.h"

namespace {
char* CopyOf(const char* text) {
  if (text == nullptr) {
    return nullptr;
  }
  std::size_t size = 1;
  while (text[size - 1] != '\0') {
    ++size;
  }
  auto* copy = static_cast<char*>(qelcore_allocate(size));
  for (std::size_t at = 0; copy != nullptr && at < size; ++at) {
    copy[at] = text[at];
  }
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
      instanceSize_(instanceSize) {
  // The stand-in makes the records; this is their layout.
  static_assert(sizeof(QELMetaClass) == sizeof(QelMetaClassRecord), "a record's size");
  static_assert(offsetof(QELMetaClass, base_) == offsetof(QelMetaClassRecord, base), "its base");
  static_assert(offsetof(QELMetaClass, metaName_) == offsetof(QelMetaClassRecord, name),
                "its name, the second word");
  static_assert(offsetof(QELMetaClass, kind_) == offsetof(QelMetaClassRecord, kind), "its kind");
  static_assert(offsetof(QELMetaClass, instanceSize_) == offsetof(QelMetaClassRecord, instanceSize),
                "its instance size");
}

QELMetaClass::~QELMetaClass() {
  qelcore_free(metaName_);
  qelcore_free(extendedClassName_);
  qelcore_free(frameworkName_);
}

int QELMetaClass::IsAKindOf(const char* className) const {
  return qelcore_meta_is_a_kind_of(this, className);
}
