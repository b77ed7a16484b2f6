// The scenario parser's peak heap against its input: per input byte and per
// element, for the shapes of file that cost most: many model lines, long
// selection lines, many steps, and a long line that fails at its end.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HeapCounter.h"
#include "ProgramOptions.h"
#include "TimeLimit.h"
#include "harness/ScenarioLimits.h"
#include "harness/ScenarioParser.h"

namespace {

using bench::HeapCounter;

// Targets: the parser's peak stays in proportion to what it reads.
const double BytesPerInputByte = 64;
const double BytesPerElement = 200;

struct Input {
  const char* shape;
  std::string text;
  // Elements declared or listed in steps: what the per-element figure divides by.
  std::size_t elements;
  bool failsAtEnd;
};

std::string Name(std::size_t index) { return "e" + std::to_string(index); }

Input ModelLines() {
  Input input{"10^6 element lines", {}, 1000000, false};
  for (std::size_t index = 0; index < input.elements; ++index) {
    input.text += "element " + Name(index) + "\n";
  }
  return input;
}

// Lines just under the line limit, of entries two characters long.
Input LongSelections(bool failing) {
  Input input{
      failing ? "one 1 MiB selection line, failing at its end" : "8 selection lines of 1 MiB",
      "element A B\n", 0, failing};
  const int lines = failing ? 1 : 8;
  for (int line = 0; line < lines; ++line) {
    std::string text = "select";
    while (text.size() + 2 < limits::LineBytes - 2) {
      text += input.elements % 2 == 0 ? " A" : " B";
      ++input.elements;
    }
    input.text += text + (failing ? " C\n" : "\n");
  }
  return input;
}

Input ManySteps() {
  Input input{"10^6 steps of two entries", "element A B\n", 0, false};
  for (std::size_t step = 0; step < limits::Steps; ++step) {
    input.text += "select A B  # a comment\n";
    input.elements += 2;
  }
  return input;
}

bool Report(const Input& input) {
  const std::size_t before = HeapCounter::LiveBytes();
  HeapCounter::ResetPeak();
  std::size_t steps = 0;
  bool failed = false;
  {
    const scenario::ParseResult result = scenario::ParseScenario(input.text, "bench", "bench");
    steps = result.scenario.steps.size();
    failed = result.error.has_value();
  }
  const double peak = static_cast<double>(HeapCounter::PeakBytes() - before);
  const double perByte = peak / static_cast<double>(input.text.size());
  const double perElement = peak / static_cast<double>(input.elements);
  const bool met = perByte < BytesPerInputByte && perElement < BytesPerElement;
  std::printf("| %s | %.1f MiB | %zu | %zu | %.1f MiB | %.1f B | %.1f B |%s\n", input.shape,
              static_cast<double>(input.text.size()) / (1024.0 * 1024.0), input.elements, steps,
              peak / (1024.0 * 1024.0), perByte, perElement, met ? "" : " target missed");
  if (failed != input.failsAtEnd) {
    std::printf("  (the input %s, which it should not)\n", failed ? "failed" : "passed");
    return false;
  }
  return met;
}

}  // namespace

// Several times what the four inputs take.
const double DefaultSeconds = 120.0;

int main(int argc, char** argv) {
  std::string error;
  std::unique_ptr<bench::TimeLimit> limit;
  if (!bench::TakeTimeLimit(argc, argv, "scenario_parser_memory", DefaultSeconds, limit, error) ||
      argc > 1) {
    return bench::RefuseArguments("scenario_parser_memory",
                                  bench::LeftOverProblem(error, argc, argv),
                                  "scenario_parser_memory [--time-limit SECONDS]");
  }
  std::printf(
      "| input | size | elements | steps | parser's peak heap | per input byte |"
      " per element |\n|---|---:|---:|---:|---:|---:|---:|\n");
  bool met = true;
  // One input at a time, each made just before it is parsed.
  const std::vector<Input (*)()> inputs = {&ModelLines, [] { return LongSelections(false); },
                                           [] { return LongSelections(true); }, &ManySteps};
  for (std::size_t index = 0; index < inputs.size(); ++index) {
    bench::AtStage("the making of input " + std::to_string(index + 1));
    const Input input = inputs[index]();
    bench::AtStage("the parse of " + std::string(input.shape));
    met = Report(input) && met;
  }
  std::printf("\nTargets: below %.0f bytes per input byte and %.0f bytes per element.\n",
              BytesPerInputByte, BytesPerElement);
  return met ? 0 : 1;
}
