// Run-time class record. One per class name, owned by the host, never freed.
#pragma once

#include "ENUMTypeOfClass.h"
#include "QELHostApi.h"

class QEL_HOST_API QELMetaClass {
 public:
  QELMetaClass(const char* className, ENUMTypeOfClass kind, const QELMetaClass* base,
               const char* extendedClassName, const char* frameworkName, long instanceSize);
  QELMetaClass(const QELMetaClass&) = delete;
  QELMetaClass& operator=(const QELMetaClass&) = delete;
  ~QELMetaClass();

  // Non-zero when this class is `className` or derives from it.
  int IsAKindOf(const char* className) const;

  // The record's second word; it names the class.
  const char* GetMetaName() const { return metaName_; }
  const QELMetaClass* GetBase() const { return base_; }
  ENUMTypeOfClass GetKind() const { return kind_; }
  const char* GetExtendedClassName() const { return extendedClassName_; }
  const char* GetFrameworkName() const { return frameworkName_; }
  long GetInstanceSize() const { return instanceSize_; }

 private:
  // The first two words are part of the contract: base, then name.
  const QELMetaClass* base_;
  char* metaName_;
  char* extendedClassName_;
  char* frameworkName_;
  ENUMTypeOfClass kind_;
  long instanceSize_;
};
