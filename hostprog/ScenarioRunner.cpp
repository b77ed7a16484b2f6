#include "hostprog/ScenarioRunner.h"

#include <algorithm>

#include "hostprog/ReferenceBalance.h"
#include "standin/Allocator.h"
#include "standin/CurrentEditor.h"
#include "standin/Journal.h"
#include "standin/ObjectRegistry.h"
#include "standin/QELCallbackManager.h"
#include "standin/Violations.h"

namespace hostprog {

using scenario::FaultKind;
using scenario::StepKind;

ScenarioRunner::ScenarioRunner(const scenario::Scenario& scenario, EditorWorld& world,
                               const PluginHost& plugin, Transcript& transcript, bool trace)
    : scenario_(scenario), world_(world), plugin_(plugin), transcript_(transcript), trace_(trace) {}

int ScenarioRunner::Run() {
  ModelHighlightComponent::Register(*this);
  standin::SetCurrentEditor(&world_.Editor());
  // Before the plug-in first touches anything.
  const ReferenceBalance balance = ReferenceBalance::Now();

  transcript_.Model(scenario_.model);
  for (const scenario::Step& step : scenario_.steps) {
    ++stepNumber_;
    transcript_.Step(stepNumber_, step);
    creationsThisStep_ = 0;
    RunAndReport([&] { Perform(step); });
  }
  if (!live_.empty()) {
    transcript_.EndOfRun();
    // As the host ends what is still running when it shuts down.
    RunAndReport([&] {
      for (const LiveCommand& live : live_) {
        End(live.command);
      }
      live_.clear();
    });
  }

  ModelHighlightComponent::Unregister();
  standin::SetCurrentEditor(nullptr);
  QELCallbackManager::Instance().RefuseSubscriptions(false);
  const std::vector<std::string> violations = standin::Violations::Take();
  const std::vector<std::string> differences = balance.Differences();
  transcript_.Findings("problems with creating and ending", problems_);
  transcript_.Findings("violations caught by the host", violations);
  transcript_.Balance(differences, balance.ObjectCount());
  transcript_.Flush();
  return problems_.empty() && violations.empty() && differences.empty() ? 0 : 1;
}

template <typename Action>
void ScenarioRunner::RunAndReport(Action action) {
  notes_.clear();
  if (trace_) {
    standin::Journal::Start();
  }
  action();
  if (trace_) {
    standin::Journal::Stop();
    transcript_.Calls(standin::Journal::Take());
  }
  for (const auto& [key, value] : notes_) {
    transcript_.Item(key, value);
  }
  transcript_.State(world_.Selection(), world_.Highlight());
}

void ScenarioRunner::Perform(const scenario::Step& step) {
  standin::SelectionSet& selection = world_.Selection();
  switch (step.kind) {
    case StepKind::Activate:
      world_.Selector().SetActivatedCommand(world_.Command(step.commandName));
      break;
    case StepKind::Deactivate:
      world_.Selector().SetActivatedCommand(nullptr);
      break;
    case StepKind::Select:
      selection.Replace(world_.Elements(step.elements));
      break;
    case StepKind::Add:
      selection.Add(world_.Element(step.elements.front()));
      break;
    case StepKind::Remove:
      selection.Remove(world_.Element(step.elements.front()));
      break;
    case StepKind::Clear:
      selection.Clear();
      break;
    case StepKind::Notify:
      selection.Publish();
      break;
    case StepKind::Create:
      Create(step);
      break;
    case StepKind::End: {
      auto found = std::find_if(live_.begin(), live_.end(), [&](const LiveCommand& live) {
        return live.number == step.command;
      });
      if (found == live_.end()) {
        notes_.emplace_back("ended",
                            "nothing: command " + std::to_string(step.command) + " was never made");
        problems_.push_back("step " + std::to_string(stepNumber_) + ": command " +
                            std::to_string(step.command) + " was never made, so it cannot end");
      } else {
        End(found->command);
        live_.erase(found);
      }
      break;
    }
    case StepKind::Fault:
      SetFault(step.fault, true);
      break;
    case StepKind::Heal:
      if (step.allFaults) {
        while (!faults_.empty()) {
          // A copy: the entry goes while the fault is undone.
          const scenario::Fault fault = faults_.begin()->second;
          SetFault(fault, false);
        }
      } else {
        SetFault(step.fault, false);
      }
      break;
  }
}

void ScenarioRunner::Create(const scenario::Step& step) {
  if (step.withoutEditor) {
    standin::SetCurrentEditor(nullptr);
  }
  if (IsActive(FaultKind::Allocation)) {
    standin::Allocator::FailNext(1);
  }
  QELBaseUnknown* made = plugin_.CreateCommand();
  standin::Allocator::FailNext(0);
  standin::SetCurrentEditor(IsActive(FaultKind::NoEditor) ? nullptr : &world_.Editor());

  const std::string where = "step " + std::to_string(stepNumber_) + ": ";
  if (made == nullptr) {
    notes_.emplace_back("made", "nothing: the creation function gave null");
    if (step.command != 0) {
      problems_.push_back(where + "the creation function gave null without an allocation fault");
    }
    return;
  }
  // The host treats only a command as a command.
  if (made->IsAKindOf("QELCommand") == 0) {
    notes_.emplace_back("made", std::string("a ") + made->GetMetaName() + ", not a QELCommand");
    problems_.push_back(where + "the creation function made something other than a QELCommand");
    made->Release();
    return;
  }
  notes_.emplace_back("made", standin::Describe(made));
  if (step.command == 0) {
    problems_.push_back(where +
                        "the creation function made a command although its allocation "
                        "failed");
  }
  live_.push_back({step.command, static_cast<QELCommand*>(made)});
}

void ScenarioRunner::End(QELCommand* command) {
  notes_.emplace_back("ended", standin::Describe(command));
  PluginHost::EndCommand(command);
}

void ScenarioRunner::SetFault(const scenario::Fault& fault, bool active) {
  const auto key = std::make_pair(fault.kind, fault.element);
  if (active) {
    faults_[key] = fault;
  } else {
    faults_.erase(key);
  }
  standin::Editor& editor = world_.Editor();
  switch (fault.kind) {
    case FaultKind::Subscription:
      QELCallbackManager::Instance().RefuseSubscriptions(active);
      break;
    case FaultKind::NoPath:
      world_.Element(fault.element)->SetHasPath(!active);
      break;
    case FaultKind::NoEditor:
      standin::SetCurrentEditor(active ? nullptr : &editor);
      break;
    case FaultKind::NoSelector:
      editor.SetSelector(active ? nullptr : &world_.Selector());
      break;
    case FaultKind::NoSelectionSet:
      editor.SetSelectionSet(active ? nullptr : &world_.Selection());
      break;
    case FaultKind::NoHighlightSet:
      editor.SetHighlightSet(active ? nullptr : &world_.Highlight());
      break;
    case FaultKind::Allocation:
    case FaultKind::Creation:
    case FaultKind::Query:
    case FaultKind::NoSet:
    case FaultKind::NullEntry:
      // Looked up where they apply.
      break;
  }
}

bool ScenarioRunner::IsActive(FaultKind kind, const std::string& element) const {
  return faults_.count(std::make_pair(kind, element)) != 0;
}

Answer ScenarioRunner::AnswerFor(QELBaseUnknown* element) {
  Answer answer;
  const std::string name = world_.NameOf(element);
  if (IsActive(FaultKind::Query, name)) {
    answer.outcome = Answer::Fails;
    return answer;
  }
  if (IsActive(FaultKind::NoSet, name)) {
    answer.outcome = Answer::NoSet;
    return answer;
  }
  auto associates = scenario_.model.associates.find(name);
  if (associates != scenario_.model.associates.end()) {
    answer.entries = world_.Elements(associates->second);
  }
  auto nullEntry = faults_.find(std::make_pair(FaultKind::NullEntry, name));
  if (nullEntry != faults_.end()) {
    const auto position = static_cast<std::ptrdiff_t>(nullEntry->second.number - 1);
    answer.entries.insert(answer.entries.begin() + position, nullptr);
  }
  return answer;
}

bool ScenarioRunner::AdmitsCreation() {
  ++creationsThisStep_;
  auto creation = faults_.find(std::make_pair(FaultKind::Creation, std::string()));
  if (creation == faults_.end()) {
    return true;
  }
  const int failing = creation->second.number;
  return failing != 0 && failing != creationsThisStep_;
}

}  // namespace hostprog
