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

EditorWorld::EditorWorld(int selected, int associatesEach)
    : selected_(selected),
      associatesEach_(associatesEach),
      editor_(nullptr),
      selection_(nullptr),
      highlight_(nullptr),
      secondSelection_(nullptr),
      secondHighlight_(nullptr),
      selector_(nullptr),
      selectCommand_(nullptr) {
  standin::Reset();
  editor_ = new standin::Editor("editor");
  selection_ = new standin::SelectionSet("selection");
  secondSelection_ = new standin::SelectionSet("second selection");
  selector_ = new standin::CommandSelector("selector");
  selectCommand_ = new QELCommand("Select", QELCommandModeExclusive);
  standin::ObjectRegistry::SetLabel(selectCommand_, "Select");
  editor_->SetSelectionSet(selection_);
  editor_->SetSelector(selector_);
  selector_->SetActivatedCommand(selectCommand_);
  UseFreshHighlightSets();
  standin::SetCurrentEditor(editor_);

  auto associations = std::make_shared<standin::AssociationTable>();
  std::vector<QELBaseUnknown*> selection;
  selection.reserve(static_cast<std::size_t>(selected));
  elements_.reserve(static_cast<std::size_t>(Entries() + selected));
  for (int element = 1; element <= selected; ++element) {
    const std::string name = "s" + std::to_string(element);
    auto* selectedElement = new standin::ModelElement(name);
    elements_.push_back(selectedElement);
    selection.push_back(selectedElement);
    std::vector<QELBaseUnknown*>& associates = associations->associates[selectedElement];
    associates.reserve(static_cast<std::size_t>(associatesEach));
    for (int associate = 1; associate <= associatesEach; ++associate) {
      auto* associateElement = new standin::ModelElement(name + "." + std::to_string(associate));
      elements_.push_back(associateElement);
      associates.push_back(associateElement);
    }
  }
  standin::AssociativeHighlight::Register(std::move(associations));
  // Quietly: nothing is subscribed yet.
  secondSelection_->Replace(selection);
  selection_->Replace(std::move(selection));
}

EditorWorld::~EditorWorld() {
  standin::Reset();
  for (standin::ModelElement* element : elements_) {
    element->Release();
  }
  for (QELBaseUnknown* object :
       std::vector<QELBaseUnknown*>{editor_, selection_, highlight_, secondSelection_,
                                    secondHighlight_, selector_, selectCommand_}) {
    object->Release();
  }
}

void EditorWorld::UseFreshHighlightSets() {
  for (standin::HighlightSet* used : {highlight_, secondHighlight_}) {
    if (used != nullptr) {
      used->Release();
    }
  }
  highlight_ = new standin::HighlightSet("highlight");
  secondHighlight_ = new standin::HighlightSet("second highlight");
  editor_->SetHighlightSet(highlight_);
}

QELBaseUnknown* EditorWorld::CreateCommand() {
  void* entry = standin::FactoryDictionary::Find(CommandName);
  return entry == nullptr ? nullptr : reinterpret_cast<standin::CreationFunction>(entry)();
}

void EditorWorld::EndCommand(QELBaseUnknown* command) {
  static_cast<QELCommand*>(command)->RequestDelayedDestruction();
  delete command;
}

}  // namespace bench
