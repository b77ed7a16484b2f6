#include "standin/ObjectRegistry.h"

#include <cstdio>
#include <unordered_map>
#include <utility>

#include "standin/Journal.h"
#include "standin/internal/AddressTable.h"
#include "standin/internal/ObjectLifetime.h"

namespace standin {
namespace {

struct Entry {
  std::string label;
  long references = -1;  // -1 for a labelled address that is not a component
};

struct RegistryState {
  AddressTable<Entry> entries;
  // The label of each object destroyed while journaling, until its block is freed.
  std::unordered_map<const void*, std::string> retired;
  std::unordered_map<std::string, int> lastNumbers;
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

Entry* FindComponent(const void* object) {
  Entry* entry = State().entries.Find(object);
  return entry == nullptr || entry->references < 0 ? nullptr : entry;
}

}  // namespace

long ObjectRegistry::ReferenceCount(const QELBaseUnknown* object) {
  const Entry* entry = FindComponent(object);
  return entry == nullptr ? -1 : entry->references;
}

bool ObjectRegistry::IsLive(const QELBaseUnknown* object) {
  return FindComponent(object) != nullptr;
}

std::vector<const QELBaseUnknown*> ObjectRegistry::LiveObjects() {
  std::vector<const QELBaseUnknown*> live;
  State().entries.ForEach([&](const void* address, const Entry& entry) {
    if (entry.references >= 0) {
      live.push_back(static_cast<const QELBaseUnknown*>(address));
    }
  });
  return live;
}

std::map<std::string, long> ObjectRegistry::CountsByLabel() {
  std::map<std::string, long> counts;
  State().entries.ForEach([&](const void* address, const Entry& entry) {
    if (entry.references >= 0) {
      counts[Describe(address)] = entry.references;
    }
  });
  return counts;
}

void ObjectRegistry::SetLabel(const void* object, const std::string& label) {
  // Null is described as "null" whatever its label.
  if (object != nullptr) {
    State().entries.Insert(object).first->label = label;
  }
}

void ObjectRegistry::Forget(const void* object) { State().entries.Erase(object); }

std::string ObjectRegistry::NextLabel(const std::string& stem) {
  return stem + "#" + std::to_string(++State().lastNumbers[stem]);
}

void RegisterObject(const QELBaseUnknown* object) {
  *State().entries.Insert(object).first = Entry{{}, 1};
}

void UnregisterObject(const QELBaseUnknown* object) {
  Entry* entry = State().entries.Find(object);
  if (entry == nullptr) {
    return;
  }
  // Only a journal asks for the label of what is deleted.
  if (Journal::IsRecording()) {
    State().retired[object] = Describe(object);
  }
  State().entries.Erase(object);
}

long AddReference(const QELBaseUnknown* object) {
  Entry* entry = FindComponent(object);
  return entry == nullptr ? -1 : ++entry->references;
}

long RemoveReference(const QELBaseUnknown* object) {
  Entry* entry = FindComponent(object);
  return entry == nullptr ? -1 : --entry->references;
}

std::string TakeRetiredLabel(const void* address) {
  auto found = State().retired.find(address);
  if (found == State().retired.end()) {
    return Describe(address);
  }
  std::string label = std::move(found->second);
  State().retired.erase(found);
  return label;
}

void DropRetiredLabel(const void* address) { State().retired.erase(address); }

void ResetLabelNumbering() { State().lastNumbers.clear(); }

std::string Describe(const void* object) {
  if (object == nullptr) {
    return "null";
  }
  const Entry* entry = State().entries.Find(object);
  if (entry != nullptr && !entry->label.empty()) {
    return entry->label;
  }
  char address[32];
  std::snprintf(address, sizeof address, "%p", object);
  return address;
}

}  // namespace standin
