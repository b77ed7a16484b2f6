/*
 * Writes host events and models as the text of a scenario file, and the help that explains that
 * format. StepText turns one event into one step, and ScenarioText puts a model's lines before the
 * steps of a list of events. The help joins a fixed text with one entry for each row of the fault
 * table. The functions keep no state, and what they write depends on their arguments and that
 * table alone.
 */
#include <type_traits>

#include "harness/ScenarioParser.h"

namespace scenario {
namespace {

// Ends with the heading of the faults and a line break, so that FormatHelp can append its entries
// directly. The step keywords stand here and again in StepText: a change to one needs the same
// change in the other.
const char* const StepsHelp =
    R"(A scenario file holds one item a line; '#' starts a comment, and a comment at
the end of a step shows in the transcript. The model comes first:
  element NAME...                declare elements; a name is letters, digits
                                 and _ . : / -, and "null" is no name
  associates NAME -> [ENTRY...]  what the associative-highlight service gives
                                 for NAME, in order, null for a null entry; an
                                 element without such a line has no associates
Then the steps, run in order; each selection change notifies every command
still live:
  activate NAME        make the command NAME active: "Select" or another; a
                       name with blanks or quotes goes in quotes: "Select "
  deactivate           leave no command active
  select ENTRY...      replace the selection; an ENTRY is an element or null
  add ENTRY            add an entry to the selection
  remove ENTRY         take every occurrence of an entry out of the selection
  clear                empty the selection
  notify [KIND]        tell of a selection change without making one; or a
                       null notification (null), one of another class whose
                       kind test says it is a change (forged) or is not
                       (foreign), or a change notification from no publisher
                       (unpublished)
  create [no-editor]   create a cross-highlight command through its factory
                       entry, optionally while there is no current editor;
                       the commands made are numbered from 1
  end [N]              end command N, by default the latest still live, as
                       the host does; those still live after the last step
                       are ended then
  request-destruction [N]
                       only request the delayed destruction of command N: it
                       stays live until it is ended or deleted
  delete [N]           only delete command N
  identity CALL        a class-identity call on the latest command still
                       live: meta-object, meta-name or kind-of CLASS
  fault FAULT          inject FAULT from the next step on, until healed
  heal [FAULT]         end FAULT, or every fault
The faults:
)";

// The column, counted from 0, where the explanations in the text above start; the fault entries
// are padded to line up with it.
const std::size_t HelpColumn = 23;

// Puts a blank before each name, so the result can follow a keyword directly and an empty list
// adds nothing: no entries after "select" leave just "select".
std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    text += " " + QuotedIfNeeded(name);
  }
  return text;
}

}  // namespace

// A new row in the fault table shows up in the help without a change here.
std::string FormatHelp() {
  std::string help = StepsHelp;
  for (const harness::FaultSyntax& fault : harness::FaultTable()) {
    std::string line = std::string("  ") + fault.usage;
    // Pads the usage to the help column but leaves at least one blank. A line of 10 characters
    // gets 13 blanks; one of 30 gets 1, where the unsigned subtraction 23 - 30 would wrap to a
    // huge count.
    line += std::string(line.size() < HelpColumn - 1 ? HelpColumn - line.size() : 1, ' ');
    // Copied letter by letter so that each line break inside the help is followed by 23 blanks,
    // which keeps the continuation lines in the same column.
    for (const char* letter = fault.help; *letter != '\0'; ++letter) {
      line += *letter;
      if (*letter == '\n') {
        line += std::string(HelpColumn, ' ');
      }
    }
    help += line + "\n";
  }
  return help;
}

// The branch is chosen at compile time by the event's type. The text carries no line end;
// ScenarioText adds it.
std::string StepText(const harness::HostEvent& event) {
  namespace event_ = harness::event;
  return std::visit(
      [](const auto& step) -> std::string {
        using Kind = std::decay_t<decltype(step)>;
        if constexpr (std::is_same_v<Kind, event_::Activate>) {
          return "activate " + QuotedIfNeeded(step.command);
        } else if constexpr (std::is_same_v<Kind, event_::Deactivate>) {
          return "deactivate";
        } else if constexpr (std::is_same_v<Kind, event_::Select>) {
          return "select" + Names(step.entries);
        } else if constexpr (std::is_same_v<Kind, event_::Add>) {
          return "add " + step.entry;
        } else if constexpr (std::is_same_v<Kind, event_::Remove>) {
          return "remove " + step.entry;
        } else if constexpr (std::is_same_v<Kind, event_::Clear>) {
          return "clear";
        } else if constexpr (std::is_same_v<Kind, event_::Notify>) {
          // Indexed by the enumerator's value, so the order must match event::Notification, and a
          // new kind needs its text here, or the index runs past the end. The same holds for the
          // two arrays below, with Ending and IdentityCall.
          const char* const kinds[] = {"notify", "notify null", "notify forged", "notify foreign",
                                       "notify unpublished"};
          return kinds[static_cast<int>(step.kind)];
        } else if constexpr (std::is_same_v<Kind, event_::Create>) {
          return step.withoutEditor ? "create no-editor" : "create";
        } else if constexpr (std::is_same_v<Kind, event_::End>) {
          const char* const keywords[] = {"end", "request-destruction", "delete"};
          std::string text = keywords[static_cast<int>(step.how)];
          // Without a number the step means the latest command still live, so none is written;
          // number 3 with Ending::Full gives "end 3".
          return step.command ? text + " " + std::to_string(*step.command) : text;
        } else if constexpr (std::is_same_v<Kind, event_::Identity>) {
          // The last text ends in a blank because the class name follows it.
          const char* const calls[] = {"identity meta-object", "identity meta-name",
                                       "identity kind-of "};
          std::string text = calls[static_cast<int>(step.call)];
          return step.call == event_::IdentityCall::KindOf ? text + QuotedIfNeeded(step.className)
                                                           : text;
        } else if constexpr (std::is_same_v<Kind, event_::InjectFault>) {
          std::string text = "fault " + harness::FaultName(step.fault);
          // Creation's 0, every creation, is written as no number.
          const bool numbered =
              harness::SyntaxOf(step.fault.kind).number != harness::FaultNumber::None &&
              step.fault.number != 0;
          // A null entry at position 2 for Pad.1 gives "fault null-entry Pad.1 2".
          return numbered ? text + " " + std::to_string(step.fault.number) : text;
        } else {
          // Heal is what remains after the other types. The fault is named by keyword and element;
          // its number is not written.
          return step.fault ? "heal " + harness::FaultName(*step.fault) : std::string("heal");
        }
      },
      event);
}

std::string ScenarioText(const Model& model, const std::vector<harness::HostEvent>& events) {
  std::string text;
  // Without elements the line is left out, as the keyword would stand there with no name after it.
  if (!model.elements.empty()) {
    text += "element" + Names(model.elements) + "\n";
  }
  // Follows the declared order rather than the map's, and so skips associates listed under a name
  // that is not declared. An element missing from the map gets no line, while one with an empty
  // list gets "associates NAME ->".
  for (const std::string& element : model.elements) {
    auto associates = model.associates.find(element);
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
