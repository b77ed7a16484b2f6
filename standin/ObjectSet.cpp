#include "standin/ObjectSet.h"

#include <utility>

#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"

namespace standin {

ObjectSet::ObjectSet(const std::string& label, std::vector<QELBaseUnknown*> entries)
    : entries_(std::move(entries)) {
  ObjectRegistry::SetLabel(this, label);
}

int ObjectSet::GetSize() const {
  const HostCall call;
  const int size = static_cast<int>(entries_.size());
  if (call.Journaled()) {
    call.Record(this, "GetSize", {}, std::to_string(size));
  }
  return size;
}

QELBaseUnknown* ObjectSet::operator[](int position) const {
  const HostCall call;
  QELBaseUnknown* entry = nullptr;
  if (position >= 0 && position < static_cast<int>(entries_.size())) {
    entry = entries_[static_cast<std::size_t>(position)];
  } else {
    Violations::Report(Describe(this) + "[" + std::to_string(position) + "] outside 0.." +
                       std::to_string(static_cast<int>(entries_.size()) - 1));
  }
  if (call.Journaled()) {
    call.Record(this, "operator[]", {std::to_string(position)}, Describe(entry));
  }
  return entry;
}

}  // namespace standin
