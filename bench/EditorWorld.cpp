/*
 * Runs the plug-in and builds the models that benchmarks notify. UsePlugin stores the path that
 * each later run starts from, so it comes before the first world. A world owns its run and its
 * models, and each model adds its associates to the table of that run's service. SharedWorld keeps
 * one world until another purpose asks for its own or DropSharedWorld frees it.
 */
#include "EditorWorld.h"

#include <cstdio>
#include <utility>

#include <stdexcept>

#include "harness/HostEvent.h"
#include "harness/Labels.h"
#include "standin/ObjectRegistry.h"
#include "standin/Violations.h"

namespace bench {

namespace {

std::string& PluginPath() {
  static std::string path;
  return path;
}

std::unique_ptr<harness::PluginRun> StartRun(std::string& error) {
  harness::RunSetUp setUp;
  setUp.pluginPath = PluginPath();
  setUp.commands = {harness::labels::SelectCommand};
  return harness::PluginRun::Start(harness::Model(), setUp, error);
}

}  // namespace

bool UsePlugin(const char* program, const std::string& path) {
  PluginPath() = path;
  std::string error;
  // The trial run is a temporary that ends with this condition, so it is gone before a world
  // starts its own.
  if (!StartRun(error)) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return false;
  }
  return true;
}

namespace {
template <typename State>
State* Made(State* made) {
  if (made == nullptr) {
    throw std::runtime_error("the host framework could not make a benchmark's model");
  }
  return made;
}
}  // namespace

Model::Model(int selected, int associatesEach, standin::AssociationTable& associations)
    : size_{selected, associatesEach},
      selection_(Made(standin::SelectionSet::Make("selection"))),
      highlight_(nullptr),
      secondSelection_(Made(standin::SelectionSet::Make("second selection"))),
      secondHighlight_(nullptr) {
  std::vector<standin::HostObject*> selection;
  selection.reserve(static_cast<std::size_t>(selected));
  // Room for the associates and the selected elements together: 10 selected with 100 associates
  // each make 1000 + 10 = 1010.
  elements_.reserve(static_cast<std::size_t>(Entries() + selected));
  for (int element = 1; element <= selected; ++element) {
    const std::string name = "s" + std::to_string(element);
    standin::HostObject* selectedElement = Made(standin::ModelElement::Make(name))->Object();
    elements_.push_back(selectedElement);
    selection.push_back(selectedElement);
    std::vector<standin::HostObject*>& associates = associations.associates[selectedElement];
    associates.reserve(static_cast<std::size_t>(associatesEach));
    for (int associate = 1; associate <= associatesEach; ++associate) {
      standin::HostObject* associateElement =
          Made(standin::ModelElement::Make(name + "." + std::to_string(associate)))->Object();
      elements_.push_back(associateElement);
      associates.push_back(associateElement);
    }
  }
  UseFreshHighlightSets();
  // Quietly: nothing is subscribed yet.
  secondSelection_->Replace(selection);
  // The move comes after the copy above because the local vector's contents cannot be relied on
  // afterwards.
  selection_->Replace(std::move(selection));
}

Model::~Model() {
  for (const standin::StandInObject* state : std::vector<const standin::StandInObject*>{
           selection_, highlight_, secondSelection_, secondHighlight_}) {
    standin::ObjectRegistry::ReleaseHostReference(state->Object());
  }
  for (standin::HostObject* element : elements_) {
    standin::ObjectRegistry::ReleaseHostReference(element);
  }
}

void Model::UseFreshHighlightSets() {
  // Both pointers are still null when the constructor calls this, so there is nothing to release
  // then.
  for (standin::HighlightSet* used : {highlight_, secondHighlight_}) {
    if (used != nullptr) {
      standin::ObjectRegistry::ReleaseHostReference(used->Object());
    }
  }
  highlight_ = Made(standin::HighlightSet::Make("highlight"));
  secondHighlight_ = Made(standin::HighlightSet::Make("second highlight"));
}

EditorWorld::EditorWorld() {
  std::string error;
  run_ = StartRun(error);
  if (!run_) {
    throw std::runtime_error(error);
  }
  // BaselineSubscriber ignores notifications unless the active command is named "Select".
  run_->Apply(harness::event::Activate{harness::labels::SelectCommand});
}

EditorWorld::~EditorWorld() {
  // Made after the run, they go before it.
  models_.clear();
  run_.reset();
}

Model& EditorWorld::AddModel(int selected, int associatesEach) {
  // The component answers from the table as models fill it.
  models_.push_back(std::make_unique<Model>(selected, associatesEach, run_->Service().Table()));
  // Each model has its own allocation, so references returned earlier stay valid when the vector
  // grows.
  return *models_.back();
}

standin::HostObject* EditorWorld::CreateCommand(const Model& model) const {
  // The editor is switched to this model before Create, so the new command finds these sets in
  // place.
  run_->World().Editor().SetSelectionSet(model.Selection());
  run_->World().Editor().SetHighlightSet(model.Highlight());
  return run_->Plugin().Create();
}

std::string NotificationProblem(const Model& model) {
  const std::vector<std::string> reports = standin::Violations::Take();
  if (!reports.empty()) {
    return "the host reported: " + reports.front();
  }
  for (const standin::HighlightSet* highlight : {model.Highlight(), model.SecondHighlight()}) {
    // Both sets are checked, so the command and the baseline must each have inserted first. For 10
    // elements with 100 associates, each set must hold 1000. Ask before the sets are replaced by
    // fresh ones, which are empty.
    if (static_cast<long long>(highlight->Size()) != model.Entries()) {
      return "a highlight set does not hold each associate";
    }
  }
  return std::string();
}

namespace {
struct CachedWorld {
  std::string purpose;
  std::unique_ptr<EditorWorld> world;
};

CachedWorld& Cache() {
  static CachedWorld cache;
  return cache;
}
}  // namespace

EditorWorld& SharedWorld(const std::string& purpose, const std::vector<ModelSize>& sizes) {
  CachedWorld& cache = Cache();
  // Only the purpose is compared. The sizes count just when a world is built, so one purpose must
  // come with the same sizes each time. Rebuilding ends the old world and with it the references
  // handed out before.
  if (!cache.world || cache.purpose != purpose) {
    // One world at a time.
    cache.world.reset();
    cache.world = std::make_unique<EditorWorld>();
    for (const ModelSize& size : sizes) {
      cache.world->AddModel(size.selected, size.associatesEach);
    }
    cache.purpose = purpose;
  }
  return *cache.world;
}

// The purpose stays behind, but the null world makes the next SharedWorld call build again.
void DropSharedWorld() { Cache().world.reset(); }

}  // namespace bench
