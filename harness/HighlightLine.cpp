/*
 * Formats the entries of a highlight set as text, one line each, with the object's Describe text
 * in front of its count.
 */
#include "harness/HighlightLine.h"

#include "standin/ObjectRegistry.h"

namespace harness {

std::string HighlightLine(const std::string& name, int count) {
  return name + " x" + std::to_string(count);
}

std::vector<std::string> HighlightLines(const standin::HighlightSet& highlight) {
  std::vector<std::string> lines;
  for (const auto& [object, count] : highlight.Entries()) {
    lines.push_back(HighlightLine(standin::Describe(object), count));
  }
  return lines;
}

}  // namespace harness
