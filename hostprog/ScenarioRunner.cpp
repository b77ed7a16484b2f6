/*
 * Drives a scenario from start to verdict. The reference balance is taken first, then each step is
 * announced, applied through the interpreter and reported as calls, notes and the resulting
 * selection and highlight. Commands still live are ended and reported the same way, and only then
 * are the findings gathered and printed.
 */
#include "hostprog/ScenarioRunner.h"

#include "harness/EventInterpreter.h"
#include "hostprog/ReferenceBalance.h"
#include "standin/Violations.h"

namespace hostprog {

ScenarioRunner::ScenarioRunner(const scenario::Scenario& scenario, const harness::PluginRun& run,
                               Transcript& transcript)
    : scenario_(scenario), run_(run), transcript_(transcript) {}

int ScenarioRunner::Run() {
  harness::EventInterpreter& interpreter = run_.Interpreter();
  const harness::EditorWorld& world = run_.World();
  // Before the plug-in first touches anything.
  const ReferenceBalance balance = ReferenceBalance::Now();

  auto report = [&](const harness::StepRecord& record) {
    transcript_.Calls(record.calls);
    for (const auto& [key, value] : record.notes) {
      transcript_.Item(key, value);
    }
    transcript_.State(world.Selection(), world.Highlight());
  };
  transcript_.Model(scenario_.model);
  int stepNumber = 0;
  for (const scenario::Step& step : scenario_.steps) {
    // The heading goes out before Apply, and the pre-increment numbers the first step 1.
    transcript_.Step(++stepNumber, step);
    report(interpreter.Apply(step.event));
  }
  if (interpreter.HasLiveCommands()) {
    transcript_.EndOfRun();
    // As the host ends what is still running when it shuts down.
    report(interpreter.EndAll());
  }
  // Read after EndAll, so that the endings made there count too.
  const std::vector<std::string> problems = interpreter.Problems();

  const std::vector<std::string> violations = standin::Violations::Take();
  const std::vector<std::string> differences = balance.Differences();
  transcript_.Findings("problems with creating and ending", problems);
  transcript_.Findings("violations caught by the host", violations);
  transcript_.Balance(differences, balance.ObjectCount());
  transcript_.Flush();
  // One entry in any of the three lists is enough for 1.
  return problems.empty() && violations.empty() && differences.empty() ? 0 : 1;
}

}  // namespace hostprog
