// A notification whose kind test answers as it is told, while its class
// record stays QELNotification's: what a confused or hostile publisher might send.
#pragma once

#include "QELHostApi.h"
#include "QELNotification.h"

namespace msvchost {

class QEL_HOST_API ForgedNotification : public QELNotification {
 public:
  // Labelled "forged"; IsAKindOf gives `kindAnswer` whatever it is asked.
  explicit ForgedNotification(int kindAnswer);

  int IsAKindOf(const char* className) const override;

 private:
  int kindAnswer_;
};

}  // namespace msvchost
