// Runs a checked scenario on a run of the plug-in set up for it: every step
// through the run's interpreter, then the ending of each command still live,
// what the stand-in caught and the reference balance.
#pragma once

#include "harness/PluginRun.h"
#include "harness/Scenario.h"
#include "hostprog/Transcript.h"

namespace hostprog {

class ScenarioRunner {
 public:
  ScenarioRunner(const scenario::Scenario& scenario, const harness::PluginRun& run,
                 Transcript& transcript);

  // 0 when the plug-in behaved, 1 when it did not.
  int Run();

 private:
  const scenario::Scenario& scenario_;
  const harness::PluginRun& run_;
  Transcript& transcript_;
};

}  // namespace hostprog
