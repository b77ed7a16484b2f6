#include "standin/ObjectRegistry.h"

#include <cstdint>
#include <cstdio>
#include <functional>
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
  std::uint32_t frame = 0;  // 1 + its index among the frames; 0 for none

  bool Empty() const { return !text || (text->empty() && frame == 0); }
};

// 32 bytes with its address: a million objects walk through as few cache lines as can be.
struct Entry {
  Label label;
  int references = 0;  // -1 for a labelled address that is not a component
};

// The last number given per stem, in one flat table: a selection of ten
// thousand elements asks for ten thousand stems on every pass, and a table of
// linked nodes would cost a cache miss per link.
class StemNumbers {
 public:
  int Next(const std::string& stem) {
    if ((used_ + 1) * 2 > slots_.size()) {
      Grow();
    }
    const std::size_t hash = std::hash<std::string>()(stem);
    Slot& slot = SlotFor(slots_, hash, stem);
    if (slot.number == 0) {
      slot = Slot{hash, stem, 0};
      ++used_;
    }
    return ++slot.number;
  }
  void Clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::string stem;
    int number = 0;  // 0 for a free slot
  };

  // The slot of `stem`, or the free one where it would go.
  static Slot& SlotFor(std::vector<Slot>& slots, std::size_t hash, const std::string& stem) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t index = hash & mask;; index = (index + 1) & mask) {
      Slot& slot = slots[index];
      if (slot.number == 0 || (slot.hash == hash && slot.stem == stem)) {
        return slot;
      }
    }
  }

  void Grow() {
    std::vector<Slot> grown(slots_.empty() ? 64 : slots_.size() * 2);
    for (Slot& slot : slots_) {
      if (slot.number != 0) {
        SlotFor(grown, slot.hash, slot.stem) = std::move(slot);
      }
    }
    slots_ = std::move(grown);
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

struct RegistryState {
  AddressTable<Entry> entries;
  std::unordered_map<const void*, std::string> retired;
  StemNumbers numbering;
  // One frame per prefix and suffix, which are static text: there are few.
  std::vector<LabelFrame> frames;
};

RegistryState& State() {
  static RegistryState state;
  return state;
}

Entry* FindComponent(const void* object) {
  Entry* entry = State().entries.Find(object);
  return entry == nullptr || entry->references < 0 ? nullptr : entry;
}

std::uint32_t FrameOf(const char* prefix, const char* suffix) {
  std::vector<LabelFrame>& frames = State().frames;
  for (std::size_t index = 0; index < frames.size(); ++index) {
    if (frames[index].prefix == prefix && frames[index].suffix == suffix) {
      return static_cast<std::uint32_t>(index + 1);
    }
  }
  frames.push_back(LabelFrame{prefix, suffix});
  return static_cast<std::uint32_t>(frames.size());
}

std::string TextOf(const Label& label) {
  if (!label.text) {
    return std::string();
  }
  if (label.frame == 0) {
    return *label.text;
  }
  const LabelFrame& frame = State().frames[label.frame - 1];
  return frame.prefix + *label.text + frame.suffix;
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
  if (from == nullptr || from->label.Empty() || from->label.frame != 0) {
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
  return stem + "#" + std::to_string(State().numbering.Next(stem));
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

void ObjectRegistry::ResetNumbering() { State().numbering.Clear(); }

std::string Describe(const void* object) {
  if (object == nullptr) {
    return "null";
  }
  const Entry* entry = State().entries.Find(object);
  if (entry != nullptr && !entry->label.Empty()) {
    return TextOf(entry->label);
  }
  char address[32];
  std::snprintf(address, sizeof address, "%p", object);
  return address;
}

}  // namespace standin
