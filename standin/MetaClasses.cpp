// Run-time class records: one per class name, owned by the host and never
// freed, since plug-ins keep pointers to them until they are unloaded.
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ENUMTypeOfClass.h"
#include "standin/HostCore.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"
#include "standin/internal/AttachedFramework.h"
#include "standin/internal/HostCall.h"
#include "standin/internal/MetaClassRegistry.h"

namespace standin {
namespace {

// Copies the text with its terminator, so "abc" takes 4 chars; null stays null. The caller owns
// the copy, and one stored in a record is kept for good, as the record is.
char* CopyOf(const char* text) {
  if (text == nullptr) {
    return nullptr;
  }
  const std::size_t size = std::strlen(text) + 1;
  char* copy = new char[size];
  std::memcpy(copy, text, size);
  return copy;
}

// Two views of the same records: byName finds a class again by its name, records tells whether an
// address is a record at all. RetrieveMetaClass adds to both together, and nothing is taken out.
struct MetaClasses {
  std::unordered_map<std::string, QelMetaClassRecord*> byName;
  std::unordered_set<const void*> records;
};

// Made on first use and never destroyed, so the records can still be looked up while other static
// objects are being destroyed at exit.
MetaClasses& State() {
  static auto* state = new MetaClasses();
  return *state;
}

// Searches by exact name. Null means either an unknown name or no attached framework: the loop
// tests the pointer before it reads classCount.
const QelFrameworkClass* FrameworkClass(const char* className) {
  const QelFramework* framework = AttachedFramework();
  for (int index = 0; framework != nullptr && index < framework->classCount; ++index) {
    if (std::strcmp(framework->classes[index].name, className) == 0) {
      return &framework->classes[index];
    }
  }
  return nullptr;
}

// The framework's own class, with its bases made first.
QelMetaClassRecord* FrameworkMetaClass(const char* className) {
  const QelFrameworkClass* known = FrameworkClass(className);
  if (known == nullptr) {
    // Reported, yet the caller still gets a record; for a new name it has no base and an instance
    // size of 0.
    Violations::Report(std::string("the meta-class of ") + className +
                       ", which is no class of the framework");
    return RetrieveMetaClass(className, QELTypeOfClassImplementation, nullptr, "QELNull",
                             "StandInHost", 0);
  }
  // The recursion climbs to the class whose base is null and makes the records on its way back.
  // For C on B on A, A is made first, then B with A, then C with B. A repeated call finds the same
  // pointers again, so the base test in RetrieveMetaClass passes.
  const QelMetaClassRecord* base =
      known->base == nullptr ? nullptr : FrameworkMetaClass(known->base);
  return RetrieveMetaClass(className, QELTypeOfClassImplementation, base, "QELNull", "StandInHost",
                           known->instanceSize);
}

}  // namespace

QelMetaClassRecord* RetrieveMetaClass(const char* className, int kind,
                                      const QelMetaClassRecord* base, const char* extendedClassName,
                                      const char* frameworkName, long instanceSize) {
  const std::string name = className == nullptr ? std::string() : className;
  // A reference to the map's own entry, so that the assignment below fills it; a new name starts
  // out as null.
  QelMetaClassRecord*& slot = State().byName[name];
  if (slot == nullptr) {
    slot = new QelMetaClassRecord{
        base, CopyOf(name.c_str()), CopyOf(extendedClassName), CopyOf(frameworkName),
        kind, instanceSize};
    State().records.insert(slot);
    ObjectRegistry::SetLabel(slot, "meta(" + name + ")");
  } else if (slot->base != base) {
    // The record keeps its first base and is returned all the same.
    Violations::Report("fct_RetrieveMetaObject(\"" + name + "\") with another base than before");
  }
  return slot;
}

bool IsMetaClass(const void* address) { return State().records.count(address) != 0; }

// Walks from the class itself up through its bases and compares names, so a class is a kind of
// itself. The address is looked up among the known records before it is read, so null or a foreign
// pointer gives 0.
int MetaClassIsAKindOf(const void* metaClass, const char* className) {
  if (className == nullptr || !IsMetaClass(metaClass)) {
    return 0;
  }
  for (auto* meta = static_cast<const QelMetaClassRecord*>(metaClass); meta != nullptr;
       meta = meta->base) {
    if (std::strcmp(meta->name, className) == 0) {
      return 1;
    }
  }
  return 0;
}

}  // namespace standin

using standin::HostCall;

const char* qelcore_class_name(const char* className) {
  standin::Guarded([&] {
    const HostCall call;
    if (call.Journaled()) {
      call.RecordFree((std::string(className) + "::ClassName").c_str(), {},
                      standin::Quote(className));
    }
  });
  // The caller's own pointer goes back, whether or not the call was journaled.
  return className;
}

void* qelcore_class_meta_object(const char* className) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const HostCall call;
    QelMetaClassRecord* meta = standin::FrameworkMetaClass(className);
    if (call.Journaled()) {
      call.RecordFree((std::string(className) + "::MetaObject").c_str(), {},
                      standin::Describe(meta));
    }
    return meta;
  });
}

void* qelcore_retrieve_meta_object(const char* className, int kind, void* base,
                                   const char* extendedClassName, const char* frameworkName,
                                   long instanceSize) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const HostCall call;
    QelMetaClassRecord* meta =
        standin::RetrieveMetaClass(className, kind, static_cast<const QelMetaClassRecord*>(base),
                                   extendedClassName, frameworkName, instanceSize);
    if (call.Journaled()) {
      call.RecordFree("fct_RetrieveMetaObject",
                      {standin::Quote(className), std::to_string(kind), standin::Describe(base),
                       standin::Quote(extendedClassName), standin::Quote(frameworkName),
                       std::to_string(instanceSize)},
                      standin::Describe(meta));
    }
    return meta;
  });
}

int qelcore_meta_is_a_kind_of(const void* metaClass, const char* className) {
  return standin::Guarded(0, [&] {
    const HostCall call;
    const int answer = standin::MetaClassIsAKindOf(metaClass, className);
    if (call.Journaled()) {
      call.Record(metaClass, "IsAKindOf", {standin::Quote(className)}, std::to_string(answer));
    }
    return answer;
  });
}

void* qelcore_dynamic_cast(void* metaClass, void* object) {
  return standin::Guarded<void*>(nullptr, [&]() -> void* {
    const HostCall call;
    void* result = nullptr;
    if (metaClass != nullptr && object != nullptr) {
      // By the object's meta-class itself, not by what its IsAKindOf claims.
      const void* own = standin::AttachedFramework()->metaObjectOf(object);
      // When the object's meta-class is not a known record there is nothing to walk, and the
      // result stays null.
      for (auto* meta = standin::IsMetaClass(own) ? static_cast<const QelMetaClassRecord*>(own)
                                                  : nullptr;
           meta != nullptr; meta = meta->base) {
        // Compares addresses, not names, which works because a name has one record. The object's
        // own class matches at the first step, a base two levels up at the third.
        if (meta == metaClass) {
          result = object;
          break;
        }
      }
    }
    if (call.Journaled()) {
      call.RecordFree("QELSysDynamicCast",
                      {standin::Describe(metaClass), standin::Describe(object)},
                      standin::Describe(result));
    }
    return result;
  });
}
