// The command and the baseline on one model, past their first passes: from
// then on each notification takes out what the one before put in. The
// command hears the model's selection, the baseline its second selection, so
// that each side's notifications can be counted or timed apart.
#pragma once

#include "EditorWorld.h"
#include "standin/HostObject.h"

namespace bench {

class CommandBesideBaseline {
 public:
  // Whichever side makes its first pass first ends up with the other heap
  // layout, which alone shifts the time ratio by a few percent at 10^5 entries.
  CommandBesideBaseline(const EditorWorld& world, Model& model, bool commandFirst);
  CommandBesideBaseline(const CommandBesideBaseline&) = delete;
  CommandBesideBaseline& operator=(const CommandBesideBaseline&) = delete;
  // Ends the command, unsubscribes the baseline, and gives the model fresh highlight sets.
  ~CommandBesideBaseline();

  // False when the factory entry made no command; nothing was notified then.
  bool HasCommand() const { return command_ != nullptr; }
  void NotifyCommand() const { model_.Notify(); }
  void NotifyBaseline() const { model_.NotifySecond(); }

 private:
  Model& model_;
  standin::HostObject* command_;
  standin::HostObject* baseline_;
};

}  // namespace bench
