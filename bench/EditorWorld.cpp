#include "EditorWorld.h"

#include <utility>

#include "standin/CurrentEditor.h"
#include "standin/FactoryDictionary.h"
#include "standin/ObjectRegistry.h"
#include "standin/StandIn.h"

namespace bench {
namespace {
const char* const CommandName = "QELPrtTRCrossHighlightCmd";
}  // namespace

std::unique_ptr<loader::PluginLibrary> LoadPlugin(std::string& error) {
  const std::string path = loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME;
  std::string reason;
  auto plugin = loader::PluginLibrary::Load(path, reason);
  if (!plugin) {
    error = path + ": " + reason;
    return nullptr;
  }
  if (standin::FactoryDictionary::Find(CommandName) == nullptr) {
    error = path + ": loading made no factory entry \"" + std::string(CommandName) + "\"";
    return nullptr;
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

EditorWorld::EditorWorld()
    : editor_(nullptr),
      selector_(nullptr),
      selectCommand_(nullptr),
      associations_(std::make_shared<standin::AssociationTable>()) {
  standin::Reset();
  editor_ = new standin::Editor("editor");
  selector_ = new standin::CommandSelector("selector");
  selectCommand_ = new QELCommand("Select", QELCommandModeExclusive);
  standin::ObjectRegistry::SetLabel(selectCommand_, "Select");
  editor_->SetSelector(selector_);
  selector_->SetActivatedCommand(selectCommand_);
  standin::SetCurrentEditor(editor_);
  // The component answers from the table as models fill it.
  standin::AssociativeHighlight::Register(associations_);
}

EditorWorld::~EditorWorld() {
  standin::Reset();
  models_.clear();
  for (QELBaseUnknown* object : std::vector<QELBaseUnknown*>{editor_, selector_, selectCommand_}) {
    object->Release();
  }
}

Model& EditorWorld::AddModel(int selected, int associatesEach) {
  models_.push_back(std::make_unique<Model>(selected, associatesEach, *associations_));
  return *models_.back();
}

QELBaseUnknown* EditorWorld::CreateCommand(const Model& model) const {
  editor_->SetSelectionSet(model.Selection());
  editor_->SetHighlightSet(model.Highlight());
  void* entry = standin::FactoryDictionary::Find(CommandName);
  return entry == nullptr ? nullptr : reinterpret_cast<standin::CreationFunction>(entry)();
}

void EditorWorld::EndCommand(QELBaseUnknown* command) {
  static_cast<QELCommand*>(command)->RequestDelayedDestruction();
  delete command;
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
