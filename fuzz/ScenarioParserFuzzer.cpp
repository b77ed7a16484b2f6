// Feeds arbitrary text to the scenario parser. Whatever the text, the parser
// must answer: either a scenario whose every name is declared, or one error
// that points into the text. A scenario written back from its host events,
// as the validator writes its runs, must read back as the same events.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "harness/ScenarioParser.h"

namespace {

// Aborting rather than returning is what makes libFuzzer record the input as a crash; the message
// goes out first, since nothing runs after the abort.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "scenario-parser: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The bytes carry no terminating zero and may hold zeros inside, so the length bounds the text.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const scenario::ParseResult result = scenario::ParseRunnableScenario(text, "input", "input");
  if (result.error) {
    const scenario::Diagnostic& error = *result.error;
    // Counting starts at one, so "a\n" has two lines and an error just after the final newline
    // still lies inside the text.
    long lines = 1;
    for (char letter : text) {
      lines += letter == '\n' ? 1 : 0;
    }
    if (error.where.line < 1 || error.where.line > lines || error.where.column < 1) {
      Fail("an error outside the text: " + error.Text());
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // for the name passed to the parse.
    if (error.message.empty() || error.Text().rfind("input:", 0) != 0) {
      Fail("an error without its place or its words: " + error.Text());
    }
    // A well-reported rejection is a pass; the checks below need an accepted scenario.
    return 0;
  }
  const scenario::Model& model = result.scenario.model;
  // The set drops repeats: elements A, B, A leave two names against three, which gives the
  // duplicate away.
  const std::set<std::string> declared(model.elements.begin(), model.elements.end());
  if (declared.size() != model.elements.size()) {
    Fail("an element declared twice was accepted");
  }
  for (const auto& [element, associates] : model.associates) {
    if (declared.count(element) == 0) {
      Fail("associates of an undeclared element \"" + element + "\" were accepted");
    }
    for (const std::string& associate : associates) {
      // A null entry has its own reserved name, which no element needs to declare.
      if (associate != scenario::NullName && declared.count(associate) == 0) {
        Fail("an undeclared associate \"" + associate + "\" was accepted");
      }
    }
  }
  std::vector<harness::HostEvent> events;
  std::vector<std::string> steps;
  for (const scenario::Step& step : result.scenario.steps) {
    events.push_back(step.event);
    // Taken from the first parse, these texts are what the second parse is held to.
    steps.push_back(scenario::StepText(step.event));
  }
  const std::string written = scenario::ScenarioText(model, events);
  const scenario::ParseResult again = scenario::ParseScenario(written, "written", "written");
  if (again.error) {
    Fail("a scenario written from its events does not read back: " + again.error->Text());
  }
  std::vector<std::string> stepsAgain;
  for (const scenario::Step& step : again.scenario.steps) {
    stepsAgain.push_back(scenario::StepText(step.event));
  }
  // Steps are compared as text, in order, so a lost, added or reordered step fails too.
  if (stepsAgain != steps || again.scenario.model.associates != model.associates ||
      again.scenario.model.elements != model.elements) {
    Fail("a scenario written from its events reads back as other events");
  }
  return 0;
}
