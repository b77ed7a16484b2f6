// Carries out host events on an editor world with the plug-in loaded, as the
// host would: the one place where an event or a fault takes effect. It numbers
// the commands made, finds them by number, and notes what a step made, ended
// or answered and what went wrong with creating and ending; it is the one
// source of truth for what a run does.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "harness/ActiveFaults.h"
#include "harness/AssociationService.h"
#include "harness/CommandNumbering.h"
#include "harness/EditorWorld.h"
#include "harness/HostEvent.h"
#include "harness/LiveCommands.h"
#include "harness/PluginUnderTest.h"

namespace harness {

// What one step did.
struct StepRecord {
  // The host calls the plug-in made, while calls are journaled.
  std::vector<std::string> calls;
  // "made", "ended", "requested", "deleted", "result", with what.
  std::vector<std::pair<std::string, std::string>> notes;
};

class EventInterpreter {
 public:
  // Gives the service the model's associates and makes the world's editor
  // the current one. Each argument must outlive the interpreter.
  EventInterpreter(EditorWorld& world, AssociationService& service, const PluginUnderTest& plugin,
                   const Model& model);
  EventInterpreter(const EventInterpreter&) = delete;
  EventInterpreter& operator=(const EventInterpreter&) = delete;
  // Leaves no current editor; the run that owns it resets the stand-in's faults.
  ~EventInterpreter();

  // Whether each step's record lists the host calls made in it.
  void JournalCalls(bool journal) { journal_ = journal; }

  StepRecord Apply(const HostEvent& event);
  // Ends every command still live, oldest first, as the host does when it shuts down.
  StepRecord EndAll();
  bool HasLiveCommands() const { return !live_.Empty(); }

  // "step N: what", for each creation that gave what it should not and
  // each end of a command that was never made.
  const std::vector<std::string>& Problems() const { return problems_; }

 private:
  template <typename Calls>
  void HostFacing(StepRecord& record, Calls calls);
  void Note(StepRecord& record, const char* key, const std::string& value);

  void Create(const event::Create& create, StepRecord& record);
  void End(const event::End& end, StepRecord& record);
  void Identity(const event::Identity& identity, StepRecord& record);
  void Notify(event::Notification kind, StepRecord& record);
  void SetFault(const Fault& fault, bool active);
  // Null, with a note and a problem, when `number` names no command made.
  standin::HostObject* LiveCommand(int number, const char* key, const char* task,
                                   StepRecord& record);
  std::string Where() const { return "step " + std::to_string(stepNumber_) + ": "; }

  EditorWorld& world_;
  AssociationService& service_;
  const PluginUnderTest& plugin_;
  bool journal_ = false;
  int stepNumber_ = 0;
  ActiveFaults faults_;
  // Null where a numbered creation gave no command.
  LiveCommands<standin::HostObject*> live_;
  CommandNumbering numbering_;
  std::vector<std::string> problems_;
};

}  // namespace harness
