#include "standin/ObjectRegistry.h"

#include <cstdio>
#include <unordered_map>

namespace standin {
namespace {

struct Entry {
  long references = 0;  // -1 for a labelled address that is not a component
  std::string label;
};

struct RegistryState {
  std::unordered_map<const void*, Entry> entries;
  std::unordered_map<const void*, std::string> retired;
  std::unordered_map<std::string, int> numbering;
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

Entry* FindComponent(const void* object) {
  auto found = State().entries.find(object);
  if (found == State().entries.end() || found->second.references < 0) {
    return nullptr;
  }
  return &found->second;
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
  for (const auto& [address, entry] : State().entries) {
    if (entry.references >= 0) {
      live.push_back(static_cast<const QELBaseUnknown*>(address));
    }
  }
  return live;
}

std::map<std::string, long> ObjectRegistry::CountsByLabel() {
  std::map<std::string, long> counts;
  for (const auto& [address, entry] : State().entries) {
    if (entry.references >= 0) {
      counts[Describe(address)] = entry.references;
    }
  }
  return counts;
}

void ObjectRegistry::SetLabel(const void* object, const std::string& label) {
  auto [position, inserted] = State().entries.try_emplace(object);
  if (inserted) {
    position->second.references = -1;
  }
  position->second.label = label;
}

std::string ObjectRegistry::NextLabel(const std::string& stem) {
  return stem + "#" + std::to_string(++State().numbering[stem]);
}

void ObjectRegistry::Register(const QELBaseUnknown* object) {
  Entry& entry = State().entries[object];
  entry.references = 1;
  entry.label.clear();
}

void ObjectRegistry::Unregister(const QELBaseUnknown* object) {
  auto found = State().entries.find(object);
  if (found == State().entries.end()) {
    return;
  }
  State().retired[object] = Describe(object);
  State().entries.erase(found);
}

void ObjectRegistry::Forget(const void* object) { State().entries.erase(object); }

long ObjectRegistry::AddReference(const QELBaseUnknown* object) {
  Entry* entry = FindComponent(object);
  return entry == nullptr ? -1 : ++entry->references;
}

long ObjectRegistry::RemoveReference(const QELBaseUnknown* object) {
  Entry* entry = FindComponent(object);
  return entry == nullptr ? -1 : --entry->references;
}

std::string ObjectRegistry::TakeRetiredLabel(const void* address) {
  auto found = State().retired.find(address);
  if (found == State().retired.end()) {
    return Describe(address);
  }
  std::string label = std::move(found->second);
  State().retired.erase(found);
  return label;
}

void ObjectRegistry::ResetNumbering() { State().numbering.clear(); }

std::string Describe(const void* object) {
  if (object == nullptr) {
    return "null";
  }
  auto found = State().entries.find(object);
  if (found != State().entries.end() && !found->second.label.empty()) {
    return found->second.label;
  }
  char address[32];
  std::snprintf(address, sizeof address, "%p", object);
  return address;
}

}  // namespace standin
