/*
 * Holds the scenario format's help as one block of text. The parser does not read its keywords
 * from here: they stand in its own tables, so a step, fault or default changed there has to be
 * changed in this text as well.
 */
#include "hostprog/ScenarioParser.h"

namespace scenario {

// The view refers to a string literal, which lasts as long as the program, so callers may keep it
// without copying.
std::string_view FormatHelp() {
  // A raw literal: line breaks, blanks and quotes come out just as they stand, and the columns are
  // lined up by hand. A closing parenthesis directly followed by a double quote would end the text
  // early. The defaults named here, such as the latest live command for "end" and the place after
  // the last associate for "null-entry", are worked out by the parser while it reads the step.
  return R"(A scenario file holds one item a line; '#' starts a comment, and a comment at
the end of a step shows in the transcript. The model comes first:
  element NAME...                declare elements; a name is letters, digits
                                 and _ . : / -, and "null" is no name
  associates NAME -> [NAME...]   what the associative-highlight service gives
                                 for NAME, in order; an element without such
                                 a line has no associates
Then the steps, run in order; each selection change notifies every command
still live:
  activate NAME        make the command NAME active: "Select" or another; a
                       name with blanks or quotes goes in quotes: "Select "
  deactivate           leave no command active
  select ENTRY...      replace the selection; an ENTRY is an element or null
  add ENTRY            add an entry to the selection
  remove ENTRY         take every occurrence of an entry out of the selection
  clear                empty the selection
  notify               tell of a selection change without making one
  create [no-editor]   create a cross-highlight command through its factory
                       entry, optionally while there is no current editor;
                       the commands made are numbered from 1
  end [N]              end command N, by default the latest still live, as
                       the host does; those still live after the last step
                       are ended then
  fault FAULT          inject FAULT from the next step on, until healed
  heal [FAULT]         end FAULT, or every fault
The faults:
  allocation           the command's allocation gives null
  subscription         the event service refuses subscriptions
  creation [N]         component creation fails: every one, or the N-th of
                       each step
  query NAME           the query for NAME fails
  no-set NAME          the query for NAME succeeds but gives no set
  null-entry NAME [AT] the answer for NAME holds a null entry at position AT,
                       from 1; by default after the last associate
  no-path NAME         NAME has no path element
  no-editor            there is no current editor
  no-selector          the editor has no command selector
  no-selection-set     the editor has no selection set, for commands made then
  no-highlight-set     the editor has no highlight set, for commands made then
)";
}

}  // namespace scenario
