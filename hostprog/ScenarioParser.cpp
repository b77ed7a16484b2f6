/*
 * Turns scenario text into a model and a list of checked steps, or into one diagnostic.
 * ParseScenario cuts the text into lines, Tokenize cuts a line into words and quoted names, and
 * Parser::Line checks them and adds to the scenario. The parser remembers declared elements, live
 * commands and active faults, so lines must reach it in file order and a line can refer only to
 * what came before it. The first Failure thrown anywhere below ends the parse. The keyword tables
 * serve both the parsing and the keyword lists handed out at the end.
 */
#include "hostprog/ScenarioParser.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "hostprog/Limits.h"
#include "hostprog/TextEscape.h"

namespace scenario {
namespace {

// `text` is without the quotes and with escapes resolved; `column` is where the token begins, at
// the opening quote if it has one. `quoted` is kept because a quoted word is not taken as a
// keyword, a fault, "->", a number or a null entry.
struct Token {
  std::string text;
  int column;
  bool quoted;
};

// Thrown inside the parser only, and turned into the one diagnostic.
struct Failure {
  // Counted from 1, in characters. The line number is added where the failure is caught.
  int column;
  std::string message;
};

// For messages. The form that can be read back as a token is QuotedIfNeeded's.
std::string Quoted(const std::string& text) { return "\"" + text::EscapedForMessage(text) + "\""; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A tab counts as a blank instead. The comparison is made unsigned, since where char is signed the
// bytes of a UTF-8 sequence are negative and would pass for control characters.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

std::string ControlMessage(char c) {
  const char* digits = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  // The two hexadecimal digits are the byte's halves: for byte 27, 27 >> 4 is 1 and 27 & 15 is 11,
  // giving "0x1b".
  return std::string("unexpected control character 0x") + digits[byte >> 4] + digits[byte & 0xf];
}

// Characters, not bytes: a UTF-8 sequence is one column, and so is each
// byte that is not part of one.
int ColumnOf(std::string_view line, std::size_t at) {
  // Moves on by at least one byte, so the loop ends on malformed text too. With a two-byte
  // character first in the line, offset 2 is column 2.
  int column = 1;
  for (std::size_t index = 0; index < at && index < line.size(); ++column) {
    index += std::max<std::size_t>(1, text::SequenceLength(line, index));
  }
  return column;
}

// A '#' needs no blank before it: "clear#x" is the word "clear" and the comment "x".
bool EndsToken(char c) { return IsBlank(c) || c == '#'; }

// A place in a line, as a byte offset and the column of that byte.
struct Cursor {
  // A reference, so the line must outlive the cursor.
  const std::string& line;
  std::size_t at = 0;
  int column = 1;

  bool AtEnd() const { return at >= line.size(); }
  // Callers test AtEnd first.
  char Byte() const { return line[at]; }
  // Past one character, adding it to `text` when given.
  void Advance(std::string* text = nullptr) {
    // Takes a whole UTF-8 sequence at once, which keeps `at` on a character's first byte and
    // raises `column` by one for it.
    const std::size_t length = std::max<std::size_t>(1, text::SequenceLength(line, at));
    if (text != nullptr) {
      text->append(line, at, length);
    }
    at += length;
    ++column;
  }
};

// A "quoted name" from its opening quote, with \" and \\; the cursor ends past it.
Token QuotedToken(Cursor& cursor) {
  // Kept so that a missing closing quote is reported where the name opens, not at the end of the
  // line.
  const int column = cursor.column;
  std::string text;
  for (cursor.Advance(); !cursor.AtEnd() && cursor.Byte() != '"';) {
    if (IsControl(cursor.Byte())) {
      throw Failure{cursor.column, ControlMessage(cursor.Byte())};
    }
    if (cursor.Byte() == '\\') {
      // A backslash as the line's last byte has nothing to escape; leaving the loop here ends in
      // the missing-quote failure below.
      if (cursor.at + 1 == cursor.line.size()) {
        break;
      }
      const char escaped = cursor.line[cursor.at + 1];
      if (escaped != '"' && escaped != '\\') {
        throw Failure{cursor.column,
                      R"(unknown escape in a quoted name: only \" and \\ are known)"};
      }
      // Skips the backslash without keeping it; the Advance after it adds the escaped character.
      // So "a\"b" gives a"b, and the escaped quote is not seen by the loop's end test.
      cursor.Advance();
    }
    cursor.Advance(&text);
  }
  if (cursor.AtEnd() || cursor.Byte() != '"') {
    throw Failure{column, "quoted name without its closing quote"};
  }
  cursor.Advance();
  // Keeps two tokens from touching, as in "a"b. Tokenize's count of runs relies on this as well.
  if (!cursor.AtEnd() && !EndsToken(cursor.Byte())) {
    throw Failure{cursor.column, "expected a blank after the quoted name"};
  }
  return {text, column, true};
}

// A word, up to a blank or a comment; the cursor ends past it.
Token WordToken(Cursor& cursor) {
  // Tokenize calls this at a byte that is no blank, '#' or quote, so the word holds at least one
  // character.
  const int column = cursor.column;
  std::string text;
  while (!cursor.AtEnd() && !EndsToken(cursor.Byte())) {
    if (cursor.Byte() == '"') {
      throw Failure{cursor.column, "unexpected quote inside a word"};
    }
    if (IsControl(cursor.Byte())) {
      throw Failure{cursor.column, ControlMessage(cursor.Byte())};
    }
    cursor.Advance(&text);
  }
  return {text, column, false};
}

// Words and quoted names, then a '#' comment to the end of the line.
std::vector<Token> Tokenize(const std::string& line, std::string& comment) {
  // At most one token for each run of non-blanks: reserved, so that a long
  // line's tokens take no more than their own size, never twice it.
  std::size_t runs = 0;
  // A quoted name with blanks inside spans several runs, so this may count too many but not too
  // few: activate "a b" has three runs and two tokens.
  for (std::size_t at = 0; at < line.size(); ++at) {
    if (!IsBlank(line[at]) && (at == 0 || IsBlank(line[at - 1]))) {
      ++runs;
    }
  }
  std::vector<Token> tokens;
  tokens.reserve(runs);
  Cursor cursor{line};
  while (!cursor.AtEnd()) {
    if (IsBlank(cursor.Byte())) {
      cursor.Advance();
    } else if (cursor.Byte() == '#') {
      // The comment is trimmed at both ends: "clear # done  " gives "done". With nothing but
      // blanks after the '#', `start` is npos and the comment is empty.
      const std::size_t start = line.find_first_not_of(" \t", cursor.at + 1);
      const std::size_t end = line.find_last_not_of(" \t");
      comment = start == std::string::npos ? std::string() : line.substr(start, end - start + 1);
      break;
    } else if (cursor.Byte() == '"') {
      tokens.push_back(QuotedToken(cursor));
    } else {
      tokens.push_back(WordToken(cursor));
    }
  }
  return tokens;
}

// Plain ranges rather than isalpha, whose answer depends on the locale and which must not be given
// a negative char.
bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// These four signs may not come first, and '>' is no name character at all, so "->" cannot be an
// element's name.
bool IsNamePart(char c) { return IsNameStart(c) || c == '.' || c == ':' || c == '/' || c == '-'; }

// The editor's own objects carry these labels in the journal.
bool IsReserved(const std::string& name) {
  return name == "editor" || name == "selection" || name == "highlight" || name == "selector";
}

// Used for LineKeywords; Parser::Line compares with the same two words itself, so a new model
// keyword goes in both places.
const char* const ModelKeywords[] = {"element", "associates"};

struct StepSyntax {
  const char* keyword;
  StepKind kind;
};

// LineKeywords gives the steps in this order. A new kind needs a row here and a case in
// Parser::Line.
const StepSyntax StepSyntaxes[] = {
    {"activate", StepKind::Activate}, {"deactivate", StepKind::Deactivate},
    {"select", StepKind::Select},     {"add", StepKind::Add},
    {"remove", StepKind::Remove},     {"clear", StepKind::Clear},
    {"notify", StepKind::Notify},     {"create", StepKind::Create},
    {"end", StepKind::End},           {"fault", StepKind::Fault},
    {"heal", StepKind::Heal},
};

struct FaultSyntax {
  const char* keyword;
  FaultKind kind;
  // The keyword is followed by a declared element, which then becomes part of the fault's
  // identity.
  bool takesElement;
  // Creation takes an optional creation number, NullEntry an optional position.
  bool takesNumber;
};

// One row for each FaultKind. FaultKeywords follows this order.
const FaultSyntax Faults[] = {
    {"allocation", FaultKind::Allocation, false, false},
    {"subscription", FaultKind::Subscription, false, false},
    {"creation", FaultKind::Creation, false, true},
    {"query", FaultKind::Query, true, false},
    {"no-set", FaultKind::NoSet, true, false},
    {"null-entry", FaultKind::NullEntry, true, true},
    {"no-path", FaultKind::NoPath, true, false},
    {"no-editor", FaultKind::NoEditor, false, false},
    {"no-selector", FaultKind::NoSelector, false, false},
    {"no-selection-set", FaultKind::NoSelectionSet, false, false},
    {"no-highlight-set", FaultKind::NoHighlightSet, false, false},
};

const FaultSyntax& SyntaxOf(FaultKind kind) {
  for (const FaultSyntax& syntax : Faults) {
    if (syntax.kind == kind) {
      return syntax;
    }
  }
  // Reached only for a kind without a row; the function returns a reference and needs something to
  // refer to.
  return Faults[0];
}

// Leaves the number out, just as the key of active_ does: "creation 2" is named "creation", and a
// fault of one element reads like "query a".
std::string FaultName(const Fault& fault) {
  std::string name = FaultKeyword(fault.kind);
  if (!fault.element.empty()) {
    name += " " + fault.element;
  }
  return name;
}

std::string JoinNumbers(const std::vector<int>& numbers) {
  std::string joined;
  for (std::size_t index = 0; index < numbers.size(); ++index) {
    if (index > 0) {
      // The last number is joined with "and": 1, 3, 4 become "1, 3 and 4", and 1, 3 become "1 and
      // 3".
      joined += index + 1 == numbers.size() ? " and " : ", ";
    }
    joined += std::to_string(numbers[index]);
  }
  return joined;
}

// Checks lines one after another and fills the scenario it was given, which must outlive it. A
// line that throws may already have changed some of the state, so no further line may follow it.
class Parser {
 public:
  explicit Parser(Scenario& scenario) : scenario_(scenario) {}

  // `tokens` must not be empty. `endColumn` is the column just past the line's last character,
  // where a missing argument is reported.
  void Line(const std::vector<Token>& tokens, const std::string& comment, int line, int endColumn) {
    line_ = line;
    endColumn_ = endColumn;
    const Token& keyword = tokens.front();
    const std::vector<Token> arguments(tokens.begin() + 1, tokens.end());
    if (keyword.quoted) {
      throw Failure{keyword.column,
                    "a line starts with a step or a model keyword, not a quoted name"};
    }
    const std::string& word = keyword.text;
    if (word == "element" || word == "associates") {
      // Steps are checked against the model as they are read; for instance, a null entry's
      // position is worked out from the number of associates. Changing the model afterwards would
      // make those results wrong.
      if (firstStepLine_ != 0) {
        throw Failure{keyword.column, "the model comes first: " + Quoted(word) +
                                          " after the first step, at line " +
                                          std::to_string(firstStepLine_)};
      }
      if (word == "element") {
        Elements(arguments);
      } else {
        Associates(keyword, arguments);
      }
      return;
    }
    const StepSyntax* syntax = nullptr;
    for (const StepSyntax& candidate : StepSyntaxes) {
      if (word == candidate.keyword) {
        syntax = &candidate;
      }
    }
    if (syntax == nullptr) {
      throw Failure{keyword.column,
                    "unknown step " + Quoted(word) + " (qelhost --help lists them)"};
    }
    // Lines count from 1, so 0 can mean that no step has come yet.
    if (firstStepLine_ == 0) {
      firstStepLine_ = line;
    }
    Step step;
    step.kind = syntax->kind;
    step.where = {line, keyword.column};
    switch (step.kind) {
      case StepKind::Activate:
        Activate(keyword, arguments, step);
        break;
      case StepKind::Deactivate:
      case StepKind::Clear:
      case StepKind::Notify:
        NoArguments(keyword, arguments);
        break;
      case StepKind::Select:
        if (arguments.empty()) {
          throw Failure{endColumn_,
                        "\"select\" takes one element or more; \"clear\" empties the selection"};
        }
        step.elements.reserve(arguments.size());
        for (const Token& argument : arguments) {
          step.elements.push_back(Selectable(argument));
        }
        break;
      case StepKind::Add:
      case StepKind::Remove:
        OneArgument(keyword, arguments, "one element");
        step.elements.push_back(Selectable(arguments.front()));
        break;
      case StepKind::Create:
        Create(arguments, step);
        break;
      case StepKind::End:
        End(arguments, step);
        break;
      case StepKind::Fault:
        SetFault(arguments, step);
        break;
      case StepKind::Heal:
        Heal(arguments, step);
        break;
    }
    // Built from the tokens, not copied from the line, so that spacing does not show: "select   a
    // b" becomes "select a b".
    step.text = Text(tokens);
    step.comment = comment;
    // Comes last, so a step whose arguments are refused is not added.
    scenario_.steps.push_back(std::move(step));
  }

 private:
  void Elements(const std::vector<Token>& names) {
    if (names.empty()) {
      throw Failure{endColumn_, "\"element\" takes one name or more"};
    }
    // Names are checked and declared one by one, so a name repeated within the same line is
    // refused as well.
    for (const Token& name : names) {
      CheckNewName(name);
      // Tested before adding: a model may have exactly the limit, and the message points at the
      // first name beyond it.
      if (scenario_.model.elements.size() == limits::Elements) {
        throw Failure{name.column, "more than " + std::to_string(limits::Elements) +
                                       " elements: that is as many as a model takes"};
      }
      declaredAt_[name.text] = line_;
      scenario_.model.elements.push_back(name.text);
    }
  }

  // Goes from the special names to the form and then to duplicates, so that "null" or "editor"
  // gets its own message although its form would be valid. Quotes do not get round the first two
  // checks.
  void CheckNewName(const Token& name) {
    if (name.text == NullName) {
      throw Failure{name.column, "\"null\" stands for a null entry and cannot name an element"};
    }
    if (IsReserved(name.text)) {
      throw Failure{name.column, Quoted(name.text) +
                                     " names one of the editor's own objects and cannot name an "
                                     "element"};
    }
    // The test for an empty name must come first, since front() needs a character; a quoted ""
    // arrives here empty.
    const bool valid = !name.text.empty() && IsNameStart(name.text.front()) &&
                       std::all_of(name.text.begin(), name.text.end(), IsNamePart);
    if (name.quoted || !valid) {
      throw Failure{name.column,
                    "invalid element name " + Quoted(name.text) +
                        ": use letters, digits and _ . : / -, starting with a letter, digit or _"};
    }
    auto found = declaredAt_.find(name.text);
    if (found != declaredAt_.end()) {
      throw Failure{name.column, "element " + Quoted(name.text) + " is already declared at line " +
                                     std::to_string(found->second)};
    }
  }

  // Expects NAME, "->" and then any number of associates. None at all is accepted and gives an
  // empty list, and an associate may be repeated. All names must have been declared on earlier
  // lines.
  void Associates(const Token& keyword, const std::vector<Token>& arguments) {
    if (arguments.empty()) {
      throw Failure{endColumn_, "\"associates\" takes an element, \"->\" and its associates"};
    }
    const std::string& of = Declared(arguments[0]);
    if (arguments.size() < 2 || arguments[1].quoted || arguments[1].text != "->") {
      // A missing arrow is reported at the end of the line, a wrong word in its place at that
      // word.
      const int column = arguments.size() < 2 ? endColumn_ : arguments[1].column;
      throw Failure{column, "expected \"->\" after " + Quoted(of)};
    }
    auto given = associatesAt_.find(of);
    if (given != associatesAt_.end()) {
      throw Failure{keyword.column, "the associates of " + Quoted(of) +
                                        " are already given at line " +
                                        std::to_string(given->second)};
    }
    std::vector<std::string> associates;
    for (std::size_t index = 2; index < arguments.size(); ++index) {
      associates.push_back(Declared(arguments[index]));
    }
    associatesAt_[of] = line_;
    scenario_.model.associates[of] = std::move(associates);
  }

  // Returns the token's own text by reference, so the result is good only as long as the token.
  const std::string& Declared(const Token& name) const {
    if (declaredAt_.count(name.text) == 0) {
      throw Failure{name.column, "unknown element " + Quoted(name.text)};
    }
    return name.text;
  }

  // An element, or a null entry.
  std::string Selectable(const Token& name) const {
    // A quoted "null" goes to Declared and fails there, because no element can have that name.
    return !name.quoted && name.text == NullName ? name.text : Declared(name);
  }

  void NoArguments(const Token& keyword, const std::vector<Token>& arguments) const {
    if (!arguments.empty()) {
      throw Failure{arguments.front().column, Quoted(keyword.text) + " takes no arguments"};
    }
  }

  void OneArgument(const Token& keyword, const std::vector<Token>& arguments,
                   const char* what) const {
    // Callers use arguments.front() straight after this returns, which relies on exactly one
    // argument being there. Too many are reported at the second.
    if (arguments.size() != 1) {
      throw Failure{arguments.empty() ? endColumn_ : arguments[1].column,
                    Quoted(keyword.text) + " takes " + what};
    }
  }

  void Activate(const Token& keyword, const std::vector<Token>& arguments, Step& step) {
    OneArgument(keyword, arguments, "one command name");
    step.commandName = arguments.front().text;
    std::vector<std::string>& names = scenario_.commandNames;
    // Records a name at its first use only; the name itself may be anything, even empty or with
    // blanks when quoted.
    if (std::find(names.begin(), names.end(), step.commandName) == names.end()) {
      names.push_back(step.commandName);
    }
  }

  // Decides the command's number already while parsing, so that later "end" lines can be checked.
  void Create(const std::vector<Token>& arguments, Step& step) {
    if (!arguments.empty()) {
      if (arguments.front().quoted || arguments.front().text != "no-editor") {
        throw Failure{arguments.front().column, "only \"no-editor\" may follow \"create\""};
      }
      if (arguments.size() > 1) {
        throw Failure{arguments[1].column, "nothing may follow \"create no-editor\""};
      }
      step.withoutEditor = true;
    }
    if (IsActive(FaultKind::Allocation, "")) {
      // A failed allocation uses up no number and leaves nothing to end. For "create", "fault
      // allocation", "create", "heal", "create" the commands are 1, 0 and 2. The other faults do
      // not change the numbering.
      step.command = 0;
    } else if (made_ == limits::Commands) {
      throw Failure{step.where.column, "more than " + std::to_string(limits::Commands) +
                                           " commands made: that is as many as a scenario takes"};
    } else {
      step.command = ++made_;
      live_.push_back(step.command);
    }
  }

  void End(const std::vector<Token>& arguments, Step& step) {
    if (arguments.size() > 1) {
      throw Failure{arguments[1].column, "\"end\" takes at most one command number"};
    }
    if (arguments.empty()) {
      if (live_.empty()) {
        throw Failure{step.where.column, "no cross-highlight command is live to end"};
      }
      // Numbers are added in rising order and removal keeps that order, so the last is the latest
      // made. After making 1, 2 and 3, "end 2" followed by two plain "end" lines ends 3 and then
      // 1.
      step.command = live_.back();
    } else {
      step.command = Number(arguments.front(), "command number");
      auto found = std::find(live_.begin(), live_.end(), step.command);
      if (found == live_.end()) {
        std::vector<int> sorted = live_;
        std::sort(sorted.begin(), sorted.end());
        throw Failure{arguments.front().column,
                      "command " + std::to_string(step.command) + " is not live; " +
                          (sorted.empty() ? std::string("none is")
                                          : (sorted.size() == 1 ? "live is " : "live are ") +
                                                JoinNumbers(sorted))};
      }
    }
    // Both branches above have made sure the number is in live_, so the search cannot come back
    // empty-handed.
    live_.erase(std::find(live_.begin(), live_.end(), step.command));
  }

  // Leading zeros are fine; the range is stated when the number is outside it.
  static int Number(const Token& token, const char* what) {
    const std::string& text = token.text;
    long long value = 0;
    for (char c : text) {
      if (c < '0' || c > '9') {
        value = 0;
        break;
      }
      // Held at one above the limit, so that a number with any count of digits stays out of range
      // without overflowing. A character that is no digit sets 0 instead, which the same range
      // test refuses, as it does an empty text.
      value = std::min<long long>(value * 10 + (c - '0'), limits::Commands + 1LL);
    }
    if (token.quoted || value < 1 || value > limits::Commands) {
      throw Failure{token.column, Quoted(text) + " is not a " + what + " (1 to " +
                                      std::to_string(limits::Commands) + ")"};
    }
    return static_cast<int>(value);
  }

  // The fault a "fault" or "heal" step names; heal names no number.
  Fault NamedFault(const std::vector<Token>& arguments, const char* step, bool withNumber) const {
    const Token& keyword = arguments.front();
    const FaultSyntax* syntax = nullptr;
    for (const FaultSyntax& candidate : Faults) {
      if (!keyword.quoted && keyword.text == candidate.keyword) {
        syntax = &candidate;
      }
    }
    if (syntax == nullptr) {
      throw Failure{keyword.column, "unknown fault " + Quoted(keyword.text)};
    }
    Fault fault;
    fault.kind = syntax->kind;
    // `next` is the index after the fixed words, where a number may stand.
    std::size_t next = 1;
    if (syntax->takesElement) {
      if (arguments.size() < 2) {
        throw Failure{endColumn_, std::string(step) + " " + Quoted(keyword.text) +
                                      " takes the element it applies to"};
      }
      fault.element = Declared(arguments[1]);
      next = 2;
    }
    // The most arguments this fault takes, its own keyword included. For "fault null-entry a 2",
    // `next` is 2 and `most` is 3, so argument 2 is the number; for "heal null-entry a", `most`
    // stays 2 and a number would be refused.
    const std::size_t most = next + (withNumber && syntax->takesNumber ? 1 : 0);
    if (arguments.size() > most) {
      throw Failure{arguments[most].column, "unexpected " + Quoted(arguments[most].text) +
                                                " after " + step + " " + Quoted(FaultName(fault))};
    }
    if (arguments.size() == most && most > next) {
      fault.number = Number(arguments[next],
                            fault.kind == FaultKind::Creation ? "creation number" : "position");
      if (fault.kind == FaultKind::NullEntry) {
        const int size = AssociateCount(fault.element);
        // One past the end is allowed, to put the null entry after the last associate: with two
        // associates, positions 1 to 3 are valid.
        if (fault.number > size + 1) {
          throw Failure{arguments[next].column, "position " + std::to_string(fault.number) +
                                                    " is outside 1.." + std::to_string(size + 1) +
                                                    " for the associates of " +
                                                    Quoted(fault.element)};
        }
      }
    } else if (fault.kind == FaultKind::NullEntry) {
      // After the last associate.
      fault.number = AssociateCount(fault.element) + 1;
    }
    return fault;
  }

  void SetFault(const std::vector<Token>& arguments, Step& step) {
    if (arguments.empty()) {
      throw Failure{endColumn_, "\"fault\" takes a fault (qelhost --help lists them)"};
    }
    step.fault = NamedFault(arguments, "fault", true);
    // The number is not in the key, so "creation 1" and "creation 2" are the same fault and the
    // second is refused until the first is healed. Faults of one kind on different elements can be
    // active together.
    const auto key = std::make_pair(step.fault.kind, step.fault.element);
    auto active = active_.find(key);
    if (active != active_.end()) {
      throw Failure{arguments.front().column, "fault " + Quoted(FaultName(step.fault)) +
                                                  " is already active, since line " +
                                                  std::to_string(active->second)};
    }
    active_[key] = line_;
  }

  void Heal(const std::vector<Token>& arguments, Step& step) {
    if (arguments.empty()) {
      if (active_.empty()) {
        throw Failure{step.where.column, "no fault is active to heal"};
      }
      // step.fault keeps its default value here, which names a real kind, so allFaults has to be
      // looked at first.
      step.allFaults = true;
      active_.clear();
      return;
    }
    step.fault = NamedFault(arguments, "heal", false);
    // erase gives the number of entries removed, 0 when the fault was not active. Since the key
    // has no number, "heal creation" ends "creation 2" as well.
    if (active_.erase(std::make_pair(step.fault.kind, step.fault.element)) == 0) {
      throw Failure{arguments.front().column,
                    "fault " + Quoted(FaultName(step.fault)) + " is not active"};
    }
  }

  int AssociateCount(const std::string& element) const {
    auto found = scenario_.model.associates.find(element);
    // An element without an "associates" line counts as 0, which leaves position 1 for its null
    // entry.
    return found == scenario_.model.associates.end() ? 0 : static_cast<int>(found->second.size());
  }

  bool IsActive(FaultKind kind, const std::string& element) const {
    return active_.count(std::make_pair(kind, element)) != 0;
  }

  static std::string Text(const std::vector<Token>& tokens) {
    std::string text;
    for (const Token& token : tokens) {
      if (!text.empty()) {
        text += ' ';
      }
      // Quotes that are not needed are dropped, so activate "Select" shows without them, while a
      // name ending in a blank keeps them.
      text += token.quoted ? QuotedIfNeeded(token.text) : token.text;
    }
    return text;
  }

  Scenario& scenario_;
  int line_ = 0;
  int endColumn_ = 1;
  // 0 until the first step; from then on model lines are refused.
  int firstStepLine_ = 0;
  // The line of each declaration, for the message about a duplicate; a name's presence here is
  // also what makes it known.
  std::map<std::string, int> declaredAt_;
  std::map<std::string, int> associatesAt_;
  // Cross-highlight commands made and live so far, by number.
  int made_ = 0;
  // In rising order; a command leaves when its "end" line is read.
  std::vector<int> live_;
  // Active faults, with the line that set each.
  std::map<std::pair<FaultKind, std::string>, int> active_;
};

}  // namespace

// Gives the source:line:column form, such as "a.txt:3:8: error: ...".
std::string Diagnostic::Text() const {
  return source + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
         ": error: " + message;
}

// Stops at the first error. Text without steps, even empty text, is no error here.
ParseResult ParseScenario(std::string_view text, const std::string& source,
                          const std::string& name) {
  ParseResult result;
  result.scenario.name = name;
  // Keeps a reference into `result`, so `result` must stay where it is while the parser is in use.
  Parser parser(result.scenario);
  int line = 0;
  // A byte-order mark is no part of the first line.
  std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      // A last line without a line break ends at the text's end; `start` then lies past it and the
      // loop stops. A final line break adds no extra empty line.
      end = text.size();
    }
    std::string_view view = text.substr(start, end - start);
    // Files written on Windows end their lines with "\r\n".
    if (!view.empty() && view.back() == '\r') {
      view.remove_suffix(1);
    }
    // Counted before any check, so blank lines and comment lines keep the numbers in step with the
    // file.
    ++line;
    start = end + 1;
    try {
      if (view.size() > limits::LineBytes) {
        // Points at the first byte beyond the limit. A carriage return taken off above does not
        // count towards the length.
        throw Failure{ColumnOf(view, limits::LineBytes),
                      "the line is longer than " + std::to_string(limits::LineBytes) + " bytes"};
      }
      const std::string content(view);
      std::string comment;
      const std::vector<Token> tokens = Tokenize(content, comment);
      if (!tokens.empty()) {
        parser.Line(tokens, comment, line, ColumnOf(content, content.size()));
        // Tested after the step was added, so exactly the limit is accepted and the message points
        // at the first step too many.
        if (result.scenario.steps.size() > limits::Steps) {
          throw Failure{tokens.front().column, "more than " + std::to_string(limits::Steps) +
                                                   " steps: that is as many as a scenario takes"};
        }
      }
    } catch (const Failure& failure) {
      result.error = Diagnostic{source, {line, failure.column}, failure.message};
      // Drops the steps read so far, so that a refused scenario has nothing to run. The model and
      // the command names may still hold what came before the error.
      result.scenario.steps.clear();
      return result;
    }
  }
  return result;
}

// Gives a name in the form Tokenize would read back as the same text, as long as it holds no
// control characters. An empty name becomes "", a name with a blank gets quotes, and a"b becomes
// "a\"b".
std::string QuotedIfNeeded(const std::string& name) {
  const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return IsBlank(c) || c == '"' || c == '\\' || c == '#';
  });
  if (plain) {
    return name;
  }
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

const char* FaultKeyword(FaultKind kind) { return SyntaxOf(kind).keyword; }

// Model keywords first, then the steps, both in the order of their tables.
std::vector<std::string> LineKeywords() {
  std::vector<std::string> keywords(std::begin(ModelKeywords), std::end(ModelKeywords));
  for (const StepSyntax& syntax : StepSyntaxes) {
    keywords.emplace_back(syntax.keyword);
  }
  return keywords;
}

std::vector<std::string> FaultKeywords() {
  std::vector<std::string> keywords;
  // Reads the table NamedFault searches, so the list and what is accepted cannot drift apart.
  for (const FaultSyntax& syntax : Faults) {
    keywords.emplace_back(syntax.keyword);
  }
  return keywords;
}

}  // namespace scenario
