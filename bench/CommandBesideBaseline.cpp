#include "CommandBesideBaseline.h"

namespace bench {

CommandBesideBaseline::CommandBesideBaseline(const EditorWorld& world, Model& model,
                                             bool commandFirst)
    : model_(model),
      command_(world.CreateCommand(model)),
      baseline_(new BaselineSubscriber(model.SecondSelection(), model.SecondHighlight())) {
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
  baseline_->Release();
  model_.UseFreshHighlightSets();
}

}  // namespace bench
