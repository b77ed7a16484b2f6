/*
 * Writes a run as indented plain text to one stream: the scenario and model, each step with what
 * came of it, then findings and the reference balance. Nothing is held back for sorting, so the
 * order of the caller's calls is the order of the output. Step and EndOfRun also report the phase
 * to the child's side.
 */
#include "hostprog/Transcript.h"

#include "harness/HighlightLine.h"
#include "harness/TextEscape.h"
#include "hostprog/child/Reports.h"
#include "standin/ObjectRegistry.h"

namespace hostprog {
namespace {

// Values line up in this column: "selection" has 9 letters and gets 2 spaces. A key of 11 or more
// gets a single space.
const std::size_t KeyWidth = 11;

std::string Listed(const std::vector<std::string>& items, const char* separator) {
  if (items.empty()) {
    return "(empty)";
  }
  std::string listed;
  for (const std::string& item : items) {
    if (!listed.empty()) {
      listed += separator;
    }
    listed += item;
  }
  return listed;
}

}  // namespace

void Transcript::Loaded(const std::string& scenarioName, const std::string& pluginName,
                        const std::string& entryName) {
  out_ << "scenario " << scenarioName << "\n";
  out_ << "plug-in " << pluginName << ": entry \"" << entryName << "\" made at load\n";
}

void Transcript::Model(const scenario::Model& model) {
  out_ << "\nmodel\n";
  if (model.elements.empty()) {
    out_ << "  (no elements)\n";
  }
  for (const std::string& element : model.elements) {
    auto found = model.associates.find(element);
    // An element missing from the map and one with an empty list look the same here.
    const bool none = found == model.associates.end() || found->second.empty();
    out_ << "  " << element << " -> " << (none ? "(none)" : Listed(found->second, " ")) << "\n";
  }
}

void Transcript::Step(int number, const scenario::Step& step) {
  // The step's text and comment are the input's; the transcript stays plain text.
  out_ << "\nstep " << number << ": " << text::EscapedForTranscript(step.text);
  if (!step.comment.empty()) {
    out_ << "  # " << text::EscapedForTranscript(step.comment);
  }
  out_ << "\n";
  // In a child the heading goes with the report of the step, so that qelhost
  // knows the step it shows; out before the step runs, so that a plug-in that
  // dies in it leaves it shown.
  child::ReportStep(number);
  // Must follow both the heading and the report, and come before the step runs.
  out_.flush();
}

void Transcript::EndOfRun() {
  out_ << "\nend of run\n";
  // Same order as in Step, so the heading is out before the teardown begins.
  child::ReportTeardown();
  out_.flush();
}

void Transcript::Calls(const std::vector<std::string>& calls) {
  for (const std::string& call : calls) {
    out_ << "  > " << text::EscapedForTranscript(call) << "\n";
  }
}

void Transcript::Item(const std::string& key, const std::string& value) {
  out_ << "  " << key << std::string(key.size() < KeyWidth ? KeyWidth - key.size() : 1, ' ')
       << text::EscapedForTranscript(value) << "\n";
}

void Transcript::State(const standin::SelectionSet& selection,
                       const standin::HighlightSet& highlight) {
  std::vector<std::string> selected;
  for (const standin::HostObject* element : selection.Elements()) {
    selected.push_back(standin::Describe(element));
  }
  Item("selection", Listed(selected, " "));
  Item("highlight", Listed(harness::HighlightLines(highlight), ", "));
  // Puts the finished step's result out before a later step can end the process.
  out_.flush();
}

// No findings means no heading either, so a title in the transcript has at least one line under
// it.
void Transcript::Findings(const std::string& title, const std::vector<std::string>& findings) {
  if (findings.empty()) {
    return;
  }
  out_ << "\n" << title << ": " << findings.size() << "\n";
  for (const std::string& finding : findings) {
    out_ << "  " << text::EscapedForTranscript(finding) << "\n";
  }
}

// `objects` is shown only when there are no differences; otherwise the count is of the
// differences, one line for each.
void Transcript::Balance(const std::vector<std::string>& differences, std::size_t objects) {
  out_ << "\n";
  if (differences.empty()) {
    out_ << "reference balance: clean, " << objects
         << " host objects as they were, none left over\n";
    return;
  }
  out_ << "reference balance: " << differences.size()
       << (differences.size() == 1 ? " object is not as it was\n"
                                   : " objects are not as they were\n");
  for (const std::string& difference : differences) {
    out_ << "  " << text::EscapedForTranscript(difference) << "\n";
  }
}

}  // namespace hostprog
