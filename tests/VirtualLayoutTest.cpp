// The command's table of virtual operations, proved from the compiled classes.
// Under the Itanium ABI a pointer to a virtual member function holds
// 1 + the byte offset of its slot, and a virtual destructor takes two slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "QELPrtTRCrossHighlightCmd.h"
#include "standin/HostCore.h"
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

// A member pointer cannot name a destructor: these two slots are proved by
// what calling them does (TheDestructorsSitInTheirSlots).
constexpr std::ptrdiff_t CompleteDestructorSlot = 8;
constexpr std::ptrdiff_t DeletingDestructorSlot = 9;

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
      {"~ (complete)", CompleteDestructorSlot, true},
      {"~ (deleting)", DeletingDestructorSlot, true},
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

// The journal of calling the command's table entry `slot` as a destructor,
// which takes the object as its one argument; digits left out, since each
// command has a label and a subscription handle of its own.
std::vector<std::string> DestructorCall(standin::HostObject* command, std::ptrdiff_t slot) {
  void* const* table = *reinterpret_cast<void* const* const*>(command);
  void (*destructor)(void*) = nullptr;
  std::memcpy(&destructor, &table[slot], sizeof destructor);
  return testsupport::JournalOf([&] { destructor(command); });
}

std::vector<std::string> WithoutDigits(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    line.erase(
        std::remove_if(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }),
        line.end());
  }
  return lines;
}

// The deleting destructor's slot does what the host's deletion does; the
// complete destructor's the same but for giving the memory back. Deleted
// without RequestDelayedDestruction first, the destructor has all to do.
TEST_F(VirtualLayout, TheDestructorsSitInTheirSlots) {
  standin::HostObject* command = CreateCommand();
  ASSERT_NE(command, nullptr);
  const std::vector<std::string> deletion =
      WithoutDigits(testsupport::JournalOf([&] { DeleteCommand(command); }));
  ASSERT_FALSE(deletion.empty());
  EXPECT_EQ(deletion.back().rfind("QELBaseUnknown::operator delete(", 0), 0U) << deletion.back();

  command = CreateCommand();
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(WithoutDigits(DestructorCall(command, DeletingDestructorSlot)), deletion);

  command = CreateCommand();
  ASSERT_NE(command, nullptr);
  const std::vector<std::string> destruction =
      WithoutDigits(DestructorCall(command, CompleteDestructorSlot));
  // The memory is still the host's to take back.
  qelcore_object_delete(command, 0, 0);
  EXPECT_EQ(destruction, std::vector<std::string>(deletion.begin(), deletion.end() - 1));
}

// The size the creation asks for is the class's own, as this ABI lays it out.
TEST_F(VirtualLayout, TheInstanceSizeIsTheClasssSize) {
  EXPECT_EQ(InstanceSize(), sizeof(QELPrtTRCrossHighlightCmd));
}

}  // namespace
