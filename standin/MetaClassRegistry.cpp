/*
 * Keeps one meta-class per class name for the life of the process, and answers the requests that
 * classes make for their own name and meta-class. RetrieveMetaClass does the lookup or the making;
 * JournaledMetaObject and fct_RetrieveMetaObject call it and then journal what came back. The
 * first request for a name fixes the meta-class: a later one gets the same pointer, whatever other
 * arguments it brings.
 */
#include "standin/internal/MetaClassRegistry.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "fct_RetrieveMetaObject.h"
#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"

namespace standin {
namespace {

// Meta-classes are never freed: plug-ins keep pointers to them until unload.
std::unordered_map<std::string, std::unique_ptr<QELMetaClass>>& MetaClasses() {
  static auto* metaClasses = new std::unordered_map<std::string, std::unique_ptr<QELMetaClass>>();
  return *metaClasses;
}

}  // namespace

QELMetaClass* RetrieveMetaClass(const char* className, ENUMTypeOfClass kind, QELMetaClass* base,
                                const char* extendedClassName, const char* frameworkName,
                                long instanceSize) {
  const std::string name = className == nullptr ? std::string() : className;
  // A new name gets an empty slot here, which the test below fills. Null and "" share one key.
  auto& slot = MetaClasses()[name];
  if (!slot) {
    slot = std::make_unique<QELMetaClass>(name.c_str(), kind, base, extendedClassName,
                                          frameworkName, instanceSize);
    ObjectRegistry::SetLabel(slot.get(), "meta(" + name + ")");
  } else if (slot->GetBase() != base) {
    // Only the base is compared: another kind, extended name, framework name or size goes
    // unnoticed. The meta-class keeps its first base and is still returned.
    Violations::Report("fct_RetrieveMetaObject(\"" + name + "\") with another base than before");
  }
  return slot.get();
}

const char* JournaledClassName(const char* className) {
  const HostCall call;
  if (call.Journaled()) {
    call.RecordFree((std::string(className) + "::ClassName").c_str(), {}, Quote(className));
  }
  return className;
}

QELMetaClass* JournaledMetaObject(const char* className, QELMetaClass* (*base)(),
                                  long instanceSize) {
  const HostCall call;
  // base() runs before the lookup, so the pointer to the base is ready when the derived meta-class
  // is made. A null function stands for a class without a base.
  QELMetaClass* meta =
      RetrieveMetaClass(className, QELTypeOfClassImplementation, base == nullptr ? nullptr : base(),
                        "QELNull", "StandInHost", instanceSize);
  if (call.Journaled()) {
    call.RecordFree((std::string(className) + "::MetaObject").c_str(), {}, Describe(meta));
  }
  return meta;
}

}  // namespace standin

QELMetaClass* fct_RetrieveMetaObject(const char* className, ENUMTypeOfClass kind,
                                     QELMetaClass* base, const char* extendedClassName,
                                     const char* frameworkName, long instanceSize) {
  const standin::HostCall call;
  QELMetaClass* meta = standin::RetrieveMetaClass(className, kind, base, extendedClassName,
                                                  frameworkName, instanceSize);
  if (call.Journaled()) {
    call.RecordFree("fct_RetrieveMetaObject",
                    {standin::Quote(className), std::to_string(static_cast<int>(kind)),
                     standin::Describe(base), standin::Quote(extendedClassName),
                     standin::Quote(frameworkName), std::to_string(instanceSize)},
                    standin::Describe(meta));
  }
  return meta;
}
