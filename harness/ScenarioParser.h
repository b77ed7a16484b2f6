// Reads the line-based scenario text and checks all of it, every name and
// every command and fault a step refers to, before anything runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/Scenario.h"

namespace scenario {

struct Diagnostic {
  std::string source;
  Location where;
  std::string message;

  // "source:line:column: error: message"
  std::string Text() const;
};

struct ParseResult {
  Scenario scenario;
  // The first error found; the scenario is not to be run when set.
  std::optional<Diagnostic> error;
};

// `source` names the text in diagnostics; `name` becomes the scenario's name.
ParseResult ParseScenario(std::string_view text, const std::string& source,
                          const std::string& name);

// A scenario to run, read as ParseScenario reads it and refused when it holds
// no step: it would run nothing. The error points at the end of the text.
ParseResult ParseRunnableScenario(std::string_view text, const std::string& source,
                                  const std::string& name);

// The name as a step shows it: quoted when it is empty or holds a blank,
// a quote, a backslash or a '#'.
std::string QuotedIfNeeded(const std::string& name);

// The words a line can start with, the model's first; and the faults' words.
std::vector<std::string> LineKeywords();
std::vector<std::string> FaultKeywords();

// The scenario format as `qelhost --help` describes it.
std::string FormatHelp();

// The event as a scenario line that reads back as the same event; element
// and command names as written, quoted where needed.
std::string StepText(const harness::HostEvent& event);
// A scenario file that holds the model and the events, in that order.
std::string ScenarioText(const Model& model, const std::vector<harness::HostEvent>& events);

}  // namespace scenario
