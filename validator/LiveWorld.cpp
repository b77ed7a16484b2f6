/*
 * Starts a plug-in run for a model and turns what happens in it into lists of text lines. The
 * constructor also notes which live objects do not belong to the run's world, and Objects leaves
 * those out later. Apply and EndAll keep the order of the calls, while Highlight and Objects sort
 * their lines so that they compare whatever order the source gives. After a failed start run_ is
 * null and Apply, EndAll, Highlight and Violations must not be called.
 */
#include "validator/LiveWorld.h"

#include <algorithm>

#include "harness/HighlightLine.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"

namespace validator {

LiveWorld::LiveWorld(const harness::Model& model, const std::string& pluginPath,
                     std::string& error) {
  harness::RunSetUp setUp;
  setUp.pluginPath = pluginPath;
  setUp.journalSteps = true;
  setUp.measureInstance = true;
  run_ = harness::PluginRun::Start(model, setUp, error);
  if (!run_) {
    return;
  }
  const std::vector<standin::HostObject*>& made = run_->World().Objects();
  const std::unordered_set<const standin::HostObject*> world(made.begin(), made.end());
  // The run's own world is live by now too, so it is subtracted first; otherwise Objects would
  // hide it along with the leftovers.
  for (const standin::HostObject* object : standin::ObjectRegistry::LiveObjects()) {
    if (world.count(object) == 0) {
      earlier_.insert(object);
    }
  }
}

namespace {
std::vector<std::string> Lines(const harness::StepRecord& record) {
  std::vector<std::string> lines = record.calls;
  // Notes under other keys are dropped; a result goes after the calls, whenever it was noted.
  for (const auto& [key, value] : record.notes) {
    if (key == "result") {
      lines.push_back("result: " + value);
    }
  }
  return lines;
}
}  // namespace

std::vector<std::string> LiveWorld::Apply(const harness::HostEvent& event) {
  return Lines(run_->Apply(event));
}

std::vector<std::string> LiveWorld::EndAll() { return Lines(run_->Interpreter().EndAll()); }

std::vector<std::string> LiveWorld::Highlight() const {
  std::vector<std::string> entries = harness::HighlightLines(run_->World().Highlight());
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
  const std::vector<std::string>& problems = run_->Interpreter().Problems();
  // The interpreter's list is read from where the last call stopped: with 2 seen and 5 present,
  // the last 3 are appended and the mark moves to 5.
  found.insert(found.end(), problems.begin() + static_cast<std::ptrdiff_t>(problemsSeen_),
               problems.end());
  problemsSeen_ = problems.size();
  return found;
}

}  // namespace validator
