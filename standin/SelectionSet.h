// A selection set changed from outside; every change publishes one
// QELCSOChangeNotification to its subscribers. Elements are borrowed.
#pragma once

#include <string>
#include <vector>

#include "QELCSO.h"
#include "QELHostApi.h"

namespace standin {

class QEL_HOST_API SelectionSet : public QELCSO {
 public:
  explicit SelectionSet(const std::string& label);

  int GetSize() const override;
  QELBaseUnknown* GetElement(int position) const override;

  void Replace(std::vector<QELBaseUnknown*> elements);
  void Add(QELBaseUnknown* element);
  // Takes out every occurrence.
  void Remove(const QELBaseUnknown* element);
  void Clear();
  // Tells subscribers of a change without making one.
  void Publish();

  const std::vector<QELBaseUnknown*>& Elements() const { return elements_; }

 private:
  std::vector<QELBaseUnknown*> elements_;
};

}  // namespace standin
