/*
 * Keeps the one table of framework calls for the process and sends each host-side operation on an
 * object through it. Attach fills the slot once its checks pass; the later functions fetch the
 * table through Required, which reports a violation while the slot is still empty. They then give
 * null or 0, or do nothing, so Attach has to succeed before an object can be made or called.
 */
#include "standin/Framework.h"

#include "standin/Violations.h"
#include "standin/internal/AttachedFramework.h"
#include "standin/internal/EventService.h"

namespace standin {
namespace {

// Gives a reference to the slot itself, so that Attach can assign through the same function the
// others read with.
const QelFramework*& Attached() {
  static const QelFramework* attached = nullptr;
  return attached;
}

// Each call into the framework's ABI needs one; without it there is no
// object to call, and a plug-in's host calls that got this far are a fault.
const QelFramework* Required(const char* what) {
  if (Attached() == nullptr) {
    Violations::Report(std::string(what) + " with no framework attached");
  }
  // Still null after a report, which is why each caller tests the result before calling through
  // it.
  return Attached();
}

}  // namespace

bool Framework::Attach(const QelFramework* framework, std::string& error) {
  if (framework == nullptr) {
    error = "the framework library gives no table of calls";
    return false;
  }
  // Sameness is the table's address: another table with equal contents goes on to the refusal
  // below.
  if (Attached() == framework) {
    return true;
  }
  if (Attached() != nullptr) {
    error = std::string("a framework of the ") + Attached()->abi +
            " ABI is attached already: one process runs one framework build";
    return false;
  }
  // The size is compared first, and || stops there on a mismatch, so the pointers are read only
  // from a table laid out as this code expects.
  if (framework->size != sizeof(QelFramework) || framework->make == nullptr ||
      framework->create == nullptr || framework->destroy == nullptr ||
      framework->deliver == nullptr) {
    error = "the framework library was built against another stand-in";
    return false;
  }
  if (framework->metaClassSize != sizeof(QelMetaClassRecord)) {
    error = "the framework's meta-class record has another layout than the stand-in's";
    return false;
  }
  // An upper bound, where the record above must match exactly: the size of a member pointer
  // differs between ABIs, and a smaller one still fits.
  if (framework->subscriberMethodSize > SubscriberMethodCapacity) {
    error = "the framework's subscriber method is larger than the stand-in can keep";
    return false;
  }
  Attached() = framework;
  return true;
}

// Gives null without a report, unlike Required, so a caller may use it to ask whether a framework
// is there.
const QelFramework* AttachedFramework() { return Attached(); }

HostObject* MakeObject(QelObjectKind kind, const char* name) {
  const QelFramework* framework = Required("making a host object");
  return framework == nullptr ? nullptr : static_cast<HostObject*>(framework->make(kind, name));
}

namespace objects {

HostObject* Create(void* creationFunction) {
  const QelFramework* framework = Required("creating through the factory dictionary");
  return framework == nullptr ? nullptr
                              : static_cast<HostObject*>(framework->create(creationFunction));
}

void RequestDelayedDestruction(HostObject* command) {
  if (const QelFramework* framework = Required("RequestDelayedDestruction")) {
    framework->requestDelayedDestruction(command);
  }
}

void Delete(HostObject* object) {
  if (const QelFramework* framework = Required("deleting a host object")) {
    framework->destroy(object);
  }
}

unsigned long Release(HostObject* object) {
  const QelFramework* framework = Required("Release");
  return framework == nullptr ? 0 : framework->release(object);
}

const void* MetaObjectOf(HostObject* object) {
  const QelFramework* framework = Required("GetMetaObject");
  return framework == nullptr ? nullptr : framework->metaObjectOf(object);
}

const char* MetaNameOf(HostObject* object) {
  const QelFramework* framework = Required("GetMetaName");
  return framework == nullptr ? nullptr : framework->metaNameOf(object);
}

// With no framework the answer is 0, the same as for an object of another class; only the
// violation report tells them apart.
int IsAKindOf(HostObject* object, const char* className) {
  const QelFramework* framework = Required("IsAKindOf");
  return framework == nullptr ? 0 : framework->isAKindOf(object, className);
}

}  // namespace objects

}  // namespace standin
