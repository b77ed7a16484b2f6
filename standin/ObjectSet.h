// A set of objects as a query hands it back (QELSO). Entries are borrowed.
#pragma once

#include <string>
#include <vector>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API ObjectSet : public StandInObject {
 public:
  // Its one reference is the caller's, to whom the set is handed, unless
  // not `handedOver`: the host keeps it then. Null when it cannot be made.
  static ObjectSet* Make(const std::string& label, std::vector<HostObject*> entries,
                         bool handedOver = true);
  explicit ObjectSet(std::vector<HostObject*> entries) : entries_(std::move(entries)) {}

  const std::vector<HostObject*>& Entries() const { return entries_; }

 private:
  std::vector<HostObject*> entries_;
};

}  // namespace standin
