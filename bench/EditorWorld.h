// An editor world on the stand-in host for measurements: the harness's run
// of the plug-in with "Select" active, and models in it, each a selection of
// model elements with associates of their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ModelSize.h"
#include "harness/PluginRun.h"
#include "harness/PluginUnderTest.h"
#include "standin/AssociativeHighlight.h"
#include "standin/HighlightSet.h"
#include "standin/HostObject.h"
#include "standin/ModelElement.h"
#include "standin/SelectionSet.h"

namespace bench {

// The plug-in every world of the program runs: the one at `path`, by default
// the one built next to the running program, checked as the host checks it
// by a first world. False, after `program` has said what is wrong on
// standard error, when it cannot be used.
bool UsePlugin(const char* program, const std::string& path = std::string());

// `selected` elements with `associatesEach` associates each, a selection of
// them and a highlight set. A second selection of the same elements, with a
// highlight set of its own, lets a baseline be measured in turns with the
// command without either seeing the other's work.
class Model {
 public:
  Model(int selected, int associatesEach, standin::AssociationTable& associations);
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  ~Model();

  long long Entries() const { return size_.Entries(); }

  // New, empty highlight sets, so that each run starts alike.
  void UseFreshHighlightSets();
  standin::SelectionSet* Selection() const { return selection_; }
  standin::HighlightSet* Highlight() const { return highlight_; }
  standin::SelectionSet* SecondSelection() const { return secondSelection_; }
  standin::HighlightSet* SecondHighlight() const { return secondHighlight_; }

  // One change notification to the selection's subscribers, the selection unchanged.
  void Notify() const { selection_->Publish(); }
  void NotifySecond() const { secondSelection_->Publish(); }

 private:
  ModelSize size_;
  std::vector<standin::HostObject*> elements_;
  standin::SelectionSet* selection_;
  standin::HighlightSet* highlight_;
  standin::SelectionSet* secondSelection_;
  standin::HighlightSet* secondHighlight_;
};

// One world at a time: a run of the plug-in UsePlugin chose, which starts from
// a reset stand-in. The run's editor, with "Select" active, shows one model's
// sets at a time.
class EditorWorld {
 public:
  // Throws std::runtime_error when the plug-in cannot be loaded.
  EditorWorld();
  EditorWorld(const EditorWorld&) = delete;
  EditorWorld& operator=(const EditorWorld&) = delete;
  ~EditorWorld();

  Model& AddModel(int selected, int associatesEach);
  // In the order they were added.
  Model& ModelAt(std::size_t index) const { return *models_.at(index); }

  // Through the factory-dictionary entry, as the host does, while the editor
  // shows `model`'s selection and highlight set; null without an entry.
  standin::HostObject* CreateCommand(const Model& model) const;
  // As the host ends a command: RequestDelayedDestruction, then deletion.
  static void EndCommand(standin::HostObject* command) { harness::PluginUnderTest::End(command); }

  const standin::AssociationTable& Associations() const { return run_->Service().Table(); }

 private:
  std::unique_ptr<harness::PluginRun> run_;
  std::vector<std::unique_ptr<Model>> models_;
};

// What went wrong in the notifications `model` has had: the first thing the
// host reported, else a highlight set of the model's that does not hold each
// associate; empty when nothing did. The host's reports are taken.
std::string NotificationProblem(const Model& model);

// The world of the benchmarks that run now, with one model of each size,
// made anew when `purpose` changes: building a world of a million elements
// takes longer than measuring it, so the runs of one benchmark share it.
EditorWorld& SharedWorld(const std::string& purpose, const std::vector<ModelSize>& sizes);
// Frees the shared world; before the plug-in is unloaded.
void DropSharedWorld();

}  // namespace bench
