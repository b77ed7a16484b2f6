/*
 * Takes a snapshot of the live host objects and later compares it with a fresh one. Labels are
 * copied when the snapshot is taken, since an object may be freed before the comparison; from then
 * on its address serves as a key and is not followed.
 */
#include "hostprog/ReferenceBalance.h"

#include <algorithm>

#include "standin/ObjectRegistry.h"

namespace hostprog {
namespace {
std::string References(long count) {
  return std::to_string(count) + (count == 1 ? " reference" : " references");
}
}  // namespace

ReferenceBalance ReferenceBalance::Now() {
  ReferenceBalance balance;
  for (const standin::HostObject* object : standin::ObjectRegistry::LiveObjects()) {
    balance.counts_[object] = {standin::Describe(object),
                               standin::ObjectRegistry::ReferenceCount(object)};
  }
  return balance;
}

std::vector<std::string> ReferenceBalance::Differences() const {
  const ReferenceBalance now = Now();
  std::vector<std::string> differences;
  for (const auto& [object, before] : counts_) {
    // An address reused by an object with another label gives two lines, one here for the old
    // object and one in the second loop for the new.
    auto found = now.counts_.find(object);
    // Another object may live at a freed one's address; the label tells them apart.
    if (found == now.counts_.end() || found->second.label != before.label) {
      differences.push_back(before.label + ": gone, had " + References(before.references));
    } else if (found->second.references != before.references) {
      differences.push_back(before.label + ": " + References(found->second.references) + ", had " +
                            std::to_string(before.references));
    }
  }
  for (const auto& [object, after] : now.counts_) {
    auto found = counts_.find(object);
    if (found == counts_.end() || found->second.label != after.label) {
      differences.push_back(after.label + ": " + References(after.references) +
                            ", made during the run and still live");
    }
  }
  // The map is ordered by address, which can change from run to run; sorting the text removes
  // that.
  std::sort(differences.begin(), differences.end());
  return differences;
}

}  // namespace hostprog
