// Whether each event of a run can happen where it stands: an end or an
// identity call needs a live command, a fault cannot be injected twice or
// healed when it is not active. It follows the run from its events alone, so
// that a scenario is checked whole before anything runs, and a generated or
// shortened run is one that a scenario file could hold. What happens when
// the run goes is the interpreter's to say, never this prediction's.
#pragma once

#include <vector>

#include "harness/ActiveFaults.h"
#include "harness/CommandNumbering.h"
#include "harness/HostEvent.h"
#include "harness/LiveCommands.h"

namespace harness {

class EventCheck {
 public:
  enum class Problem {
    None,
    NothingLive,    // an end or identity call without a number, and no command is live
    NotLive,        // the numbered command is not live
    FaultActive,    // the fault is active already
    FaultInactive,  // the fault is not active
    NothingToHeal,  // a heal of every fault, and none is active
  };

  // Takes the event into account when it can happen; `line` is noted with a fault.
  Problem Apply(const HostEvent& event, int line = 0);

  const LiveCommands<char>& Commands() const { return commands_; }
  const ActiveFaults& Faults() const { return faults_; }
  // Commands made so far that took a number.
  int Made() const { return numbering_.Taken(); }

 private:
  LiveCommands<char> commands_;
  ActiveFaults faults_;
  CommandNumbering numbering_;
};

// The events of `events` that can happen where they stand, in order: what a
// run cut anywhere keeps of itself.
std::vector<HostEvent> Feasible(const std::vector<HostEvent>& events);

}  // namespace harness
