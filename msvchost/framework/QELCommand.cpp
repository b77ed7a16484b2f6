/*
 * Supplies the default command: activation, deactivation and cancelling answer 1, notifications
 * and undo answer 0, and the state moves only between Running and Ended.
 */
#include "QELCommand.h"

#include "framework/ObjectTable.h"

namespace {
const int Running = 0;
const int Ended = 1;
}  // namespace

QELCommand::QELCommand(const QELString& name, QELCommandMode mode)
    : name_(name), mode_(mode), state_(Running) {
  // The label is set once from the name given here, as NAME#1, NAME#2 and so on; a later SetName
  // leaves it unchanged.
  msvchost::ObjectTable::SetNumberedLabel(this, name_.CastToCharPtr());
}

QELCommand::~QELCommand() = default;

// Only the state changes: the memory stays until the command is deleted separately.
void QELCommand::RequestDelayedDestruction() { state_ = Ended; }
void QELCommand::LogicalDeath() { state_ = Ended; }
QELString& QELCommand::GetName() { return name_; }
void QELCommand::SetName(const QELString& name) { name_ = name; }
int QELCommand::Activate(QELCommand* /*previous*/, QELNotification* /*notification*/) { return 1; }
int QELCommand::Desactivate(QELCommand* /*next*/, QELNotification* /*notification*/) { return 1; }
int QELCommand::Cancel(QELCommand* /*next*/, QELNotification* /*notification*/) { return 1; }
int QELCommand::AnalyseNotification(QELNotification* /*notification*/) { return 0; }
int QELCommand::SendCommandSpecificObject(const char* /*objectKind*/, QELBaseUnknown* /*object*/) {
  return 0;
}
void QELCommand::SetPrompt(const QELString& prompt) { prompt_ = prompt; }
QELString QELCommand::GetPrompt() { return prompt_; }
QELString QELCommand::GetStatusPrompt() { return prompt_; }
void QELCommand::BeginCommand() { state_ = Running; }
void QELCommand::EndCommand() { state_ = Ended; }
void QELCommand::Reset() {}
int QELCommand::UndoCommand() { return 0; }
int QELCommand::GetGlobalUndo() { return 0; }
void QELCommand::SaveState() {}
void QELCommand::RestoreState() {}
