// The faults active at one moment, one of each kind and element, each with
// what its injection noted (the scenario line that set it, for instance).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "harness/HostEvent.h"

namespace harness {

class ActiveFaults {
 public:
  // False when that fault is active already.
  bool Inject(const Fault& fault, int since = 0) {
    return faults_.emplace(Key(fault), Entry{fault, since}).second;
  }
  // False when that fault is not active.
  bool Heal(const Fault& fault) { return faults_.erase(Key(fault)) != 0; }
  // Every active fault, in a fixed order; none is active afterwards.
  std::vector<Fault> HealAll() {
    std::vector<Fault> healed;
    for (const auto& entry : faults_) {
      healed.push_back(entry.second.fault);
    }
    faults_.clear();
    return healed;
  }

  // Null when that fault is not active.
  const Fault* Find(FaultKind kind, const std::string& element = std::string()) const {
    auto found = faults_.find(std::make_pair(kind, element));
    return found == faults_.end() ? nullptr : &found->second.fault;
  }
  bool IsActive(FaultKind kind, const std::string& element = std::string()) const {
    return Find(kind, element) != nullptr;
  }
  // What Inject was given with the fault; 0 when it is not active.
  int Since(const Fault& fault) const {
    auto found = faults_.find(Key(fault));
    return found == faults_.end() ? 0 : found->second.since;
  }
  bool Empty() const { return faults_.empty(); }

 private:
  struct Entry {
    Fault fault;
    int since;
  };
  static std::pair<FaultKind, std::string> Key(const Fault& fault) {
    return std::make_pair(fault.kind, fault.element);
  }
  std::map<std::pair<FaultKind, std::string>, Entry> faults_;
};

}  // namespace harness
