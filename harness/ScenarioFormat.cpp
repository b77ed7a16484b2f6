/*
 * Writes the scenario language: the help that describes it, and the text of models and events. The
 * help is put together from a fixed opening, the step table and the fault table, so a new row in
 * either shows up without a change here. ScenarioText writes the model first and then one StepText
 * line for each event. StepText picks its wording by the event's type, and takes fault keywords
 * from the same table as the help.
 */
#include <string>
#include <variant>

#include "harness/Overloaded.h"
#include "harness/ScenarioParser.h"
#include "harness/StepTable.h"

namespace scenario {
namespace {

const char* const ModelHelp =
    R"(A scenario file holds one item a line; '#' starts a comment, and a comment at
the end of a step shows in the transcript. The model comes first:
  element NAME...                declare elements; a name is letters, digits
                                 and _ . : / -, and "null" is no name
  associates NAME -> [ENTRY...]  what the associative-highlight service gives
                                 for NAME, in order, null for a null entry; an
                                 element without such a line has no associates
Then the steps, run in order; each selection change notifies every command
still live:
)";

// Counts the two leading spaces: "  query NAME" is 12 characters and gets 11 spaces of padding. A
// usage of up to 20 characters shares its line with the help, with at least one space between.
const std::size_t HelpColumn = 23;

// Each name brings its own leading space, so the result goes straight after a keyword and an empty
// list adds nothing.
std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += " " + QuotedIfNeeded(name);
  }
  return text;
}

// "  usage   help", the help's further lines under its first; a usage too
// long for its column stands on a line of its own.
std::string HelpLines(const char* usage, const char* help) {
  std::string line = std::string("  ") + usage;
  if (line.size() < HelpColumn) {
    line += std::string(HelpColumn - line.size(), ' ');
  } else {
    line += "\n" + std::string(HelpColumn, ' ');
  }
  for (const char* letter = help; *letter != '\0'; ++letter) {
    line += *letter;
    if (*letter == '\n') {
      // Indents after every newline, so a help text must not end in one, or the padding would
      // trail on a line of its own.
      line += std::string(HelpColumn, ' ');
    }
  }
  return line + "\n";
}

}  // namespace

std::string FormatHelp() {
  std::string help = ModelHelp;
  for (const StepRow& step : StepTable()) {
    help += HelpLines(step.usage, step.help);
  }
  help += "The faults:\n";
  for (const harness::FaultSyntax& fault : harness::FaultTable()) {
    help += HelpLines(fault.usage, fault.help);
  }
  return help;
}

std::string StepText(const harness::HostEvent& event) {
  namespace event_ = harness::event;
  // std::visit needs one return type from all the lambdas, which is why those with plain literals
  // wrap them in std::string.
  return std::visit(
      harness::Overloaded{
          [](const event_::Activate& step) { return "activate " + QuotedIfNeeded(step.command); },
          [](const event_::Deactivate&) { return std::string("deactivate"); },
          [](const event_::Select& step) { return "select" + Names(step.entries); },
          [](const event_::Add& step) { return "add " + step.entry; },
          [](const event_::Remove& step) { return "remove " + step.entry; },
          [](const event_::Clear&) { return std::string("clear"); },
          [](const event_::Notify& step) {
            // Indexed by the value of Notification, so the words must keep the order of its
            // enumerators. The arrays for Ending and IdentityCall below depend on their enums in
            // the same way.
            const char* const kinds[] = {"notify", "notify null", "notify forged", "notify foreign",
                                         "notify unpublished"};
            return std::string(kinds[static_cast<int>(step.kind)]);
          },
          [](const event_::Create& step) {
            return std::string(step.withoutEditor ? "create no-editor" : "create");
          },
          [](const event_::End& step) {
            const char* const keywords[] = {"end", "request-destruction", "delete"};
            std::string text = keywords[static_cast<int>(step.how)];
            // Command 3 with a full ending gives "end 3"; without a number the bare keyword means
            // the latest command still live.
            return step.command ? text + " " + std::to_string(*step.command) : text;
          },
          [](const event_::Identity& step) {
            const char* const calls[] = {"identity meta-object", "identity meta-name",
                                         "identity kind-of "};
            std::string text = calls[static_cast<int>(step.call)];
            return step.call == event_::IdentityCall::KindOf ? text + QuotedIfNeeded(step.className)
                                                             : text;
          },
          [](const event_::InjectFault& step) {
            std::string text = "fault " + harness::FaultName(step.fault);
            // Creation's 0, every creation, is written as no number.
            const bool numbered =
                harness::SyntaxOf(step.fault.kind).number != harness::FaultNumber::None &&
                step.fault.number != 0;
            // A null entry at position 2 for Pad.1 gives "fault null-entry Pad.1 2", while a
            // creation fault with number 0 gives just "fault creation".
            return numbered ? text + " " + std::to_string(step.fault.number) : text;
          },
          [](const event_::Heal& step) {
            // The number is not written here, so healing a null entry reads the same whatever its
            // position was.
            return step.fault ? "heal " + harness::FaultName(*step.fault) : std::string("heal");
          },
      },
      event);
}

std::string ScenarioText(const Model& model, const std::vector<harness::HostEvent>& events) {
  std::string text;
  if (!model.elements.empty()) {
    text += "element" + Names(model.elements) + "\n";
  }
  // Goes by the declared elements, not by the map, so the lines follow declaration order and
  // associates of an undeclared element are not written.
  for (const std::string& element : model.elements) {
    auto associates = model.associates.find(element);
    // An element listed with no entries still gets its line, ending in "->"; one missing from the
    // map gets none.
    if (associates != model.associates.end()) {
      text += "associates " + element + " ->" + Names(associates->second) + "\n";
    }
  }
  text += "\n";
  for (const harness::HostEvent& event : events) {
    text += StepText(event) + "\n";
  }
  return text;
}

}  // namespace scenario
