// The steps of the scenario language, one row each: the keyword, how the
// parser reads the line into a host event, the lines of `qelhost --help`,
// and how random runs draw it. How a step is written is ScenarioFormat.cpp's
// StepText, and what it does is each driver's visitor over HostEvent (the
// interpreter, the reference model, the start of a shortened run), none of
// which has a branch for a step it does not name: a new event type compiles
// only once each says what it does. The docs' table of steps holds the same
// keywords (hostprog.help-in-docs). README's routine names every file.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "harness/EventCheck.h"
#include "harness/HostEvent.h"
#include "harness/StepLine.h"

namespace scenario {

// Where a random run stands when it draws a step, and its source of numbers:
// `below(n)` gives a value from 0 to n - 1, from the step's own stream in a
// validation, from the input's bytes in the fuzzer.
struct StepDrawContext {
  const harness::Model& model;
  const harness::EventCheck& check;
  const std::function<int(int)>& below;
};

// How random runs draw a step. The rows there were when the generator's digest
// and the fuzz corpus were taken have no draw here: they share one roll
// (validator/StepGenerator.cpp) and the fuzzer's first codes, which stored
// seeds and inputs keep. Every row added since draws from a stream of its
// own, seeded by its keyword, and the fuzzer names it by its keyword, so that
// it moves no other step of a seed's run and no stored input's meaning.
struct StepDraw {
  // In hundredths of the draws of a run.
  int weight = 0;
  // None when the step cannot happen where the run stands.
  std::optional<harness::HostEvent> (*make)(const StepDrawContext& context) = nullptr;
};

struct StepRow {
  const char* keyword;
  // The line of `qelhost --help`: the usage, and what it does, '\n' between
  // its lines.
  const char* usage;
  const char* help;
  harness::HostEvent (*read)(StepLine& line);
  StepDraw draw;
};

const std::vector<StepRow>& StepTable();
// Null when no step has that keyword.
const StepRow* StepRowOf(const std::string& keyword);

}  // namespace scenario
