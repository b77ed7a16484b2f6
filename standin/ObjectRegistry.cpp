#include "standin/ObjectRegistry.h"

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include "standin/AddressTable.h"
#include "standin/Journal.h"

namespace standin {
namespace {

// The static text around a label made from another's.
struct LabelFrame {
  const char* prefix;
  const char* suffix;
};

// A label's text is shared and never changed, so that a label made from
// another object's costs no copy and keeps that text even after the other
// object is relabelled or gone. Its text is only put together when asked for.
struct Label {
  std::shared_ptr<const std::string> text;
  const LabelFrame* frame = nullptr;

  bool Empty() const { return !text || (text->empty() && frame == nullptr); }
  std::string Text() const {
    if (!text) {
      return std::string();
    }
    if (frame == nullptr) {
      return *text;
    }
    return frame->prefix + *text + frame->suffix;
  }
};

struct Entry {
  long references = 0;  // -1 for a labelled address that is not a component
  Label label;
};

struct RegistryState {
  AddressTable<Entry> entries;
  std::unordered_map<const void*, std::string> retired;
  std::unordered_map<std::string, int> numbering;
  // One frame per prefix and suffix, which are static text: there are few.
  std::vector<std::unique_ptr<LabelFrame>> frames;
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

Entry* FindComponent(const void* object) {
  Entry* entry = State().entries.Find(object);
  return entry == nullptr || entry->references < 0 ? nullptr : entry;
}

const LabelFrame* FrameOf(const char* prefix, const char* suffix) {
  for (const auto& frame : State().frames) {
    if (frame->prefix == prefix && frame->suffix == suffix) {
      return frame.get();
    }
  }
  State().frames.push_back(std::make_unique<LabelFrame>(LabelFrame{prefix, suffix}));
  return State().frames.back().get();
}

// The entry of `object` (not null), made as a labelled address when it has none.
Entry& LabelledEntry(const void* object) {
  auto [entry, made] = State().entries.Insert(object);
  if (made) {
    entry->references = -1;
  }
  return *entry;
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
    LabelledEntry(object).label = Label{std::make_shared<const std::string>(label)};
  }
}

void ObjectRegistry::SetLabelFrom(const void* object, const char* prefix, const void* source,
                                  const char* suffix) {
  const Entry* from = source == nullptr ? nullptr : State().entries.Find(source);
  if (from == nullptr || from->label.Empty() || from->label.frame != nullptr) {
    // Nothing plain to share: put the text together now.
    SetLabel(object, std::string(prefix) + Describe(source) + suffix);
    return;
  }
  if (object == nullptr) {
    return;
  }
  Label label{from->label.text, FrameOf(prefix, suffix)};
  LabelledEntry(object).label = std::move(label);
}

std::string ObjectRegistry::NextLabel(const std::string& stem) {
  return stem + "#" + std::to_string(++State().numbering[stem]);
}

void ObjectRegistry::Register(const QELBaseUnknown* object) {
  Entry& entry = *State().entries.Insert(object).first;
  entry.references = 1;
  entry.label = Label();
}

void ObjectRegistry::Unregister(const QELBaseUnknown* object) {
  if (State().entries.Find(object) == nullptr) {
    return;
  }
  // Only a journal asks for the label of what is deleted.
  if (Journal::IsRecording()) {
    State().retired[object] = Describe(object);
  }
  State().entries.Erase(object);
}

void ObjectRegistry::Forget(const void* object) { State().entries.Erase(object); }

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

void ObjectRegistry::DropRetiredLabel(const void* address) {
  if (!State().retired.empty()) {
    State().retired.erase(address);
  }
}

void ObjectRegistry::ResetNumbering() { State().numbering.clear(); }

std::string Describe(const void* object) {
  if (object == nullptr) {
    return "null";
  }
  const Entry* entry = State().entries.Find(object);
  if (entry != nullptr && !entry->label.Empty()) {
    return entry->label.Text();
  }
  char address[32];
  std::snprintf(address, sizeof address, "%p", object);
  return address;
}

}  // namespace standin
