// A notification whose kind test answers as it is told, while its meta-class
// stays QELNotification's: what a confused or hostile publisher might send.
#pragma once

#include <string>

#include "standin/CoreApi.h"
#include "standin/HostObject.h"

namespace standin {

class QEL_CORE_API ForgedNotification : public StandInObject {
 public:
  // The host holds its one reference; null when it cannot be made.
  static ForgedNotification* Make(const std::string& label, int kindAnswer);
  explicit ForgedNotification(int kindAnswer) : kindAnswer_(kindAnswer) {}

  int KindAnswer() const { return kindAnswer_; }

 private:
  int kindAnswer_;
};

}  // namespace standin
