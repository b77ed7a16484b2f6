/*
 * Loads the plug-in and reaches its command without linking to it. Load finds the exports and the
 * factory entry, Create calls that entry, and the calls on a command read a function pointer from
 * its table by slot number. Commands must be gone before Unload, since their code lives in the
 * module.
 */
#include "program/PluginModule.h"

#include "framework/FactoryDictionary.h"
#include "program/Output.h"
#include "system/Kernel32.h"

namespace msvchost {
namespace {

const char* const EntryName = "QELPrtTRCrossHighlightCmd";
const char* const CreationExport = "fctCreateQELPrtTRCrossHighlightCmd";
const char* const MarkerExport = "ORVANE_BRIX2_INTERNAL_QELPrtTRCrossHighlight";

// Slots of the command's table in the Microsoft ABI.
const int ScalarDeletingDestructorSlot = 8;
const int GetMetaObjectSlot = 9;
const int GetMetaNameSlot = 10;
const int IsAKindOfSlot = 11;
const int RequestDelayedDestructionSlot = 28;

// On x86-64 a member function takes `this` as its first argument, so a slot
// is called as a plain function of that signature.
template <typename Function>
Function Slot(QELBaseUnknown* object, int slot) {
  // In this ABI the object's first word points to its table. The compiler cannot check the slot
  // number or the signature, so both must match the command's class exactly.
  void* const* table = *reinterpret_cast<void* const* const*>(object);
  return reinterpret_cast<Function>(table[slot]);
}

bool Refuse(const char* path, const char* why) {
  Output::Error() << "qelhost: error: plug-in \"" << path << "\": " << why << '\n';
  Output::Error().Flush();
  return false;
}

}  // namespace

bool PluginModule::Load(const char* path) {
  // The entry must be absent now, so that finding it after LoadLibraryA proves that the loading
  // made it.
  if (FactoryDictionary::Find(EntryName) != nullptr) {
    return Refuse(path, "the factory entry exists before the plug-in is loaded");
  }
  module_ = LoadLibraryA(path);
  if (module_ == nullptr) {
    Output::Error() << "qelhost: error: cannot load plug-in \"" << path << "\": error "
                    << static_cast<int>(GetLastError()) << '\n';
    Output::Error().Flush();
    return false;
  }
  void* creation = GetProcAddress(module_, CreationExport);
  void* marker = GetProcAddress(module_, MarkerExport);
  if (creation == nullptr || marker == nullptr) {
    return Refuse(path, "it does not export both functions");
  }
  // The marker is called as a function without arguments, and only the result 1 is accepted.
  if (reinterpret_cast<int (*)()>(marker)() != 1) {
    return Refuse(path, "its marker function does not give 1");
  }
  factoryEntry_ = FactoryDictionary::Find(EntryName);
  if (factoryEntry_ == nullptr) {
    return Refuse(path, "loading it made no factory entry");
  }
  return true;
}

void PluginModule::Unload() {
  if (module_ != nullptr) {
    FreeLibrary(module_);
    // Cleared so that a second Unload does nothing.
    module_ = nullptr;
  }
}

QELBaseUnknown* PluginModule::Create() const {
  // Needs a successful Load first: the entry is called as a function without a null check.
  return reinterpret_cast<QELBaseUnknown* (*)()>(factoryEntry_)();
}

QELMetaClass* PluginModule::GetMetaObject(QELBaseUnknown* object) {
  return Slot<QELMetaClass* (*)(QELBaseUnknown*)>(object, GetMetaObjectSlot)(object);
}

const char* PluginModule::GetMetaName(QELBaseUnknown* object) {
  return Slot<const char* (*)(QELBaseUnknown*)>(object, GetMetaNameSlot)(object);
}

int PluginModule::IsAKindOf(QELBaseUnknown* object, const char* className) {
  return Slot<int (*)(QELBaseUnknown*, const char*)>(object, IsAKindOfSlot)(object, className);
}

void PluginModule::RequestDelayedDestruction(QELBaseUnknown* command) {
  Slot<void (*)(QELBaseUnknown*)>(command, RequestDelayedDestructionSlot)(command);
}

// The scalar deleting destructor: flag 1 frees the memory after destroying.
void PluginModule::Delete(QELBaseUnknown* command) {
  Slot<void* (*)(QELBaseUnknown*, unsigned)>(command, ScalarDeletingDestructorSlot)(command, 1);
}

}  // namespace msvchost
