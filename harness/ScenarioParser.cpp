/*
 * Turns scenario text into a Scenario, or into one Diagnostic at the first line that fails.
 * ParseScenario cuts the text into lines, Tokenize splits each into tokens and a comment, and one
 * Parser takes the token lines in file order. The Parser remembers declared elements, the first
 * step and the state of commands and faults, so a line can refer only to what stands before it.
 * Any check on the way throws a Failure, which ParseScenario alone catches and gives its line
 * number. ParseRunnableScenario adds the demand for a step, and the functions at the end serve
 * those who write or list the format.
 */
#include "harness/ScenarioParser.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "harness/EventCheck.h"
#include "harness/Labels.h"
#include "harness/ScenarioLimits.h"
#include "harness/StepTable.h"
#include "harness/TextEscape.h"

namespace scenario {
namespace {

// Thrown by the parser and the step table's readers, and turned into the one diagnostic.
using Failure = LineFailure;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsControl(char c) {
  // The cast matters where char is signed: a byte of a UTF-8 sequence would be negative there and
  // pass for a control character.
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

std::string ControlMessage(char c) {
  const char* digits = "0123456789abcdef";
  const auto byte = static_cast<unsigned char>(c);
  // The high four bits give the first digit and the low four the second, so byte 27 shows as 0x1b.
  return std::string("unexpected control character 0x") + digits[byte >> 4] + digits[byte & 0xf];
}

// Characters, not bytes: a UTF-8 sequence is one column, and so is each
// byte that is not part of one.
int ColumnOf(std::string_view line, std::size_t at) {
  // Counts the characters that start before `at`, from 1: after a two-byte character at the line's
  // start, offset 2 is column 2.
  int column = 1;
  for (std::size_t index = 0; index < at && index < line.size(); ++column) {
    // The minimum of 1 keeps the loop moving where SequenceLength finds no sequence and gives 0.
    index += std::max<std::size_t>(1, text::SequenceLength(line, index));
  }
  return column;
}

bool EndsToken(char c) { return IsBlank(c) || c == '#'; }

// A place in a line, as a byte offset and the column of that byte.
struct Cursor {
  // Held by reference, so the line must outlive the cursor; tokens copy their text and need
  // neither afterwards.
  const std::string& line;
  std::size_t at = 0;
  int column = 1;

  bool AtEnd() const { return at >= line.size(); }
  // Callers test AtEnd first.
  char Byte() const { return line[at]; }
  // Past one character, adding it to `text` when given.
  void Advance(std::string* text = nullptr) {
    const std::size_t length = std::max<std::size_t>(1, text::SequenceLength(line, at));
    if (text != nullptr) {
      text->append(line, at, length);
    }
    // `at` and `column` move together here and nowhere else, which keeps reported columns true
    // without counting the line again.
    at += length;
    ++column;
  }
};

// A "quoted name" from its opening quote, with \" and \\; the cursor ends past it.
Token QuotedToken(Cursor& cursor) {
  // Kept from before the loop, because a missing closing quote is reported where the name opens,
  // not where the line ends.
  const int column = cursor.column;
  std::string text;
  // The first Advance skips the opening quote; the body does the rest of the advancing, so the
  // loop has no step of its own.
  for (cursor.Advance(); !cursor.AtEnd() && cursor.Byte() != '"';) {
    if (IsControl(cursor.Byte())) {
      throw Failure{cursor.column, ControlMessage(cursor.Byte())};
    }
    if (cursor.Byte() == '\\') {
      // A backslash as the last byte has nothing to escape. Leaving the loop with the cursor still
      // on it makes the check below report the missing closing quote.
      if (cursor.at + 1 == cursor.line.size()) {
        break;
      }
      const char escaped = cursor.line[cursor.at + 1];
      if (escaped != '"' && escaped != '\\') {
        throw Failure{cursor.column,
                      R"(unknown escape in a quoted name: only \" and \\ are known)"};
      }
      // Skips the backslash, so that the Advance below adds the character after it. An escaped
      // quote is thus consumed in the body and never meets the loop's test for the closing one:
      // "a\"b" yields a"b.
      cursor.Advance();
    }
    cursor.Advance(&text);
  }
  if (cursor.AtEnd() || cursor.Byte() != '"') {
    throw Failure{column, "quoted name without its closing quote"};
  }
  cursor.Advance();
  // Without this, "a"b would read as two tokens with no blank between them. A '#' may follow
  // directly, as it may follow a word.
  if (!cursor.AtEnd() && !EndsToken(cursor.Byte())) {
    throw Failure{cursor.column, "expected a blank after the quoted name"};
  }
  return {text, column, true};
}

// A word, up to a blank or a comment; the cursor ends past it.
Token WordToken(Cursor& cursor) {
  const int column = cursor.column;
  std::string text;
  // A '#' ends a word even with no blank before it: a#b is the word a and the comment b.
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
  // An upper bound, not the exact count: a "b c" has three runs but two tokens, and runs inside a
  // comment count too.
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
      // Trims both ends, so "#  a b " gives "a b". When a non-blank follows the '#', `end` is at
      // or after `start`; when none does, `start` is npos and the comment is empty.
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

bool IsNameStart(char c) {
  // Plain ASCII ranges, independent of the locale, so no byte of a multi-byte character passes.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsNamePart(char c) { return IsNameStart(c) || c == '.' || c == ':' || c == '/' || c == '-'; }

using harness::FaultNumber;
using harness::HostEvent;
namespace event = harness::event;

// Feeds LineKeywords only. Parser::Line compares these words itself, so a new model keyword has to
// go in both places.
const char* const ModelKeywords[] = {"element", "associates"};

// Joins for a message: 1, 2, 3 becomes "1, 2 and 3", two numbers become "1 and 2", and an empty
// list gives an empty string.
std::string JoinNumbers(const std::vector<int>& numbers) {
  std::string joined;
  for (std::size_t index = 0; index < numbers.size(); ++index) {
    if (index > 0) {
      joined += index + 1 == numbers.size() ? " and " : ", ";
    }
    joined += std::to_string(numbers[index]);
  }
  return joined;
}

// The tokens after a line's keyword, seen in place: a long line is not copied.
class Arguments {
 public:
  // Points into the caller's token vector, which must stay alive and unchanged while this is used.
  Arguments(const Token* first, std::size_t count) : first_(first), count_(count) {}
  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  const Token& operator[](std::size_t index) const { return first_[index]; }
  // Needs at least one argument; callers check empty() first or know that one is there.
  const Token& front() const { return *first_; }
  const Token* begin() const { return first_; }
  const Token* end() const { return first_ + count_; }

 private:
  const Token* first_;
  std::size_t count_;
};

// Holds what the lines so far have established and adds each new one to the scenario. Line must be
// called in file order and not again after it throws: a failing line may already have added some
// of its names.
class Parser {
 public:
  explicit Parser(Scenario& scenario) : scenario_(scenario) {}

  // `tokens` must not be empty; ParseScenario leaves out blank and comment-only lines. `line`
  // counts from 1, since 0 stands for "no step yet" in firstStepLine_.
  void Line(const std::vector<Token>& tokens, const std::string& comment, int line, int endColumn) {
    line_ = line;
    endColumn_ = endColumn;
    const Token& keyword = tokens.front();
    const Arguments arguments(tokens.data() + 1, tokens.size() - 1);
    if (keyword.quoted) {
      throw Failure{keyword.column,
                    "a line starts with a step or a model keyword, not a quoted name"};
    }
    const std::string& word = keyword.text;
    if (word == "element" || word == "associates") {
      // Keeping the model ahead of the steps means that elements and associate lists are final
      // when a step is checked, which NamedFault needs for its position range.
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
    const StepRow* row = StepRowOf(word);
    if (row == nullptr) {
      throw Failure{keyword.column,
                    "unknown step " + Quoted(word) + " (qelhost --help lists them)"};
    }
    if (firstStepLine_ == 0) {
      firstStepLine_ = line;
    }
    Step step;
    step.where = {line, keyword.column};
    StepReader reader(*this, keyword, arguments);
    // The row's reader checks the arguments and calls back through StepReader for whatever depends
    // on the model. Check comes after it because it needs the finished event.
    step.event = row->read(reader);
    Check(step.event, keyword, arguments);
    // Rebuilt from the tokens, so runs of blanks shrink to one and the comment is left to its own
    // field.
    step.text = Text(tokens);
    step.comment = comment;
    scenario_.steps.push_back(std::move(step));
  }

 private:
  // The line as the step table's reader sees it.
  class StepReader final : public StepLine {
   public:
    // Reads parser.endColumn_ on construction, so Line has to set that field before it makes a
    // reader.
    StepReader(Parser& parser, const Token& keyword, Arguments arguments)
        : StepLine(keyword, arguments.begin(), arguments.size(), parser.endColumn_),
          parser_(parser),
          arguments_(arguments) {}
    std::string Selectable(const Token& name) const override { return parser_.Selectable(name); }
    harness::Fault NamedFault(const char* step, bool withNumber) const override {
      return parser_.NamedFault(arguments_, step, withNumber);
    }
    void CommandNamed(const std::string& name) override {
      // The set filters repeats while the vector keeps the order in which names first appear.
      if (parser_.commandNamesSeen_.insert(name).second) {
        parser_.scenario_.commandNames.push_back(name);
      }
    }

   private:
    Parser& parser_;
    Arguments arguments_;
  };

  // Whether the step can happen where it stands: the whole scenario is
  // checked before anything runs.
  void Check(const HostEvent& step, const Token& keyword, Arguments arguments) {
    // Problems with what the step names point at its first argument, or at the keyword when it has
    // none.
    const int column = arguments.empty() ? keyword.column : arguments.front().column;
    // Apply also moves check_ on past this step, so it must run exactly once for each step, in
    // order.
    switch (check_.Apply(step, line_)) {
      case harness::EventCheck::Problem::None:
        // Made is read after Apply, so the count may reach the limit of 100000 and is refused at
        // 100001.
        if (std::holds_alternative<event::Create>(step) && check_.Made() > limits::Commands) {
          throw Failure{keyword.column, "more than " + std::to_string(limits::Commands) +
                                            " commands made: that is as many as a scenario takes"};
        }
        return;
      case harness::EventCheck::Problem::NothingLive:
        throw Failure{keyword.column, std::holds_alternative<event::Identity>(step)
                                          ? "no cross-highlight command is live to ask"
                                          : "no cross-highlight command is live to end"};
      case harness::EventCheck::Problem::NotLive: {
        // Relies on NotLive being reported only for an End that carries a command number;
        // FaultInactive below relies in the same way on a Heal that names its fault.
        const int number = *std::get<event::End>(step).command;
        const std::vector<int> live = check_.Commands().Numbers();
        throw Failure{column, "command " + std::to_string(number) + " is not live; " +
                                  (live.empty() ? std::string("none is")
                                                : (live.size() == 1 ? "live is " : "live are ") +
                                                      JoinNumbers(live))};
      }
      case harness::EventCheck::Problem::FaultActive: {
        const harness::Fault& fault = std::get<event::InjectFault>(step).fault;
        throw Failure{column, "fault " + Quoted(harness::FaultName(fault)) +
                                  " is already active, since line " +
                                  std::to_string(check_.Faults().Since(fault))};
      }
      case harness::EventCheck::Problem::FaultInactive:
        throw Failure{column, "fault " +
                                  Quoted(harness::FaultName(*std::get<event::Heal>(step).fault)) +
                                  " is not active"};
      case harness::EventCheck::Problem::NothingToHeal:
        throw Failure{keyword.column, "no fault is active to heal"};
    }
  }

  void Elements(Arguments names) {
    if (names.empty()) {
      throw Failure{endColumn_, "\"element\" takes one name or more"};
    }
    for (const Token& name : names) {
      CheckNewName(name);
      // Tested before the name is added, so exactly 1000000 elements fit and the next one is
      // refused at its own column.
      if (scenario_.model.elements.size() == limits::Elements) {
        throw Failure{name.column, "more than " + std::to_string(limits::Elements) +
                                       " elements: that is as many as a model takes"};
      }
      // Recorded name by name, so "element a a" already fails at the second a.
      declaredAt_[name.text] = line_;
      scenario_.model.elements.push_back(name.text);
    }
  }

  void CheckNewName(const Token& name) {
    // "null" fits the pattern for names, so only this test keeps it out. It and the editor labels
    // come first to get their own message instead of the general one.
    if (name.text == NullName) {
      throw Failure{name.column, "\"null\" stands for a null entry and cannot name an element"};
    }
    if (harness::labels::IsEditorLabel(name.text)) {
      throw Failure{name.column, Quoted(name.text) +
                                     " names one of the editor's own objects and cannot name an "
                                     "element"};
    }
    // The empty test has to come first, since front() on an empty string is undefined; a quoted ""
    // can reach this point.
    const bool valid = !name.text.empty() && IsNameStart(name.text.front()) &&
                       std::all_of(name.text.begin(), name.text.end(), IsNamePart);
    // Quotes are refused here even around a valid name, although later lines may quote an element
    // they refer to.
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

  void Associates(const Token& keyword, Arguments arguments) {
    if (arguments.empty()) {
      throw Failure{endColumn_, "\"associates\" takes an element, \"->\" and its associates"};
    }
    // Refers to the token's own text, which lasts through this call; the maps below store copies
    // of it.
    const std::string& of = Declared(arguments[0]);
    // The size is tested first because the other two conditions read arguments[1].
    if (arguments.size() < 2 || arguments[1].quoted || arguments[1].text != "->") {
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
    // In "associates a -> b null b" the entries start at index 2 and become b, null, b: order,
    // repeats and null entries are kept. Nothing after the arrow records an empty list, which
    // still bars a second line for the same element.
    for (std::size_t index = 2; index < arguments.size(); ++index) {
      associates.push_back(Selectable(arguments[index]));
    }
    associatesAt_[of] = line_;
    scenario_.model.associates[of] = std::move(associates);
  }

  const std::string& Declared(const Token& name) const {
    if (declaredAt_.count(name.text) == 0) {
      throw Failure{name.column, "unknown element " + Quoted(name.text)};
    }
    // Returns the text of the token passed in, not the map's key, so the reference lives only as
    // long as that token.
    return name.text;
  }

  // An element, or a null entry.
  std::string Selectable(const Token& name) const {
    // Only the bare word null is a null entry. A quoted "null" goes to Declared and is unknown
    // there, as no element can have that name.
    return !name.quoted && name.text == NullName ? name.text : Declared(name);
  }

  // The fault a "fault" or "heal" step names; heal names no number.
  harness::Fault NamedFault(Arguments arguments, const char* step, bool withNumber) const {
    // Needs at least one argument. Below, `next` is the index where a number would stand and
    // `most` the largest number of arguments allowed: a fault with an element and a number has
    // next 2 and most 3, and for a heal both are 2.
    const Token& keyword = arguments.front();
    const harness::FaultSyntax* syntax = keyword.quoted ? nullptr : harness::SyntaxOf(keyword.text);
    if (syntax == nullptr) {
      throw Failure{keyword.column, "unknown fault " + Quoted(keyword.text)};
    }
    harness::Fault fault;
    fault.kind = syntax->kind;
    std::size_t next = 1;
    if (syntax->takesElement) {
      if (arguments.size() < 2) {
        throw Failure{endColumn_, std::string(step) + " " + Quoted(keyword.text) +
                                      " takes the element it applies to"};
      }
      fault.element = Declared(arguments[1]);
      next = 2;
    }
    const bool inAnswer = syntax->number == FaultNumber::PositionInAnswer;
    const std::size_t most = next + (withNumber && syntax->number != FaultNumber::None ? 1 : 0);
    if (arguments.size() > most) {
      // arguments[most] is the first one too many. The element is already set in `fault` here, so
      // FaultName can use it.
      throw Failure{arguments[most].column, "unexpected " + Quoted(arguments[most].text) +
                                                " after " + step + " " +
                                                Quoted(harness::FaultName(fault))};
    }
    // The second condition rules out faults that take no number here: `most` equals `next` for
    // them, and arguments[next] would lie past the end.
    if (arguments.size() == most && most > next) {
      fault.number = StepLine::Number(arguments[next], inAnswer ? "position" : "creation number");
      if (inAnswer) {
        const int size = AssociateCount(fault.element);
        // One past the last associate is allowed, as a null entry can also go at the end: three
        // associates give positions 1 to 4.
        if (fault.number > size + 1) {
          throw Failure{arguments[next].column, "position " + std::to_string(fault.number) +
                                                    " is outside 1.." + std::to_string(size + 1) +
                                                    " for the associates of " +
                                                    Quoted(fault.element)};
        }
      }
    } else if (inAnswer) {
      // After the last associate.
      fault.number = AssociateCount(fault.element) + 1;
    }
    return fault;
  }

  int AssociateCount(const std::string& element) const {
    // An element without an "associates" line counts as having none. The cast cannot overflow,
    // because the list comes from a single line of at most LineBytes.
    auto found = scenario_.model.associates.find(element);
    return found == scenario_.model.associates.end() ? 0 : static_cast<int>(found->second.size());
  }

  static std::string Text(const std::vector<Token>& tokens) {
    std::string text;
    for (const Token& token : tokens) {
      // True from the second token on, because the keyword comes first and is never empty.
      if (!text.empty()) {
        text += ' ';
      }
      // A quoted token keeps its quotes only where its characters call for them: "a b" stays
      // quoted, "abc" becomes abc.
      text += token.quoted ? QuotedIfNeeded(token.text) : token.text;
    }
    return text;
  }

  Scenario& scenario_;
  int line_ = 0;
  int endColumn_ = 1;
  // The line of the first step, 0 until there is one; once set, it closes the model.
  int firstStepLine_ = 0;
  // Each element's name with the line that declares it, for lookups and for the message about a
  // second declaration. associatesAt_ does the same for the "associates" lines.
  std::map<std::string, int> declaredAt_;
  std::map<std::string, int> associatesAt_;
  std::unordered_set<std::string> commandNamesSeen_;
  // The commands live and the faults active, step by step.
  harness::EventCheck check_;
};

}  // namespace

std::string Diagnostic::Text() const {
  return source + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) +
         ": error: " + message;
}

ParseResult ParseScenario(std::string_view text, const std::string& source,
                          const std::string& name) {
  ParseResult result;
  result.scenario.name = name;
  // The parser writes straight into result.scenario through a reference, so `result` has to stay
  // in place while it works.
  Parser parser(result.scenario);
  int line = 0;
  // A byte-order mark is no part of the first line.
  std::size_t start = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view view = text.substr(start, end - start);
    // Files written on Windows end their lines with "\r\n".
    if (!view.empty() && view.back() == '\r') {
      view.remove_suffix(1);
    }
    // Counted before anything is skipped, so blank and comment lines keep the later numbers in
    // step with the file.
    ++line;
    // Past the end for a last line without '\n', which stops the loop; a final '\n' opens no
    // further line.
    start = end + 1;
    try {
      // Checked before the copy below, so an overlong line is never duplicated. A line of exactly
      // LineBytes passes.
      if (view.size() > limits::LineBytes) {
        throw Failure{ColumnOf(view, limits::LineBytes),
                      "the line is longer than " + std::to_string(limits::LineBytes) + " bytes"};
      }
      const std::string content(view);
      std::string comment;
      const std::vector<Token> tokens = Tokenize(content, comment);
      if (!tokens.empty()) {
        parser.Line(tokens, comment, line, ColumnOf(content, content.size()));
        // The step is already in the list here, so 1000000 steps pass and the next one is refused.
        if (result.scenario.steps.size() > limits::Steps) {
          throw Failure{tokens.front().column, "more than " + std::to_string(limits::Steps) +
                                                   " steps: that is as many as a scenario takes"};
        }
      }
    } catch (const Failure& failure) {
      result.error = Diagnostic{source, {line, failure.column}, failure.message};
      // A failed parse leaves no steps that could be run in part; the model keeps what was read up
      // to the error.
      result.scenario.steps.clear();
      return result;
    }
  }
  return result;
}

ParseResult ParseRunnableScenario(std::string_view text, const std::string& source,
                                  const std::string& name) {
  ParseResult result = ParseScenario(text, source, name);
  // An error from the parse itself comes first; the missing step is reported only for text that is
  // otherwise valid.
  if (result.error || !result.scenario.steps.empty()) {
    return result;
  }
  // The end of the text: past its last line end, or after its last character.
  const std::size_t lastLineStart =
      text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n') + 1;
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  std::string_view last = text.substr(lastLineStart);
  // Only the first line can hold the byte-order mark, so it is dropped only when the last line is
  // also the first.
  if (lastLineStart == 0 && last.substr(0, 3) == "\xEF\xBB\xBF") {
    last.remove_prefix(3);
  }
  const int column = ColumnOf(last, last.size());
  result.error = Diagnostic{
      source,
      {line, column},
      result.scenario.model.elements.empty()
          ? "the scenario is empty: it needs one step at least (qelhost --help lists them)"
          : "the scenario has a model but no step: it needs one step at least (qelhost --help "
            "lists them)"};
  return result;
}

std::string QuotedIfNeeded(const std::string& name) {
  // A bare word would end at a blank or '#' and fail at a quote, and an empty name would vanish
  // from the line, so these need quotes.
  const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return IsBlank(c) || c == '"' || c == '\\' || c == '#';
  });
  if (plain) {
    return name;
  }
  std::string quoted = "\"";
  for (char c : name) {
    // Escapes the same two characters that QuotedToken unescapes, so a\b is written as "a\\b" and
    // reads back unchanged.
    if (c == '"' || c == '\\') {
      quoted += '\\';
    }
    quoted += c;
  }
  return quoted + "\"";
}

std::vector<std::string> LineKeywords() {
  std::vector<std::string> keywords(std::begin(ModelKeywords), std::end(ModelKeywords));
  // Read from the table that Parser::Line looks steps up in, so a new row appears here without a
  // change.
  for (const StepRow& row : StepTable()) {
    keywords.emplace_back(row.keyword);
  }
  return keywords;
}

std::vector<std::string> FaultKeywords() {
  std::vector<std::string> keywords;
  // Taken from the fault table, in its order.
  for (const harness::FaultSyntax& syntax : harness::FaultTable()) {
    keywords.emplace_back(syntax.keyword);
  }
  return keywords;
}

}  // namespace scenario
