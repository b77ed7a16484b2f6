// An interactive command of the editor.
#pragma once

#include "QELCommandMode.h"
#include "QELEventSubscriber.h"
#include "QELHostApi.h"
#include "QELString.h"

class QEL_HOST_API QELCommand : public QELEventSubscriber {
 public:
  // Keeps its own copy of the name.
  QELCommand(const QELString& name, QELCommandMode mode);
  ~QELCommand() override;

  static const char* ClassName();
  static QELMetaClass* MetaObject();

  QELMetaClass* GetMetaObject() const override;

  // The order of these virtual operations is part of the binary contract.
  // Ends the command; the host deletes it later.
  virtual void RequestDelayedDestruction();
  virtual void LogicalDeath();
  virtual QELString& GetName();
  virtual void SetName(const QELString& name);
  virtual int Activate(QELCommand* previous, QELNotification* notification);
  virtual int Desactivate(QELCommand* next, QELNotification* notification);
  virtual int Cancel(QELCommand* next, QELNotification* notification);
  virtual int AnalyseNotification(QELNotification* notification);
  virtual int SendCommandSpecificObject(const char* objectKind, QELBaseUnknown* object);
  virtual void SetPrompt(const QELString& prompt);
  virtual QELString GetPrompt();
  virtual QELString GetStatusPrompt();
  virtual void BeginCommand();
  virtual void EndCommand();
  virtual void Reset();
  virtual int UndoCommand();
  virtual int GetGlobalUndo();
  virtual void SaveState();
  virtual void RestoreState();

 private:
  QELString name_;
  QELString prompt_;
  QELCommandMode mode_;
  int state_;
};
