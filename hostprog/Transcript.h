// What a run prints: the model, each step with the selection and the
// highlight set after it, and the reference balance at the end. Plain lines
// ending in "\n", with nothing that differs between machines.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "harness/Scenario.h"
#include "standin/HighlightSet.h"
#include "standin/SelectionSet.h"

namespace hostprog {

class Transcript {
 public:
  explicit Transcript(std::ostream& out) : out_(out) {}

  void Loaded(const std::string& scenarioName, const std::string& pluginName,
              const std::string& entryName);
  void Model(const scenario::Model& model);
  void Step(int number, const scenario::Step& step);
  // Opens the block of what happens once the last step has run.
  void EndOfRun();
  // The host calls the plug-in made, one per line.
  void Calls(const std::vector<std::string>& calls);
  // "  key        value", keys aligned.
  void Item(const std::string& key, const std::string& value);
  void State(const standin::SelectionSet& selection, const standin::HighlightSet& highlight);
  void Findings(const std::string& title, const std::vector<std::string>& findings);
  void Balance(const std::vector<std::string>& differences, std::size_t objects);
  void Flush() { out_.flush(); }

 private:
  std::ostream& out_;
};

}  // namespace hostprog
