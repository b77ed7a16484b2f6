// A notification whose kind test answers as it is told, while its meta-class
// stays QELNotification's: what a confused or hostile publisher might send.
#pragma once

#include <string>

#include "QELHostApi.h"
#include "QELNotification.h"

namespace standin {

class QEL_HOST_API ForgedNotification : public QELNotification {
 public:
  ForgedNotification(const std::string& label, int kindAnswer);

  int IsAKindOf(const char* className) const override;

 private:
  int kindAnswer_;
};

}  // namespace standin
