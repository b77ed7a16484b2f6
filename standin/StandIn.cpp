#include "standin/StandIn.h"

#include "standin/Allocator.h"
#include "standin/ComponentRegistry.h"
#include "standin/Editor.h"
#include "standin/EventService.h"
#include "standin/Journal.h"
#include "standin/Violations.h"
#include "standin/internal/ObjectLifetime.h"

namespace standin {

void Reset() {
  Journal::Stop();
  Journal::Take();
  Violations::Take();
  Violations::SetPlace(std::string());
  Allocator::Reset();
  ComponentRegistry::Reset();
  EventService::Reset();
  ResetLabelNumbering();
  SetCurrentEditor(nullptr);
}

}  // namespace standin
