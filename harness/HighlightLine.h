// "Face.2 x2": a highlighted element with its insertion count, as the
// transcript, the tests, the validator and its model all show it.
#pragma once

#include <string>
#include <vector>

#include "standin/HighlightSet.h"

namespace harness {

std::string HighlightLine(const std::string& name, int count);
// One line for each highlighted object, in the order they came in.
std::vector<std::string> HighlightLines(const standin::HighlightSet& highlight);

}  // namespace harness
