// The plug-in DLL as the host sees it: loaded by the system's loader, and
// its command reached through the factory entry its loading made and
// through slot numbers of the command's table, never through its names.
#pragma once

class QELBaseUnknown;
class QELMetaClass;

namespace msvchost {

class PluginModule {
 public:
  // Loads `path`; on failure writes why to standard error and gives false.
  bool Load(const char* path);
  void Unload();

  // A new command from the factory entry, or null.
  QELBaseUnknown* Create() const;

  // The command's class identity and ending, through its table.
  static QELMetaClass* GetMetaObject(QELBaseUnknown* object);
  static const char* GetMetaName(QELBaseUnknown* object);
  static int IsAKindOf(QELBaseUnknown* object, const char* className);
  static void RequestDelayedDestruction(QELBaseUnknown* command);
  static void Delete(QELBaseUnknown* command);

 private:
  void* module_ = nullptr;
  void* factoryEntry_ = nullptr;
};

}  // namespace msvchost
