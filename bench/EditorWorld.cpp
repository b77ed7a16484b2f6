#include "EditorWorld.h"

#include <cstdio>
#include <utility>

#include "standin/CurrentEditor.h"
#include "standin/ObjectRegistry.h"
#include "standin/StandIn.h"

namespace bench {

std::unique_ptr<harness::PluginUnderTest> LoadPlugin(const char* program, const std::string& path) {
  std::string error;
  auto plugin = harness::PluginUnderTest::Load(
      path.empty() ? loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME : path, error);
  if (!plugin) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
  }
  return plugin;
}

Model::Model(int selected, int associatesEach, standin::AssociationTable& associations)
    : size_{selected, associatesEach},
      selection_(new standin::SelectionSet("selection")),
      highlight_(nullptr),
      secondSelection_(new standin::SelectionSet("second selection")),
      secondHighlight_(nullptr) {
  std::vector<QELBaseUnknown*> selection;
  selection.reserve(static_cast<std::size_t>(selected));
  elements_.reserve(static_cast<std::size_t>(Entries() + selected));
  for (int element = 1; element <= selected; ++element) {
    const std::string name = "s" + std::to_string(element);
    auto* selectedElement = new standin::ModelElement(name);
    elements_.push_back(selectedElement);
    selection.push_back(selectedElement);
    std::vector<QELBaseUnknown*>& associates = associations.associates[selectedElement];
    associates.reserve(static_cast<std::size_t>(associatesEach));
    for (int associate = 1; associate <= associatesEach; ++associate) {
      auto* associateElement = new standin::ModelElement(name + "." + std::to_string(associate));
      elements_.push_back(associateElement);
      associates.push_back(associateElement);
    }
  }
  UseFreshHighlightSets();
  // Quietly: nothing is subscribed yet.
  secondSelection_->Replace(selection);
  selection_->Replace(std::move(selection));
}

Model::~Model() {
  for (QELBaseUnknown* object :
       std::vector<QELBaseUnknown*>{selection_, highlight_, secondSelection_, secondHighlight_}) {
    object->Release();
  }
  for (standin::ModelElement* element : elements_) {
    element->Release();
  }
}

void Model::UseFreshHighlightSets() {
  for (standin::HighlightSet* used : {highlight_, secondHighlight_}) {
    if (used != nullptr) {
      used->Release();
    }
  }
  highlight_ = new standin::HighlightSet("highlight");
  secondHighlight_ = new standin::HighlightSet("second highlight");
}

EditorWorld::EditorWorld() {
  standin::Reset();
  world_ = std::make_unique<harness::EditorWorld>(
      std::vector<std::string>{harness::labels::SelectCommand});
  world_->Selector().SetActivatedCommand(world_->Command(harness::labels::SelectCommand));
  standin::SetCurrentEditor(&world_->Editor());
  // The component answers from the table as models fill it.
  service_ = std::make_unique<harness::AssociationService>();
}

EditorWorld::~EditorWorld() {
  standin::Reset();
  models_.clear();
  service_.reset();
  world_.reset();
}

Model& EditorWorld::AddModel(int selected, int associatesEach) {
  models_.push_back(std::make_unique<Model>(selected, associatesEach, service_->Table()));
  return *models_.back();
}

QELBaseUnknown* EditorWorld::CreateCommand(const Model& model) const {
  world_->Editor().SetSelectionSet(model.Selection());
  world_->Editor().SetHighlightSet(model.Highlight());
  return harness::PluginUnderTest::CreateThroughEntry();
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

EditorWorld& SharedWorld(const std::string& purpose, const std::vector<WorldSize>& sizes) {
  CachedWorld& cache = Cache();
  if (!cache.world || cache.purpose != purpose) {
    // One world at a time.
    cache.world.reset();
    cache.world = std::make_unique<EditorWorld>();
    for (const WorldSize& size : sizes) {
      cache.world->AddModel(size.selected, size.associatesEach);
    }
    cache.purpose = purpose;
  }
  return *cache.world;
}

void DropSharedWorld() { Cache().world.reset(); }

}  // namespace bench
