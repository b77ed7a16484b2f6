// Crash isolation: qelhost runs the plug-in in a child process, a copy of
// itself with --in-process, whose output is qelhost's own. The child tells
// the parent over a pipe which phase it is in, so that a plug-in or loader
// that kills it is reported with where it died.
#pragma once

#include <string>
#include <vector>

namespace hostprog {

struct ChildOutcome {
  // The child got to its end and returned `exitStatus`.
  bool finished = false;
  int exitStatus = 0;
  // When it did not: the last phase it reported ("in step 3 (create)") and
  // how it ended ("signal 11 (Segmentation fault)", "exception 0xc0000005").
  std::string phase;
  std::string ending;
};

// Runs this program again with "--in-process" and `arguments`; false, with
// the reason in `error`, when no child could be started.
bool RunInChild(const std::vector<std::string>& arguments, ChildOutcome& outcome,
                std::string& error);

// In the child, what it does from now on; nothing outside a child.
void ReportPhase(const std::string& phase);
// In the child, just before it returns its exit status.
void ReportFinished();

// The phase until the first report.
inline constexpr const char* StartingPhase = "before loading the plug-in";

}  // namespace hostprog
