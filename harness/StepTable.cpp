#include "harness/StepTable.h"

#include <string>
#include <utility>

namespace scenario {
namespace {

namespace event = harness::event;
using harness::HostEvent;

HostEvent ReadActivate(StepLine& line) {
  line.OneArgument("one command name");
  line.CommandNamed(line[0].text);
  return event::Activate{line[0].text};
}

HostEvent ReadDeactivate(StepLine& line) {
  line.NoArguments();
  return event::Deactivate{};
}

HostEvent ReadSelect(StepLine& line) {
  if (line.Empty()) {
    StepLine::Fail(line.EndColumn(),
                   "\"select\" takes one element or more; \"clear\" empties the selection");
  }
  event::Select select;
  select.entries.reserve(line.Size());
  for (const Token& argument : line) {
    select.entries.push_back(line.Selectable(argument));
  }
  return select;
}

HostEvent ReadAdd(StepLine& line) {
  line.OneArgument("one element");
  return event::Add{line.Selectable(line[0])};
}

HostEvent ReadRemove(StepLine& line) {
  line.OneArgument("one element");
  return event::Remove{line.Selectable(line[0])};
}

HostEvent ReadClear(StepLine& line) {
  line.NoArguments();
  return event::Clear{};
}

struct NotificationSyntax {
  const char* keyword;
  event::Notification kind;
};

const NotificationSyntax Notifications[] = {
    {"null", event::Notification::Null},
    {"forged", event::Notification::Forged},
    {"foreign", event::Notification::Foreign},
    {"unpublished", event::Notification::Unpublished},
};

HostEvent ReadNotify(StepLine& line) {
  if (line.Empty()) {
    return event::Notify{};
  }
  const Token& kind = line[0];
  for (const NotificationSyntax& syntax : Notifications) {
    if (!kind.quoted && kind.text == syntax.keyword) {
      if (line.Size() > 1) {
        StepLine::Fail(line[1].column,
                       "nothing may follow \"notify " + std::string(syntax.keyword) + "\"");
      }
      return event::Notify{syntax.kind};
    }
  }
  StepLine::Fail(kind.column,
                 "only \"null\", \"forged\", \"foreign\" or \"unpublished\" may follow \"notify\"");
}

HostEvent ReadCreate(StepLine& line) {
  event::Create create;
  if (!line.Empty()) {
    if (line[0].quoted || line[0].text != "no-editor") {
      StepLine::Fail(line[0].column, "only \"no-editor\" may follow \"create\"");
    }
    if (line.Size() > 1) {
      StepLine::Fail(line[1].column, "nothing may follow \"create no-editor\"");
    }
    create.withoutEditor = true;
  }
  return create;
}

template <event::Ending How>
HostEvent ReadEnd(StepLine& line) {
  if (line.Size() > 1) {
    StepLine::Fail(line[1].column,
                   Quoted(line.Keyword().text) + " takes at most one command number");
  }
  event::End end;
  end.how = How;
  if (!line.Empty()) {
    end.command = StepLine::Number(line[0], "command number");
  }
  return end;
}

HostEvent ReadIdentity(StepLine& line) {
  const char* const expected =
      "\"identity\" takes \"meta-object\", \"meta-name\" or \"kind-of\" and a class name";
  if (line.Empty()) {
    StepLine::Fail(line.EndColumn(), expected);
  }
  const Token& call = line[0];
  event::Identity identity;
  std::size_t most = 1;
  if (!call.quoted && call.text == "meta-object") {
    identity.call = event::IdentityCall::MetaObject;
  } else if (!call.quoted && call.text == "meta-name") {
    identity.call = event::IdentityCall::MetaName;
  } else if (!call.quoted && call.text == "kind-of") {
    identity.call = event::IdentityCall::KindOf;
    if (line.Size() < 2) {
      StepLine::Fail(line.EndColumn(), "\"identity kind-of\" takes the class name to ask about");
    }
    identity.className = line[1].text;
    most = 2;
  } else {
    StepLine::Fail(call.column, expected);
  }
  if (line.Size() > most) {
    StepLine::Fail(line[most].column, "unexpected " + Quoted(line[most].text) +
                                          " after \"identity " + call.text + "\"");
  }
  return identity;
}

HostEvent ReadFault(StepLine& line) {
  if (line.Empty()) {
    StepLine::Fail(line.EndColumn(), "\"fault\" takes a fault (qelhost --help lists them)");
  }
  return event::InjectFault{line.NamedFault("fault", true)};
}

HostEvent ReadHeal(StepLine& line) {
  if (line.Empty()) {
    return event::Heal{};
  }
  return event::Heal{line.NamedFault("heal", false)};
}

// The rows of the first table: drawn by its one roll and decoded by the
// fuzzer's first codes.
const StepDraw FirstRoll{};

}  // namespace

const std::vector<StepRow>& StepTable() {
  static const std::vector<StepRow> table = {
      {"activate", "activate NAME",
       "make the command NAME active: \"Select\" or another; a\nname with blanks or quotes goes "
       "in quotes: \"Select \"",
       ReadActivate, FirstRoll},
      {"deactivate", "deactivate", "leave no command active", ReadDeactivate, FirstRoll},
      {"select", "select ENTRY...", "replace the selection; an ENTRY is an element or null",
       ReadSelect, FirstRoll},
      {"add", "add ENTRY", "add an entry to the selection", ReadAdd, FirstRoll},
      {"remove", "remove ENTRY", "take every occurrence of an entry out of the selection",
       ReadRemove, FirstRoll},
      {"clear", "clear", "empty the selection", ReadClear, FirstRoll},
      {"notify", "notify [KIND]",
       "tell of a selection change without making one; or a\nnull notification (null), one of "
       "another class whose\nkind test says it is a change (forged) or is not\n(foreign), or a "
       "change notification from no publisher\n(unpublished)",
       ReadNotify, FirstRoll},
      {"create", "create [no-editor]",
       "create a cross-highlight command through its factory\nentry, optionally while there is "
       "no current editor;\nthe commands made are numbered from 1",
       ReadCreate, FirstRoll},
      {"end", "end [N]",
       "end command N, by default the latest still live, as\nthe host does; those still live "
       "after the last step\nare ended then",
       ReadEnd<event::Ending::Full>, FirstRoll},
      {"request-destruction", "request-destruction [N]",
       "only request the delayed destruction of command N: it\nstays live until it is ended or "
       "deleted",
       ReadEnd<event::Ending::RequestOnly>, FirstRoll},
      {"delete", "delete [N]", "only delete command N", ReadEnd<event::Ending::DeleteOnly>,
       FirstRoll},
      {"identity", "identity CALL",
       "a class-identity call on the latest command still\nlive: meta-object, meta-name or "
       "kind-of CLASS",
       ReadIdentity, FirstRoll},
      {"fault", "fault FAULT", "inject FAULT from the next step on, until healed", ReadFault,
       FirstRoll},
      {"heal", "heal [FAULT]", "end FAULT, or every fault", ReadHeal, FirstRoll},
  };
  return table;
}

const StepRow* StepRowOf(const std::string& keyword) {
  for (const StepRow& row : StepTable()) {
    if (keyword == row.keyword) {
      return &row;
    }
  }
  return nullptr;
}

}  // namespace scenario
