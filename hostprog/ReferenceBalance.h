// The reference count of every live host object at one moment, and what is
// not as it was at a later one.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "standin/HostObject.h"

namespace hostprog {

class ReferenceBalance {
 public:
  static ReferenceBalance Now();

  // One line per object whose count differs, that is gone or that is new,
  // sorted, so that runs compare line by line.
  std::vector<std::string> Differences() const;
  std::size_t ObjectCount() const { return counts_.size(); }

 private:
  struct Count {
    std::string label;
    long references;
  };
  std::map<const standin::HostObject*, Count> counts_;
};

}  // namespace hostprog
