#include "standin/StandIn.h"

#include "standin/Allocator.h"
#include "standin/ComponentRegistry.h"
#include "standin/CurrentEditor.h"
#include "standin/Journal.h"
#include "standin/QELCallbackManager.h"
#include "standin/Violations.h"
#include "standin/internal/ObjectLifetime.h"

namespace standin {

void Reset() {
  Journal::Stop();
  Journal::Take();
  Violations::Take();
  Allocator::Reset();
  ComponentRegistry::Reset();
  QELCallbackManager::Instance().Reset();
  ResetLabelNumbering();
  SetCurrentEditor(nullptr);
}

}  // namespace standin
