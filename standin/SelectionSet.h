// A selection set changed from outside; every change publishes one
// QELCSOChangeNotification to its subscribers. Elements are borrowed.
#pragma once

#include <string>
#include <vector>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API SelectionSet : public StandInObject {
 public:
  // The host holds its one reference; null when it cannot be made.
  static SelectionSet* Make(const std::string& label);

  void Replace(std::vector<HostObject*> elements);
  void Add(HostObject* element);
  // Takes out every occurrence.
  void Remove(const HostObject* element);
  void Clear();
  // Tells subscribers of a change without making one.
  void Publish();

  const std::vector<HostObject*>& Elements() const { return elements_; }

 private:
  std::vector<HostObject*> elements_;
};

// A QELCSOChangeNotification of the host's, from no selection in particular.
// The host holds its one reference; null when it cannot be made.
QEL_CORE_API HostObject* MakeChangeNotification(const std::string& label);

}  // namespace standin
