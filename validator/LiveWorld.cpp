#include "validator/LiveWorld.h"

#include <algorithm>
#include <unordered_set>

#include "QELCSOChangeNotification.h"
#include "QELCommand.h"
#include "QELMetaClass.h"
#include "loader/PluginLibrary.h"
#include "standin/Allocator.h"
#include "standin/AssociativeHighlight.h"
#include "standin/CommandSelector.h"
#include "standin/ComponentRegistry.h"
#include "standin/CurrentEditor.h"
#include "standin/Editor.h"
#include "standin/FactoryDictionary.h"
#include "standin/ForgedNotification.h"
#include "standin/HighlightSet.h"
#include "standin/Journal.h"
#include "standin/ModelElement.h"
#include "standin/ObjectRegistry.h"
#include "standin/QELCallbackManager.h"
#include "standin/SelectionSet.h"
#include "standin/StandIn.h"
#include "standin/Violations.h"

namespace validator {

struct LiveWorld::State {
  std::unique_ptr<loader::PluginLibrary> plugin;
  standin::CreationFunction create = nullptr;
  standin::Editor* editor = nullptr;
  standin::SelectionSet* selection = nullptr;
  standin::HighlightSet* highlight = nullptr;
  standin::CommandSelector* selector = nullptr;
  QELCommand* select = nullptr;
  QELCommand* measure = nullptr;
  std::vector<standin::ModelElement*> elements;
  std::shared_ptr<standin::AssociationTable> table;
  std::vector<QELBaseUnknown*> commands;
  // Objects an earlier run leaked: not this run's to count.
  std::unordered_set<const QELBaseUnknown*> earlier;

  QELBaseUnknown* Element(int position) const {
    return position < 0 ? nullptr : elements[static_cast<std::size_t>(position)];
  }
  std::vector<QELBaseUnknown*> Elements(const std::vector<int>& positions) const {
    std::vector<QELBaseUnknown*> objects;
    for (int position : positions) {
      objects.push_back(Element(position));
    }
    return objects;
  }
};

LiveWorld::LiveWorld(const WorldPlan& plan, const std::string& pluginPath, std::string& error)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  standin::Reset();
  standin::FactoryDictionary::Clear();
  std::string loadError;
  // A fresh load for every run, so that the module-wide class identity starts unset.
  s.plugin = loader::PluginLibrary::Load(pluginPath, loadError);
  if (!s.plugin) {
    // Some loaders name the file in their message, others do not.
    error =
        loadError.find(pluginPath) == std::string::npos ? pluginPath + ": " + loadError : loadError;
    return;
  }
  s.create = reinterpret_cast<standin::CreationFunction>(
      standin::FactoryDictionary::Find("QELPrtTRCrossHighlightCmd"));
  if (s.create == nullptr) {
    error = pluginPath + ": the load made no factory entry \"QELPrtTRCrossHighlightCmd\"";
    return;
  }
  // One command made and deleted before the run tells the instance size.
  if (QELBaseUnknown* probe = s.create()) {
    instanceSize_ = standin::Allocator::LastRequestedSize();
    delete probe;
  }
  standin::Violations::Take();
  standin::Reset();
  for (const QELBaseUnknown* object : standin::ObjectRegistry::LiveObjects()) {
    s.earlier.insert(object);
  }

  s.editor = new standin::Editor("editor");
  s.selection = new standin::SelectionSet("selection");
  s.highlight = new standin::HighlightSet("highlight");
  s.selector = new standin::CommandSelector("selector");
  s.select = new QELCommand("Select", QELCommandModeExclusive);
  standin::ObjectRegistry::SetLabel(s.select, "Select");
  s.measure = new QELCommand("Measure", QELCommandModeExclusive);
  standin::ObjectRegistry::SetLabel(s.measure, "Measure");
  for (int position = 0; position < plan.elementCount; ++position) {
    s.elements.push_back(new standin::ModelElement(ElementName(position)));
    s.elements.back()->SetHasPath(!plan.pathless[static_cast<std::size_t>(position)]);
  }
  s.table = std::make_shared<standin::AssociationTable>();
  for (int position = 0; position < plan.elementCount; ++position) {
    s.table->associates[s.Element(position)] =
        s.Elements(plan.associates[static_cast<std::size_t>(position)]);
  }
  s.editor->SetSelectionSet(s.selection);
  s.editor->SetHighlightSet(s.highlight);
  s.editor->SetSelector(s.selector);
  s.selector->SetActivatedCommand(s.select);
  standin::SetCurrentEditor(s.editor);
  standin::AssociativeHighlight::Register(s.table);
}

LiveWorld::~LiveWorld() {
  State& s = *state_;
  standin::Journal::Stop();
  for (QELBaseUnknown* command : s.commands) {
    delete command;
  }
  standin::Reset();
  std::vector<QELBaseUnknown*> world = {s.editor,   s.selection, s.highlight,
                                        s.selector, s.select,    s.measure};
  world.insert(world.end(), s.elements.begin(), s.elements.end());
  for (QELBaseUnknown* object : world) {
    if (object != nullptr) {
      object->Release();
    }
  }
  standin::Violations::Take();
  s.plugin.reset();
}

