#include "validator/LiveWorld.h"

#include <algorithm>

#include "harness/HighlightLine.h"
#include "harness/Labels.h"
#include "standin/Framework.h"
#include "standin/Journal.h"
#include "standin/ObjectRegistry.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"

namespace validator {

LiveWorld::LiveWorld(const harness::Model& model, const std::string& pluginPath,
                     std::string& error) {
  standin::Reset();
  plugin_ = harness::PluginUnderTest::Load(pluginPath, error);
  if (!plugin_) {
    return;
  }
  instanceSize_ = plugin_->MeasureInstanceSize();
  // A plug-in still loaded from an earlier run has its module-wide class
  // identity set or not, as that run left it: settled here, so that the run
  // starts from a state the model knows. A first load starts unset.
  if (plugin_->WasResident()) {
    if (standin::HostObject* settling = plugin_->Create()) {
      standin::objects::MetaObjectOf(settling);
      metaRetrieved_ = true;
      harness::PluginUnderTest::Delete(settling);
    }
  }
  standin::Violations::Take();
  standin::Reset();
  for (const standin::HostObject* object : standin::ObjectRegistry::LiveObjects()) {
    earlier_.insert(object);
  }
  world_ = std::make_unique<harness::EditorWorld>(
      std::vector<std::string>{harness::labels::SelectCommand, harness::labels::OtherCommand},
      model.elements);
  service_ = std::make_unique<harness::AssociationService>();
  interpreter_ = std::make_unique<harness::EventInterpreter>(*world_, *service_, *plugin_, model);
  interpreter_->JournalCalls(true);
}

LiveWorld::~LiveWorld() {
  if (interpreter_) {
    // What a diverging run left live.
    interpreter_->EndAll();
  }
  standin::Journal::Stop();
  interpreter_.reset();
  service_.reset();
  standin::Reset();
  world_.reset();
  standin::Violations::Take();
  plugin_.reset();
}

namespace {
std::vector<std::string> Lines(const harness::StepRecord& record) {
  std::vector<std::string> lines = record.calls;
  for (const auto& [key, value] : record.notes) {
    if (key == "result") {
      lines.push_back("result: " + value);
    }
  }
  return lines;
}
}  // namespace

std::vector<std::string> LiveWorld::Apply(const harness::HostEvent& event) {
  return Lines(interpreter_->Apply(event));
}

std::vector<std::string> LiveWorld::EndAll() { return Lines(interpreter_->EndAll()); }

std::vector<std::string> LiveWorld::Highlight() const {
  std::vector<std::string> entries = harness::HighlightLines(world_->Highlight());
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> LiveWorld::Objects() const {
  std::vector<std::string> objects;
  for (const standin::HostObject* object : standin::ObjectRegistry::LiveObjects()) {
    if (earlier_.count(object) != 0) {
      continue;
    }
    objects.push_back(standin::Describe(object) + "=" +
                      std::to_string(standin::ObjectRegistry::ReferenceCount(object)));
  }
  std::sort(objects.begin(), objects.end());
  return objects;
}

std::vector<std::string> LiveWorld::Violations() {
  std::vector<std::string> found = standin::Violations::Take();
  const std::vector<std::string>& problems = interpreter_->Problems();
  found.insert(found.end(), problems.begin() + static_cast<std::ptrdiff_t>(problemsSeen_),
               problems.end());
  problemsSeen_ = problems.size();
  return found;
}

}  // namespace validator
