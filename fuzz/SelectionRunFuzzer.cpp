// Drives the loaded plug-in with a run of host events decoded from the input
// bytes: commands made and ended, selection changes, command switches, a
// missing editor or set, and faults in every host service that can fail.
// A run fails when the stand-in reports a misuse or a reference is left over.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QELCommand.h"
#include "loader/PluginLibrary.h"
#include "standin/Allocator.h"
#include "standin/AssociativeHighlight.h"
#include "standin/CommandSelector.h"
#include "standin/ComponentRegistry.h"
#include "standin/CurrentEditor.h"
#include "standin/Editor.h"
#include "standin/FactoryDictionary.h"
#include "standin/HighlightSet.h"
#include "standin/ModelElement.h"
#include "standin/ObjectRegistry.h"
#include "standin/QELCallbackManager.h"
#include "standin/SelectionSet.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  unsigned Next() { return at_ < size_ ? data_[at_++] : 0U; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "selection-run: %s\n", what.c_str());
  std::abort();
}

standin::CreationFunction LoadedCreationFunction() {
  static std::unique_ptr<loader::PluginLibrary> plugin;
  static standin::CreationFunction create = nullptr;
  if (create == nullptr) {
    std::string error;
    plugin = loader::PluginLibrary::Load(loader::ExecutableDirectory() + QEL_PLUGIN_FILE_NAME, error);
    if (!plugin) {
      Fail("cannot load the plug-in: " + error);
    }
    create = reinterpret_cast<standin::CreationFunction>(
        standin::FactoryDictionary::Find("QELPrtTRCrossHighlightCmd"));
    if (create == nullptr) {
      Fail("the plug-in made no factory entry");
    }
  }
  return create;
}

constexpr unsigned ElementCount = 8;
constexpr std::size_t MostCommands = 3;

struct World {
  standin::Editor* editor = new standin::Editor("editor");
  standin::SelectionSet* selection = new standin::SelectionSet("selection");
  standin::HighlightSet* highlight = new standin::HighlightSet("highlight");
  standin::CommandSelector* selector = new standin::CommandSelector("selector");
  QELCommand* select = new QELCommand("Select", QELCommandModeExclusive);
  QELCommand* other = new QELCommand("Measure", QELCommandModeExclusive);
  std::vector<standin::ModelElement*> elements;
  std::shared_ptr<standin::AssociationTable> table = std::make_shared<standin::AssociationTable>();

  std::vector<QELBaseUnknown*> Objects() const {
    std::vector<QELBaseUnknown*> objects = {editor, selection, highlight, selector, select, other};
    objects.insert(objects.end(), elements.begin(), elements.end());
    return objects;
  }
  QELBaseUnknown* Pick(unsigned byte) const {
    // One value in nine is a null element.
    return byte % 9 == 8 ? nullptr : elements[byte % ElementCount];
  }
  std::vector<QELBaseUnknown*> PickSome(Bytes& bytes) const {
    std::vector<QELBaseUnknown*> picked(bytes.Next() % 6);
    for (QELBaseUnknown*& element : picked) {
      element = Pick(bytes.Next());
    }
    return picked;
  }
};

