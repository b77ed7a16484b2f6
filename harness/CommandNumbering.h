// How a run numbers its commands, the one rule for everything that follows
// a run (the check of its events, the interpreter, the reference model): each
// creation takes the next number, from 1, except one whose allocation fails,
// which takes none; an end that names no command means the latest numbered
// one still live.
#pragma once

#include "harness/ActiveFaults.h"
#include "harness/HostEvent.h"

namespace harness {

class CommandNumbering {
 public:
  // The number a creation takes while `faults` are active; 0 for none.
  int Next(const ActiveFaults& faults) {
    return faults.IsActive(FaultKind::Allocation) ? 0 : ++taken_;
  }
  // How many creations took a number.
  int Taken() const { return taken_; }

  // The number of the command `end` ends, given the latest numbered one
  // still live (0 for none).
  static int Ended(const event::End& end, int latest) { return end.command.value_or(latest); }

 private:
  int taken_ = 0;
};

}  // namespace harness
