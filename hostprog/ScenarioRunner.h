// Runs a checked scenario against the loaded plug-in on the stand-in host:
// every step through the event interpreter, then the ending of each command
// still live, what the stand-in caught and the reference balance.
#pragma once

#include "harness/AssociationService.h"
#include "harness/EditorWorld.h"
#include "harness/PluginUnderTest.h"
#include "harness/Scenario.h"
#include "hostprog/Transcript.h"

namespace hostprog {

class ScenarioRunner {
 public:
  ScenarioRunner(const scenario::Scenario& scenario, harness::EditorWorld& world,
                 const harness::PluginUnderTest& plugin, Transcript& transcript, bool trace);

  // 0 when the plug-in behaved, 1 when it did not.
  int Run();

 private:
  const scenario::Scenario& scenario_;
  harness::EditorWorld& world_;
  const harness::PluginUnderTest& plugin_;
  Transcript& transcript_;
  bool trace_;
};

}  // namespace hostprog
