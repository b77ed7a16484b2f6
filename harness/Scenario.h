// A scenario: a model of named elements with what the associative-highlight
// service gives for each, and the steps of a host session on that model, each
// a host event with the place and text it was written with.
#pragma once

#include <string>
#include <vector>

#include "harness/HostEvent.h"

namespace scenario {

using harness::Model;
using harness::NullName;

struct Location {
  int line = 0;
  int column = 0;
};

struct Step {
  harness::HostEvent event;
  Location where;
  // The step as the transcript shows it, and the comment at the end of its line.
  std::string text;
  std::string comment;
};

struct Scenario {
  std::string name;
  Model model;
  // Names of the commands that steps make active, in order of first use.
  std::vector<std::string> commandNames;
  std::vector<Step> steps;
};

}  // namespace scenario
