#include "standin/FactoryDictionary.h"

#include <unordered_map>

#include "standin/HostCore.h"
#include "standin/internal/HostCall.h"

namespace standin {
namespace {
struct DictionaryState {
  std::unordered_map<std::string, void*> byName;
  std::vector<std::string> order;
  int made = 0;
};

// Built on first use: plug-ins enter into it from their own static initialisation.
DictionaryState& State() {
  static DictionaryState state;
  return state;
}

// A name entered again maps to the newer function.
void EnterFunction(const char* name, void* function) {
  ++State().made;
  const std::string key = name == nullptr ? std::string() : name;
  auto [position, inserted] = State().byName.insert_or_assign(key, function);
  if (inserted) {
    State().order.push_back(position->first);
  }
}
}  // namespace

void* FactoryDictionary::Find(const std::string& name) {
  auto found = State().byName.find(name);
  return found == State().byName.end() ? nullptr : found->second;
}

std::vector<std::pair<std::string, void*>> FactoryDictionary::Entries() {
  std::vector<std::pair<std::string, void*>> entries;
  for (const std::string& name : State().order) {
    entries.emplace_back(name, State().byName[name]);
  }
  return entries;
}

int FactoryDictionary::EntriesMade() { return State().made; }

void FactoryDictionary::Clear() {
  State().byName.clear();
  State().order.clear();
  State().made = 0;
}

}  // namespace standin

// Made while the loader loads a plug-in: nothing else is done here then.
void qelcore_dictionary_enter(const char* name, void* function) {
  standin::Guarded([&] {
    const standin::HostCall call;
    standin::EnterFunction(name, function);
    call.RecordFree("QELFillDictionary", {standin::Quote(name), "function"});
  });
}
