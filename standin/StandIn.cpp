/*
 * Resets the host's process-wide parts at two depths: ResetFaults stops what is running or set,
 * and Reset also discards collected lines and reports and restarts the labels.
 */
#include "standin/StandIn.h"

#include "standin/Allocator.h"
#include "standin/ComponentRegistry.h"
#include "standin/Editor.h"
#include "standin/EventService.h"
#include "standin/Journal.h"
#include "standin/Violations.h"
#include "standin/internal/ObjectLifetime.h"

namespace standin {

void ResetFaults() {
  Journal::Stop();
  Violations::SetPlace(std::string());
  Allocator::Reset();
  ComponentRegistry::Reset();
  EventService::Reset();
  SetCurrentEditor(nullptr);
}

void Reset() {
  Journal::Stop();
  Journal::Take();
  // Called for its clearing; the reports it returns are dropped.
  Violations::Take();
  ResetFaults();
  ResetLabelNumbering();
}

}  // namespace standin
