#include "standin/ForgedNotification.h"

#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"

namespace standin {

ForgedNotification::ForgedNotification(const std::string& label, int kindAnswer)
    : kindAnswer_(kindAnswer) {
  ObjectRegistry::SetLabel(this, label);
}

int ForgedNotification::IsAKindOf(const char* className) const {
  const HostCall call;
  if (call.Journaled()) {
    call.Record(this, "IsAKindOf", {Quote(className)}, std::to_string(kindAnswer_));
  }
  return kindAnswer_;
}

}  // namespace standin
