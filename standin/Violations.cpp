/*
 * Collects reports in one process-wide list until Take empties it. The place is kept apart: Report
 * does not add it, and callers that want it put Where in front.
 */
#include "standin/Violations.h"

#include <utility>

namespace standin {
namespace {
struct Reports {
  std::vector<std::string> made;
  std::string place;
};

Reports& State() {
  static Reports reports;
  return reports;
}
}  // namespace

void Violations::Report(const std::string& what) { State().made.push_back(what); }

// The exchange leaves an empty list, so each report is handed out once.
std::vector<std::string> Violations::Take() { return std::exchange(State().made, {}); }

void Violations::SetPlace(const std::string& place) { State().place = place; }

std::string Violations::Where() {
  return State().place.empty() ? std::string() : State().place + ": ";
}

}  // namespace standin