void EndCommand(QELBaseUnknown* command, bool delayed) {
  if (delayed) {
    static_cast<QELCommand*>(command)->RequestDelayedDestruction();
  }
  delete command;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const standin::CreationFunction create = LoadedCreationFunction();
  standin::Reset();
  Bytes bytes(data, size);
  World world;
  for (unsigned index = 0; index < ElementCount; ++index) {
    world.elements.push_back(new standin::ModelElement("e" + std::to_string(index)));
  }
  for (standin::ModelElement* element : world.elements) {
    world.table->associates[element] = world.PickSome(bytes);
  }
  world.editor->SetSelectionSet(world.selection);
  world.editor->SetHighlightSet(world.highlight);
  world.editor->SetSelector(world.selector);
  world.selector->SetActivatedCommand(world.select);
  standin::SetCurrentEditor(world.editor);
  standin::AssociativeHighlight::Register(world.table);
  const std::vector<std::string> before = [] {
    std::vector<std::string> counts;
    for (const auto& [label, count] : standin::ObjectRegistry::CountsByLabel()) {
      counts.push_back(label + "=" + std::to_string(count));
    }
    return counts;
  }();

  std::vector<QELBaseUnknown*> commands;
  while (!bytes.Empty()) {
    switch (bytes.Next() % 16) {
      case 0:
      case 1:
        if (commands.size() < MostCommands) {
          if (QELBaseUnknown* command = create()) {
            commands.push_back(command);
          }
        }
        break;
      case 2:
        if (!commands.empty()) {
          const std::size_t which = bytes.Next() % commands.size();
          EndCommand(commands[which], bytes.Next() % 2 == 0);
          commands.erase(commands.begin() + static_cast<std::ptrdiff_t>(which));
        }
        break;
      case 3:
      case 4:
        world.selection->Replace(world.PickSome(bytes));
        break;
      case 5:
        world.selection->Add(world.Pick(bytes.Next()));
        break;
      case 6:
        world.selection->Remove(world.Pick(bytes.Next()));
        break;
      case 7:
        world.selection->Clear();
        break;
      case 8: {
        QELCommand* const choices[] = {world.select, world.other, nullptr};
        world.selector->SetActivatedCommand(choices[bytes.Next() % 3]);
        break;
      }
      case 9:
        standin::SetCurrentEditor(bytes.Next() % 4 == 0 ? nullptr : world.editor);
        break;
      case 10:
        world.editor->SetSelector(bytes.Next() % 4 == 0 ? nullptr : world.selector);
        break;
      case 11: {
        // Sets missing at creation: the next command is made without them.
        const unsigned missing = bytes.Next();
        world.editor->SetSelectionSet(missing % 3 == 1 ? nullptr : world.selection);
        world.editor->SetHighlightSet(missing % 3 == 2 ? nullptr : world.highlight);
        break;
      }
      case 12:
        standin::ComponentRegistry::FailCreation(standin::ComponentRegistry::CreationsAsked() + 1 +
                                                 static_cast<int>(bytes.Next() % 4));
        break;
      case 13: {
        const QELBaseUnknown* element = world.elements[bytes.Next() % ElementCount];
        switch (bytes.Next() % 3) {
          case 0:
            world.table->failingQueries.insert(element);
            break;
          case 1:
            world.table->queriesWithoutSet.insert(element);
            break;
          default:
            world.table->failingQueries.erase(element);
            world.table->queriesWithoutSet.erase(element);
        }
        break;
      }
      case 14:
        world.elements[bytes.Next() % ElementCount]->SetHasPath(bytes.Next() % 2 == 0);
        break;
      case 15:
        if (bytes.Next() % 2 == 0) {
          standin::Allocator::FailNext(1);
          if (create() != nullptr) {
            Fail("the creation function ignored a failed allocation");
          }
        } else {
          QELCallbackManager::Instance().RefuseSubscriptions(bytes.Next() % 2 == 0);
        }
        break;
    }
  }
  for (QELBaseUnknown* command : commands) {
    EndCommand(command, true);
  }
  QELCallbackManager::Instance().RefuseSubscriptions(false);

  for (const std::string& report : standin::Violations::Take()) {
    Fail("stand-in report: " + report);
  }
  std::vector<std::string> after;
  for (const auto& [label, count] : standin::ObjectRegistry::CountsByLabel()) {
    after.push_back(label + "=" + std::to_string(count));
  }
  if (after != before) {
    std::string difference = "references left over:";
    for (const std::string& entry : after) {
      difference += " " + entry;
    }
    Fail(difference);
  }
  if (QELCallbackManager::Instance().SubscriptionCount() != 0) {
    Fail("a subscription outlived its command");
  }
  standin::Reset();
  for (QELBaseUnknown* object : world.Objects()) {
    object->Release();
  }
  return 0;
}
