#include "standin/Violations.h"

#include <utility>

namespace standin {
namespace {
std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}
}  // namespace

void Violations::Report(const std::string& what) { Reports().push_back(what); }

std::vector<std::string> Violations::Take() { return std::exchange(Reports(), {}); }

}  // namespace standin
