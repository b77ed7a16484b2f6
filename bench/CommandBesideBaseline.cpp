/*
 * Pairs a command with a baseline on one model and runs one pass of each, in the chosen order.
 */
#include "CommandBesideBaseline.h"

#include "PluginSide.h"

namespace bench {

CommandBesideBaseline::CommandBesideBaseline(const EditorWorld& world, Model& model,
                                             bool commandFirst)
    : model_(model),
      command_(world.CreateCommand(model)),
      baseline_(pluginside::NewBaseline(model.SecondSelection()->Object(),
                                        model.SecondHighlight()->Object())) {
  if (command_ == nullptr) {
    return;
  }
  if (commandFirst) {
    NotifyCommand();
    NotifyBaseline();
  } else {
    NotifyBaseline();
    NotifyCommand();
  }
}

CommandBesideBaseline::~CommandBesideBaseline() {
  if (command_ != nullptr) {
    EditorWorld::EndCommand(command_);
  }
  pluginside::Release(baseline_);
  // Both subscribers are gone by now, so neither is left working on the sets this replaces.
  model_.UseFreshHighlightSets();
}

}  // namespace bench
