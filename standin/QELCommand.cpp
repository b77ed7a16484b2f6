/*
 * Holds a command's name, mode, prompt and a state that is either Live or Ended, and answers the
 * remaining steps with fixed values. BeginCommand sets the state to Live; Cancel, EndCommand,
 * LogicalDeath and RequestDelayedDestruction set it to Ended. Activate and Desactivate give 1 and
 * leave the state alone.
 */
#include "QELCommand.h"

#include <string>

#include "standin/HostCall.h"
#include "standin/ObjectRegistry.h"
#include "standin/internal/MetaClassRegistry.h"

using standin::HostCall;

namespace {
enum CommandState { Live = 0, Ended = 1 };
}  // namespace

QELCommand::QELCommand(const QELString& name, QELCommandMode mode)
    : name_(name), mode_(mode), state_(Live) {
  const HostCall call;
  // The label comes from the name at construction. SetName changes only name_, so the label keeps
  // the first name.
  standin::ObjectRegistry::SetLabel(this,
                                    standin::ObjectRegistry::NextLabel(name_.CastToCharPtr()));
  if (call.Journaled()) {
    call.Record(this, "QELCommand",
                {standin::Quote(name_.CastToCharPtr()), std::to_string(static_cast<int>(mode_))});
  }
}

QELCommand::~QELCommand() = default;

const char* QELCommand::ClassName() { return standin::JournaledClassName("QELCommand"); }

QELMetaClass* QELCommand::MetaObject() {
  return standin::JournaledMetaObject("QELCommand", &QELEventSubscriber::MetaObject,
                                      sizeof(QELCommand));
}

QELMetaClass* QELCommand::GetMetaObject() const { return QELCommand::MetaObject(); }

void QELCommand::RequestDelayedDestruction() {
  const HostCall call;
  // Only the state changes: nothing is deleted here, and the object stays usable.
  state_ = Ended;
  call.Record(this, "QELCommand::RequestDelayedDestruction", {});
}

void QELCommand::LogicalDeath() { state_ = Ended; }

// Hands out the member itself, so a caller can change the name through it without SetName. The
// reference lasts as long as the command.
QELString& QELCommand::GetName() {
  const HostCall call;
  if (call.Journaled()) {
    call.Record(this, "GetName", {}, standin::Quote(name_.CastToCharPtr()));
  }
  return name_;
}

void QELCommand::SetName(const QELString& name) { name_ = name; }

int QELCommand::Activate(QELCommand* /*previous*/, QELNotification* /*notification*/) { return 1; }

int QELCommand::Desactivate(QELCommand* /*next*/, QELNotification* /*notification*/) { return 1; }

int QELCommand::Cancel(QELCommand* /*next*/, QELNotification* /*notification*/) {
  state_ = Ended;
  return 1;
}

int QELCommand::AnalyseNotification(QELNotification* /*notification*/) { return 0; }

int QELCommand::SendCommandSpecificObject(const char* /*objectKind*/, QELBaseUnknown* /*object*/) {
  return 0;
}

void QELCommand::SetPrompt(const QELString& prompt) { prompt_ = prompt; }

QELString QELCommand::GetPrompt() { return prompt_; }

// There is no separate status text: this is a copy of what SetPrompt stored.
QELString QELCommand::GetStatusPrompt() { return prompt_; }

// Works from Ended too, so a command that was cancelled can begin again.
void QELCommand::BeginCommand() { state_ = Live; }

void QELCommand::EndCommand() { state_ = Ended; }

void QELCommand::Reset() {}

int QELCommand::UndoCommand() { return 0; }

int QELCommand::GetGlobalUndo() { return 0; }

void QELCommand::SaveState() {}

void QELCommand::RestoreState() {}
