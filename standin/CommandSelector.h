// A command selector whose active command is set from outside (borrowed).
#pragma once

#include <string>

#include "QELCommandSelector.h"
#include "QELHostApi.h"

namespace standin {

class QEL_HOST_API CommandSelector : public QELCommandSelector {
 public:
  explicit CommandSelector(const std::string& label);

  QELCommand* GetActivatedCommand() const override;
  void SetActivatedCommand(QELCommand* command) { active_ = command; }

 private:
  QELCommand* active_ = nullptr;
};

}  // namespace standin
