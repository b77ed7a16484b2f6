#include "standin/ObjectRegistry.h"

#include <cstdint>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "standin/Journal.h"
#include "standin/internal/AddressTable.h"
#include "standin/internal/AttachedFramework.h"
#include "standin/internal/Making.h"
#include "standin/internal/ObjectLifetime.h"

namespace standin {
namespace {

// With its address, one cache line: a million of them are walked per notification.
struct Entry {
  std::string label;
  std::int32_t references = -1;  // -1 for a labelled address that is not a component
  std::int32_t hostReferences = 0;
  QelObjectKind kind = QelPluginObject;
  // Whether another object's label was ever made from this one's.
  bool labelSource = false;
  std::unique_ptr<StandInObject> state;
};

struct RegistryState {
  AddressTable<Entry> entries;
  // The label of each object destroyed while journaling, until its block is freed.
  std::unordered_map<const void*, std::string> retired;
  std::unordered_map<std::string, int> lastNumbers;
};

// Never destroyed: what is left at exit may hold objects of a framework
// whose code is gone by then.
RegistryState& State() {
  static auto* state = new RegistryState();
  return *state;
}

Entry* FindComponent(const void* object) {
  Entry* entry = State().entries.Find(object);
  return entry == nullptr || entry->references < 0 ? nullptr : entry;
}

}  // namespace

long ObjectRegistry::ReferenceCount(const void* object) {
  const Entry* entry = FindComponent(object);
  return entry == nullptr ? -1 : entry->references;
}

bool ObjectRegistry::IsLive(const void* object) { return FindComponent(object) != nullptr; }

std::vector<HostObject*> ObjectRegistry::LiveObjects() {
  std::vector<HostObject*> live;
  State().entries.ForEach([&](const void* address, const Entry& entry) {
    if (entry.references >= 0) {
      live.push_back(static_cast<HostObject*>(const_cast<void*>(address)));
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
  if (object == nullptr) {
    return;
  }
  const Entry* before = State().entries.Find(object);
  if (before != nullptr && before->labelSource && before->label != label) {
    // What is named after the object keeps the text it had: renaming such an
    // object is rare (tests do it), so a search over every object will do.
    std::vector<std::pair<const void*, std::string>> frozen;
    State().entries.ForEach([&](const void* address, const Entry& entry) {
      if (entry.label.empty() && entry.state != nullptr && entry.state->LabelSource() == object) {
        frozen.emplace_back(address, entry.state->DerivedLabel());
      }
    });
    for (auto& [address, text] : frozen) {
      State().entries.Find(address)->label = std::move(text);
    }
  }
  State().entries.Insert(object).first->label = label;
}

void ObjectRegistry::Forget(const void* object) { State().entries.Erase(object); }

std::string ObjectRegistry::NextLabel(const std::string& stem) {
  return stem + "#" + std::to_string(++State().lastNumbers[stem]);
}

void ObjectRegistry::AddHostReference(HostObject* object) { AddReference(object, Holder::Host); }

void ObjectRegistry::ReleaseHostReference(HostObject* object) {
  if (RemoveReference(object, Holder::Host) == 0) {
    AttachedFramework()->destroy(object);
  }
}

HostObject* MadeWithoutState(QelObjectKind kind, const std::string& label, const char* name) {
  HostObject* object = MakeObject(kind, name);
  if (object != nullptr) {
    Adopt(object, nullptr, kind, false);
    ObjectRegistry::SetLabel(object, label);
  }
  return object;
}

void RegisterObject(const void* object) {
  Entry& entry = *State().entries.Insert(object).first;
  entry = Entry();
  entry.references = 1;
}

void Adopt(HostObject* object, std::unique_ptr<StandInObject> state, QelObjectKind kind,
           bool handedOver) {
  Entry* entry = FindComponent(object);
  if (entry == nullptr) {
    return;
  }
  if (state) {
    state->object_ = object;
    if (Entry* source = State().entries.Find(state->LabelSource())) {
      source->labelSource = true;
    }
  }
  entry->state = std::move(state);
  entry->kind = kind;
  entry->hostReferences = handedOver ? 0 : 1;
}

void UnregisterObject(const void* object) {
  Entry* entry = State().entries.Find(object);
  if (entry == nullptr) {
    return;
  }
  // Only a journal asks for the label of what is deleted.
  if (Journal::IsRecording()) {
    State().retired[object] = Describe(object);
  }
  // The state goes after the entry: giving back what it holds may reach the registry.
  std::unique_ptr<StandInObject> state = std::move(entry->state);
  State().entries.Erase(object);
  state.reset();
}

long AddReference(const void* object, Holder holder) {
  Entry* entry = FindComponent(object);
  if (entry == nullptr) {
    return NotLive;
  }
  if (holder == Holder::Host) {
    ++entry->hostReferences;
  }
  return ++entry->references;
}

long RemoveReference(const void* object, Holder holder) {
  Entry* entry = FindComponent(object);
  if (entry == nullptr) {
    return NotLive;
  }
  if (holder == Holder::Host) {
    if (entry->hostReferences > 0) {
      --entry->hostReferences;
    }
  } else if (entry->references <= entry->hostReferences) {
    return BelowHostReferences;
  }
  return --entry->references;
}

QelObjectKind KindOf(const void* object) {
  const Entry* entry = FindComponent(object);
  return entry == nullptr ? QelPluginObject : entry->kind;
}

StandInObject* StateOf(const void* object, QelObjectKind kind) {
  const Entry* entry = FindComponent(object);
  return entry == nullptr || entry->kind != kind ? nullptr : entry->state.get();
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
  if (entry != nullptr && entry->state != nullptr) {
    std::string derived = entry->state->DerivedLabel();
    if (!derived.empty()) {
      return derived;
    }
  }
  char address[32];
  std::snprintf(address, sizeof address, "%p", object);
  return address;
}

}  // namespace standin
