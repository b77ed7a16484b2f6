// The command's table of virtual operations, proved from the compiled classes.
// Under the Itanium ABI a pointer to a virtual member function holds
// 1 + the byte offset of its slot, and a virtual destructor takes two slots.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "QELPrtTRCrossHighlightCmd.h"
#include "support/HostWorld.h"

namespace {

template <typename Member>
std::ptrdiff_t SlotOf(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer");
  std::ptrdiff_t words[2];
  std::memcpy(words, &member, sizeof words);
  EXPECT_EQ(words[0] % 2, 1) << "not a virtual member function";
  return (words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// Where a table entry leads. A Windows DLL's table holds, for an inherited
// function that another DLL defines, the address of its own import stub,
// "jmp [rip+disp32]"; the function is the address in the slot it jumps through.
const void* FunctionAt(const void* entry) {
#if defined(_WIN32)
  const auto* code = static_cast<const unsigned char*>(entry);
  if (code[0] == 0xFF && code[1] == 0x25) {
    std::int32_t displacement = 0;
    std::memcpy(&displacement, code + 2, sizeof displacement);
    const void* target = nullptr;
    std::memcpy(&target, code + 6 + displacement, sizeof target);
    return target;
  }
#endif
  return entry;
}

using Cmd = QELPrtTRCrossHighlightCmd;

struct Slot {
  const char* name;
  std::ptrdiff_t slot;
  bool overridden;
};

// Every virtual operation in the order the bases declare them; the
// destructor's two slots sit between QueryInterface by name and GetMetaObject.
std::vector<Slot> DeclaredSlots() {
  return {
      {"QueryInterface(iid)",
       SlotOf(static_cast<HRESULT (Cmd::*)(const GUID&, void**)>(&Cmd::QueryInterface)), false},
      {"AddRef", SlotOf(&Cmd::AddRef), false},
      {"Release", SlotOf(&Cmd::Release), false},
      {"GetTypeInfoCount", SlotOf(&Cmd::GetTypeInfoCount), false},
      {"GetTypeInfo", SlotOf(&Cmd::GetTypeInfo), false},
      {"GetIDsOfNames", SlotOf(&Cmd::GetIDsOfNames), false},
      {"Invoke", SlotOf(&Cmd::Invoke), false},
      {"QueryInterface(name)",
       SlotOf(static_cast<HRESULT (Cmd::*)(const char*, void**)>(&Cmd::QueryInterface)), false},
      {"~ (complete)", 8, true},
      {"~ (deleting)", 9, true},
      {"GetMetaObject", SlotOf(&Cmd::GetMetaObject), true},
      {"GetMetaName", SlotOf(&Cmd::GetMetaName), true},
      {"IsAKindOf", SlotOf(&Cmd::IsAKindOf), true},
      {"GetImpl", SlotOf(&Cmd::GetImpl), false},
      {"SetImpl", SlotOf(&Cmd::SetImpl), false},
      {"IsNull", SlotOf(&Cmd::IsNull), false},
      {"IsEqual", SlotOf(&Cmd::IsEqual), false},
      {"ChangeComponentState", SlotOf(&Cmd::ChangeComponentState), false},
      {"AddCallback", SlotOf(&Cmd::AddCallback), false},
      {"RemoveCallback", SlotOf(&Cmd::RemoveCallback), false},
      {"RemoveCallbacksOn", SlotOf(&Cmd::RemoveCallbacksOn), false},
      {"RemoveSubscriberCallbacks", SlotOf(&Cmd::RemoveSubscriberCallbacks), false},
      {"GetCallbackManager", SlotOf(&Cmd::GetCallbackManager), false},
      {"AddSubscription(iid)",
       SlotOf(static_cast<HRESULT (Cmd::*)(const GUID&, QELBaseUnknown*)>(&Cmd::AddSubscription)),
       false},
      {"AddSubscription(name)",
       SlotOf(static_cast<HRESULT (Cmd::*)(const char*, QELBaseUnknown*)>(&Cmd::AddSubscription)),
       false},
      {"RemoveSubscriptionsOn(iid)",
       SlotOf(static_cast<HRESULT (Cmd::*)(const GUID&, QELBaseUnknown*)>(
           &Cmd::RemoveSubscriptionsOn)),
       false},
      {"RemoveSubscriptionsOn(name)",
       SlotOf(static_cast<HRESULT (Cmd::*)(const char*, QELBaseUnknown*)>(
           &Cmd::RemoveSubscriptionsOn)),
       false},
      {"RemoveInterfaceSubscriptions(iid)",
       SlotOf(static_cast<HRESULT (Cmd::*)(const GUID&)>(&Cmd::RemoveInterfaceSubscriptions)),
       false},
      {"RemoveInterfaceSubscriptions(name)",
       SlotOf(static_cast<HRESULT (Cmd::*)(const char*)>(&Cmd::RemoveInterfaceSubscriptions)),
       false},
      {"RequestDelayedDestruction", SlotOf(&Cmd::RequestDelayedDestruction), true},
      {"LogicalDeath", SlotOf(&Cmd::LogicalDeath), false},
      {"GetName", SlotOf(&Cmd::GetName), false},
      {"SetName", SlotOf(&Cmd::SetName), false},
      {"Activate", SlotOf(&Cmd::Activate), false},
      {"Desactivate", SlotOf(&Cmd::Desactivate), false},
      {"Cancel", SlotOf(&Cmd::Cancel), false},
      {"AnalyseNotification", SlotOf(&Cmd::AnalyseNotification), false},
      {"SendCommandSpecificObject", SlotOf(&Cmd::SendCommandSpecificObject), false},
      {"SetPrompt", SlotOf(&Cmd::SetPrompt), false},
      {"GetPrompt", SlotOf(&Cmd::GetPrompt), false},
      {"GetStatusPrompt", SlotOf(&Cmd::GetStatusPrompt), false},
      {"BeginCommand", SlotOf(&Cmd::BeginCommand), false},
      {"EndCommand", SlotOf(&Cmd::EndCommand), false},
      {"Reset", SlotOf(&Cmd::Reset), false},
      {"UndoCommand", SlotOf(&Cmd::UndoCommand), false},
      {"GetGlobalUndo", SlotOf(&Cmd::GetGlobalUndo), false},
      {"SaveState", SlotOf(&Cmd::SaveState), false},
      {"RestoreState", SlotOf(&Cmd::RestoreState), false},
  };
}

using VirtualLayout = testsupport::HostWorld;

TEST_F(VirtualLayout, OperationsStandInDeclaredOrderWithNoGaps) {
  const std::vector<Slot> slots = DeclaredSlots();
  for (std::size_t index = 0; index < slots.size(); ++index) {
    EXPECT_EQ(slots[index].slot, static_cast<std::ptrdiff_t>(index)) << slots[index].name;
  }
}

// Against a plain QELCommand: the five overrides, and only they, differ.
TEST_F(VirtualLayout, TheCommandOverridesExactlyTheFiveOperations) {
  standin::HostObject* command = CreateCommand();
  ASSERT_NE(command, nullptr);
  void* const* commandTable = *reinterpret_cast<void* const* const*>(command);
  void* const* baseTable = *reinterpret_cast<void* const* const*>(selectCommand);
  for (const Slot& slot : DeclaredSlots()) {
    const bool differs = FunctionAt(commandTable[slot.slot]) != FunctionAt(baseTable[slot.slot]);
    EXPECT_EQ(differs, slot.overridden) << slot.name;
  }
  EndCommand(command);
}

// The size the creation asks for is the class's own, as this ABI lays it out.
TEST_F(VirtualLayout, TheInstanceSizeIsTheClasssSize) {
  EXPECT_EQ(InstanceSize(), sizeof(QELPrtTRCrossHighlightCmd));
}

}  // namespace
