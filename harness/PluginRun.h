// One run of the plug-in on the stand-in host, set up alike for every driver:
// the stand-in reset, the plug-in loaded as the host loads it (and settled
// when it was still loaded from before, so that the run starts from a state
// the model knows), the stand-in reset again, then the editor world, the
// associative-highlight service and the interpreter. At its end, every
// command still live is ended, every fault the host keeps for the process
// goes off and the rest is given back in the reverse order; what the host
// reported stays to be taken.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "harness/AssociationService.h"
#include "harness/EditorWorld.h"
#include "harness/EventInterpreter.h"
#include "harness/HostEvent.h"
#include "harness/Labels.h"
#include "harness/PluginUnderTest.h"

namespace harness {

struct RunSetUp {
  // Empty for PluginUnderTest::DefaultPath().
  std::string pluginPath;
  // The host commands that steps make active, and the label each shows.
  std::vector<std::string> commands = {labels::SelectCommand, labels::OtherCommand};
  EditorWorld::CommandLabel commandLabel;
  // Whether the load's host calls are kept (LoadCalls), and each step's listed.
  bool journalLoad = false;
  bool journalSteps = false;
  // Whether what a creation asks the allocator for is learnt before the run.
  bool measureInstance = false;
};

class PluginRun {
 public:
  // Null, with what is wrong in `error`, when the plug-in cannot be used.
  // The world holds `model`'s elements, the service answers its associates.
  static std::unique_ptr<PluginRun> Start(const Model& model, const RunSetUp& setUp,
                                          std::string& error);
  PluginRun(const PluginRun&) = delete;
  PluginRun& operator=(const PluginRun&) = delete;
  ~PluginRun();

  const PluginUnderTest& Plugin() const { return *plugin_; }
  EditorWorld& World() const { return *world_; }
  AssociationService& Service() const { return *service_; }
  EventInterpreter& Interpreter() const { return *interpreter_; }
  StepRecord Apply(const HostEvent& event) const { return interpreter_->Apply(event); }

  // The host calls the load made, when they were kept.
  const std::vector<std::string>& LoadCalls() const { return loadCalls_; }
  // Whether the process had not loaded the plug-in before, its module-wide
  // state still unset.
  bool FirstLoad() const { return !plugin_->WasResident(); }
  // Whether the module's meta-class was retrieved before the run began.
  bool MetaClassRetrieved() const { return metaRetrieved_; }
  // What a creation asks the allocator for; 0 unless measured.
  std::size_t InstanceSize() const { return instanceSize_; }

 private:
  PluginRun() = default;

  std::unique_ptr<PluginUnderTest> plugin_;
  std::vector<std::string> loadCalls_;
  std::size_t instanceSize_ = 0;
  bool metaRetrieved_ = false;
  std::unique_ptr<EditorWorld> world_;
  std::unique_ptr<AssociationService> service_;
  std::unique_ptr<EventInterpreter> interpreter_;
};

}  // namespace harness
