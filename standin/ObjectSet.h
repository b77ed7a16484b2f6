// A set of objects as a query hands it back (QELSO). Entries are borrowed.
#pragma once

#include <string>
#include <vector>

#include "QELHostApi.h"
#include "QELSO.h"

namespace standin {

class QEL_HOST_API ObjectSet : public QELSO {
 public:
  ObjectSet(const std::string& label, std::vector<QELBaseUnknown*> entries);

  int GetSize() const override;
  QELBaseUnknown* operator[](int position) const override;

 private:
  std::vector<QELBaseUnknown*> entries_;
};

}  // namespace standin
