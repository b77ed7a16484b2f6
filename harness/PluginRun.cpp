#include "harness/PluginRun.h"

#include "standin/Framework.h"
#include "standin/Journal.h"
#include "standin/StandIn.h"

namespace harness {

std::unique_ptr<PluginRun> PluginRun::Start(const Model& model, const RunSetUp& setUp,
                                            std::string& error) {
  std::unique_ptr<PluginRun> run(new PluginRun());
  standin::Reset();
  if (setUp.journalLoad) {
    standin::Journal::Start();
  }
  run->plugin_ = PluginUnderTest::Load(
      setUp.pluginPath.empty() ? PluginUnderTest::DefaultPath() : setUp.pluginPath, error);
  standin::Journal::Stop();
  run->loadCalls_ = standin::Journal::Take();
  if (!run->plugin_) {
    return nullptr;
  }
  if (setUp.measureInstance) {
    run->instanceSize_ = run->plugin_->MeasureInstanceSize();
  }
  // A plug-in still loaded from an earlier run has its module-wide class
  // identity set or not, as that run left it: set here, so that every run
  // but a process's first starts alike. A first load starts unset.
  if (run->plugin_->WasResident()) {
    if (standin::HostObject* settling = run->plugin_->Create()) {
      standin::objects::MetaObjectOf(settling);
      run->metaRetrieved_ = true;
      PluginUnderTest::Delete(settling);
    }
  }
  // Labels count from 1 again, and nothing the loading did is the run's.
  standin::Reset();
  run->world_ = std::make_unique<EditorWorld>(setUp.commands, model.elements, setUp.commandLabel);
  run->service_ = std::make_unique<AssociationService>();
  run->interpreter_ =
      std::make_unique<EventInterpreter>(*run->world_, *run->service_, *run->plugin_, model);
  run->interpreter_->JournalCalls(setUp.journalSteps);
  return run;
}

PluginRun::~PluginRun() {
  if (interpreter_) {
    // What the run left live, as the host ends it when it shuts down.
    interpreter_->EndAll();
  }
  interpreter_.reset();
  service_.reset();
  // Before the world goes, so that nothing its objects' release does meets a fault.
  standin::ResetFaults();
  world_.reset();
  plugin_.reset();
}

}  // namespace harness