std::vector<std::string> LiveWorld::Apply(const Step& step) {
  State& s = *state_;
  std::vector<std::string> results;
  auto pick = [&](int index) { return static_cast<std::size_t>(index) % s.commands.size(); };
  // World changes that are no host calls happen outside the journal.
  switch (step.kind) {
    case StepKind::Activate: {
      QELCommand* const choices[] = {s.select, s.measure, nullptr};
      s.selector->SetActivatedCommand(choices[step.a]);
      return {};
    }
    case StepKind::EditorCurrent:
      standin::SetCurrentEditor(step.a != 0 ? s.editor : nullptr);
      return {};
    case StepKind::SelectorPresent:
      s.editor->SetSelector(step.a != 0 ? s.selector : nullptr);
      return {};
    case StepKind::CreationSets:
      s.editor->SetSelectionSet(step.a == 1 ? nullptr : s.selection);
      s.editor->SetHighlightSet(step.a == 2 ? nullptr : s.highlight);
      return {};
    case StepKind::RefuseSubscriptions:
      QELCallbackManager::Instance().RefuseSubscriptions(step.a != 0);
      return {};
    case StepKind::FailComponent:
      standin::ComponentRegistry::FailCreation(standin::ComponentRegistry::CreationsAsked() + 1 +
                                               step.a);
      return {};
    case StepKind::QueryFault: {
      const QELBaseUnknown* element = s.Element(step.b);
      s.table->failingQueries.erase(element);
      s.table->queriesWithoutSet.erase(element);
      if (step.a == 1) {
        s.table->failingQueries.insert(element);
      } else if (step.a == 2) {
        s.table->queriesWithoutSet.insert(element);
      }
      return {};
    }
    case StepKind::PathPresent:
      s.elements[static_cast<std::size_t>(step.b)]->SetHasPath(step.a != 0);
      return {};
    case StepKind::FailAllocation:
      standin::Allocator::FailNext(1);
      break;
    default:
      break;
  }
  auto* forged = step.kind == StepKind::NotifyForged
                     ? new standin::ForgedNotification("forged", step.a)
                     : nullptr;
  QELCSOChangeNotification* loose = nullptr;
  if (step.kind == StepKind::NotifyUnpublished) {
    loose = new QELCSOChangeNotification();
    standin::ObjectRegistry::SetLabel(loose, "loose");
  }

  standin::Journal::Start();
  switch (step.kind) {
    case StepKind::Create:
    case StepKind::FailAllocation:
      if (step.kind == StepKind::Create && s.commands.size() >= MostLiveCommands) {
        break;
      }
      if (QELBaseUnknown* command = s.create()) {
        s.commands.push_back(command);
      }
      break;
    case StepKind::End:
    case StepKind::RequestOnly:
    case StepKind::Delete: {
      if (s.commands.empty()) {
        break;
      }
      const std::size_t which = pick(step.a);
      QELBaseUnknown* command = s.commands[which];
      if (step.kind != StepKind::Delete) {
        static_cast<QELCommand*>(command)->RequestDelayedDestruction();
      }
      if (step.kind != StepKind::RequestOnly) {
        delete command;
        s.commands.erase(s.commands.begin() + static_cast<std::ptrdiff_t>(which));
      }
      break;
    }
    case StepKind::Replace:
      s.selection->Replace(s.Elements(step.elements));
      break;
    case StepKind::Add:
      s.selection->Add(s.Element(step.elements.at(0)));
      break;
    case StepKind::Remove:
      s.selection->Remove(s.Element(step.elements.at(0)));
      break;
    case StepKind::Clear:
      s.selection->Clear();
      break;
    case StepKind::NotifyNull:
      QELCallbackManager::Instance().Publish(s.selection, "QELCSOChangeNotification", nullptr);
      break;
    case StepKind::NotifyForged:
      QELCallbackManager::Instance().Publish(s.selection, "QELCSOChangeNotification", forged);
      break;
    case StepKind::NotifyUnpublished:
      QELCallbackManager::Instance().Publish(nullptr, "QELCSOChangeNotification", loose);
      break;
    case StepKind::Identity: {
      if (s.commands.empty()) {
        break;
      }
      QELBaseUnknown* command = s.commands.back();
      if (step.a == 0) {
        results.push_back("result: " + standin::Describe(command->GetMetaObject()));
      } else if (step.a == 1) {
        const char* name = command->GetMetaName();
        results.push_back(std::string("result: ") + (name == nullptr ? "null" : name));
      } else {
        const int answer =
            command->IsAKindOf(KindNames()[static_cast<std::size_t>(step.b)].c_str());
        results.push_back("result: " + std::to_string(answer != 0 ? 1 : 0));
      }
      break;
    }
    default:
      break;
  }
  standin::Journal::Stop();
  std::vector<std::string> lines = standin::Journal::Take();
  lines.insert(lines.end(), results.begin(), results.end());
  if (forged != nullptr) {
    forged->Release();
  }
  if (loose != nullptr) {
    loose->Release();
  }
  return lines;
}

std::vector<std::string> LiveWorld::Highlight() const {
  std::vector<std::string> entries;
  for (const auto& [object, count] : state_->highlight->Entries()) {
    entries.push_back(standin::Describe(object) + " x" + std::to_string(count));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

std::vector<std::string> LiveWorld::Objects() const {
  std::vector<std::string> objects;
  for (const QELBaseUnknown* object : standin::ObjectRegistry::LiveObjects()) {
    if (state_->earlier.count(object) != 0) {
      continue;
    }
    objects.push_back(standin::Describe(object) + "=" +
                      std::to_string(standin::ObjectRegistry::ReferenceCount(object)));
  }
  std::sort(objects.begin(), objects.end());
  return objects;
}

std::vector<std::string> LiveWorld::Violations() const { return standin::Violations::Take(); }

std::size_t LiveWorld::LiveCommands() const { return state_->commands.size(); }

}  // namespace validator
