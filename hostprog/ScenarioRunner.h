// Runs a checked scenario against the loaded plug-in on the stand-in host:
// every step, then the ending of each command still live, what the stand-in
// caught and the reference balance.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "QELCommand.h"
#include "hostprog/EditorWorld.h"
#include "hostprog/ModelHighlightComponent.h"
#include "hostprog/PluginHost.h"
#include "hostprog/Scenario.h"
#include "hostprog/Transcript.h"

namespace hostprog {

class ScenarioRunner : private AnswerSource {
 public:
  ScenarioRunner(const scenario::Scenario& scenario, EditorWorld& world, const PluginHost& plugin,
                 Transcript& transcript, bool trace);

  // 0 when the plug-in behaved, 1 when it did not.
  int Run();

 private:
  struct LiveCommand {
    int number;
    QELCommand* command;
  };

  void Perform(const scenario::Step& step);
  void Create(const scenario::Step& step);
  void End(QELCommand* command);
  void SetFault(const scenario::Fault& fault, bool active);
  bool IsActive(scenario::FaultKind kind, const std::string& element = std::string()) const;
  // Runs `action`, with the journal on when tracing, then prints its calls,
  // what it noted, and the selection and highlight after it.
  template <typename Action>
  void RunAndReport(Action action);

  Answer AnswerFor(QELBaseUnknown* element) override;
  bool AdmitsCreation() override;

  const scenario::Scenario& scenario_;
  EditorWorld& world_;
  const PluginHost& plugin_;
  Transcript& transcript_;
  bool trace_;
  int stepNumber_ = 0;
  std::vector<LiveCommand> live_;
  std::map<std::pair<scenario::FaultKind, std::string>, scenario::Fault> faults_;
  int creationsThisStep_ = 0;
  std::vector<std::pair<std::string, std::string>> notes_;
  std::vector<std::string> problems_;
};

}  // namespace hostprog
