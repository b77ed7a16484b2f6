// A command of the editor: its name and state are kept here, in its own ABI;
// the stand-in labels it and journals what plug-ins ask of it.
#include "QELCommand.h"

#include "standin/HostCore.h"

namespace {
// Ended is not final: BeginCommand makes a command Live again.
enum CommandState { Live = 0, Ended = 1 };
}  // namespace

QELCommand::QELCommand(const QELString& name, QELCommandMode mode)
    : name_(name), mode_(mode), state_(Live) {
  // The text passed is that of the member copy, so it outlives the caller's `name`.
  qelcore_command_constructed(this, name_.CastToCharPtr(), static_cast<int>(mode_));
}

QELCommand::~QELCommand() = default;

const char* QELCommand::ClassName() { return qelcore_class_name("QELCommand"); }

QELMetaClass* QELCommand::MetaObject() {
  return static_cast<QELMetaClass*>(qelcore_class_meta_object("QELCommand"));
}

QELMetaClass* QELCommand::GetMetaObject() const { return QELCommand::MetaObject(); }

// Marks the command and reports the request, but frees nothing: the object stays usable after this
// call.
void QELCommand::RequestDelayedDestruction() {
  state_ = Ended;
  qelcore_command_destruction_requested(this);
}

void QELCommand::LogicalDeath() { state_ = Ended; }

// Each call is reported before the reference is handed out. The caller gets the member itself, so
// writing through it renames the command without SetName.
QELString& QELCommand::GetName() {
  qelcore_command_name_read(this, name_.CastToCharPtr());
  return name_;
}

// Assignment frees the old text block, so a pointer taken earlier from CastToCharPtr must not be
// used afterwards.
void QELCommand::SetName(const QELString& name) { name_ = name; }

int QELCommand::Activate(QELCommand* /*previous*/, QELNotification* /*notification*/) { return 1; }

int QELCommand::Desactivate(QELCommand* /*next*/, QELNotification* /*notification*/) { return 1; }

// Unlike Desactivate, which leaves the state alone, cancelling ends the command.
int QELCommand::Cancel(QELCommand* /*next*/, QELNotification* /*notification*/) {
  state_ = Ended;
  return 1;
}

int QELCommand::AnalyseNotification(QELNotification* /*notification*/) { return 0; }

int QELCommand::SendCommandSpecificObject(const char* /*objectKind*/, QELBaseUnknown* /*object*/) {
  return 0;
}

void QELCommand::SetPrompt(const QELString& prompt) { prompt_ = prompt; }

// Returned by value: a later SetPrompt does not change a prompt already handed out.
QELString QELCommand::GetPrompt() { return prompt_; }

QELString QELCommand::GetStatusPrompt() { return prompt_; }

void QELCommand::BeginCommand() { state_ = Live; }

void QELCommand::EndCommand() { state_ = Ended; }

void QELCommand::Reset() {}

int QELCommand::UndoCommand() { return 0; }

int QELCommand::GetGlobalUndo() { return 0; }

void QELCommand::SaveState() {}

void QELCommand::RestoreState() {}
