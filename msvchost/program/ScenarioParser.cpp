#include "program/Output.h"
#include "program/Scenario.h"
#include "system/Text.h"

namespace msvchost {
namespace {

const int MaxTokens = MaxEntries + 4;

struct Token {
  char* text;
  int column;
  bool quoted;
};

bool NeedsQuotes(const char* text) {
  if (*text == '\0') {
    return true;
  }
  for (; *text != '\0'; ++text) {
    if (*text == ' ' || *text == '\t' || *text == '"' || *text == '\\' || *text == '#') {
      return true;
    }
  }
  return false;
}

// Appends `text` to `line` at `used`; the caller sized `line`.
void Append(char* line, int& used, const char* text) {
  for (; *text != '\0'; ++text) {
    line[used++] = *text;
  }
}

class Parser {
 public:
  Parser(const char* path, Scenario& scenario) : path_(path), scenario_(scenario) {}

  bool Line(const char* text, int length, int lineNumber) {
    line_ = lineNumber;
    comment_ = nullptr;
    if (!Tokenize(text, length)) {
      return false;
    }
    if (count_ == 0) {
      return true;
    }
    const char* keyword = tokens_[0].text;
    if (SameText(keyword, "element")) {
      return Elements();
    }
    if (SameText(keyword, "associates")) {
      return Associates();
    }
    return StepLine();
  }

  bool Fail(int column, const char* message, const char* subject = nullptr) {
    Output::Error() << path_ << ':' << line_ << ':' << column << ": error: " << message;
    if (subject != nullptr) {
      Output::Error() << " \"" << subject << '"';
    }
    Output::Error() << '\n';
    Output::Error().Flush();
    return false;
  }

 private:
  bool Tokenize(const char* text, int length) {
    count_ = 0;
    int at = 0;
    while (at < length) {
      const char c = text[at];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++at;
        continue;
      }
      if (c == '#') {
        int start = at + 1;
        int end = length;
        while (start < end && (text[start] == ' ' || text[start] == '\t')) {
          ++start;
        }
        while (end > start &&
               (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) {
          --end;
        }
        comment_ = CopyText(text + start, end - start);
        return true;
      }
      if (count_ == MaxTokens) {
        return Fail(at + 1, "too many words on one line for this host");
      }
      Token& token = tokens_[count_++];
      token.column = at + 1;
      token.quoted = c == '"';
      char* word = new char[static_cast<unsigned>(length - at) + 1];
      int used = 0;
      if (token.quoted) {
        ++at;
        for (;; ++at) {
          if (at >= length) {
            return Fail(token.column, "unterminated quoted name");
          }
          if (text[at] == '"') {
            ++at;
            break;
          }
          if (text[at] == '\\' && at + 1 < length) {
            ++at;
          }
          word[used++] = text[at];
        }
      } else {
        while (at < length && text[at] != ' ' && text[at] != '\t' && text[at] != '\r' &&
               text[at] != '#') {
          word[used++] = text[at++];
        }
      }
      word[used] = '\0';
      token.text = word;
    }
    return true;
  }

  int ElementIndex(const char* name) const {
    for (int at = 0; at < scenario_.elementCount; ++at) {
      if (SameText(scenario_.elements[at], name)) {
        return at;
      }
    }
    return -1;
  }

  bool Declared(const Token& token, int& index) {
    index = ElementIndex(token.text);
    return index >= 0 || Fail(token.column, "unknown element", token.text);
  }

  bool Elements() {
    for (int at = 1; at < count_; ++at) {
      if (ElementIndex(tokens_[at].text) >= 0) {
        return Fail(tokens_[at].column, "element declared twice", tokens_[at].text);
      }
      if (scenario_.elementCount == MaxElements) {
        return Fail(tokens_[at].column, "too many elements for this host");
      }
      scenario_.associateCount[scenario_.elementCount] = 0;
      scenario_.elements[scenario_.elementCount++] = CopyText(tokens_[at].text);
    }
    return count_ > 1 || Fail(tokens_[0].column, "\"element\" needs at least one name");
  }

  bool Associates() {
    int element = -1;
    if (count_ < 3 || !SameText(tokens_[2].text, "->")) {
      return Fail(tokens_[0].column, "expected \"associates NAME -> [NAME...]\"");
    }
    if (!Declared(tokens_[1], element)) {
      return false;
    }
    if (count_ - 3 > MaxAssociates) {
      return Fail(tokens_[3].column, "too many associates for this host");
    }
    scenario_.associateCount[element] = 0;
    for (int at = 3; at < count_; ++at) {
      int associate = -1;
      if (!Declared(tokens_[at], associate)) {
        return false;
      }
      scenario_.associates[element][scenario_.associateCount[element]++] = associate;
    }
    return true;
  }

  bool Entry(const Token& token, int& entry) {
    if (!token.quoted && SameText(token.text, "null")) {
      entry = NullEntry;
      return true;
    }
    return Declared(token, entry);
  }

  bool Number(const Token& token, int& number) {
    number = 0;
    for (const char* digit = token.text; *digit != '\0'; ++digit) {
      if (*digit < '0' || *digit > '9' || number > 100000) {
        return Fail(token.column, "not a number (1 or more)", token.text);
      }
      number = 10 * number + (*digit - '0');
    }
    return number > 0 || Fail(token.column, "not a number (1 or more)", token.text);
  }

  bool ParseFault(Step& step, bool healing) {
    struct Name {
      const char* word;
      FaultKind kind;
      bool element;
    };
    static const Name Names[] = {
        {"allocation", FaultKind::Allocation, false},
        {"subscription", FaultKind::Subscription, false},
        {"creation", FaultKind::Creation, false},
        {"query", FaultKind::Query, true},
        {"no-set", FaultKind::NoSet, true},
        {"null-entry", FaultKind::NullEntry, true},
        {"no-path", FaultKind::NoPath, true},
        {"no-editor", FaultKind::NoEditor, false},
        {"no-selector", FaultKind::NoSelector, false},
        {"no-selection-set", FaultKind::NoSelectionSet, false},
        {"no-highlight-set", FaultKind::NoHighlightSet, false},
    };
    const Token& word = tokens_[1];
    for (const Name& name : Names) {
      if (!SameText(word.text, name.word)) {
        continue;
      }
      step.fault.kind = name.kind;
      int next = 2;
      if (name.element) {
        if (count_ <= next) {
          return Fail(word.column, "this fault needs an element", word.text);
        }
        if (!Declared(tokens_[next++], step.fault.element)) {
          return false;
        }
      }
      const bool numbered = name.kind == FaultKind::Creation || name.kind == FaultKind::NullEntry;
      if (!healing && numbered && count_ > next && !Number(tokens_[next++], step.fault.number)) {
        return false;
      }
      return count_ == next || Fail(tokens_[next].column, "unexpected word", tokens_[next].text);
    }
    return Fail(word.column, "unknown fault", word.text);
  }

  bool StepArguments(Step& step) {
    const Token& keyword = tokens_[0];
    const char* word = keyword.text;
    if (SameText(word, "activate")) {
      if (count_ != 2) {
        return Fail(keyword.column, "\"activate\" takes one command name");
      }
      step.kind = StepKind::Activate;
      step.commandName = CommandName(tokens_[1].text);
      return step.commandName >= 0 || Fail(tokens_[1].column, "too many command names");
    }
    struct Plain {
      const char* word;
      StepKind kind;
    };
    static const Plain Plains[] = {{"deactivate", StepKind::Deactivate},
                                   {"clear", StepKind::Clear},
                                   {"notify", StepKind::Notify}};
    for (const Plain& plain : Plains) {
      if (SameText(word, plain.word)) {
        step.kind = plain.kind;
        return count_ == 1 || Fail(tokens_[1].column, "takes no arguments", word);
      }
    }
    if (SameText(word, "select") || SameText(word, "add") || SameText(word, "remove")) {
      step.kind = SameText(word, "select") ? StepKind::Select
                  : SameText(word, "add")  ? StepKind::Add
                                           : StepKind::Remove;
      if (step.kind != StepKind::Select && count_ != 2) {
        return Fail(keyword.column, "takes one entry", word);
      }
      for (int at = 1; at < count_; ++at) {
        if (!Entry(tokens_[at], step.entries[step.entryCount++])) {
          return false;
        }
      }
      return true;
    }
    if (SameText(word, "create")) {
      step.kind = StepKind::Create;
      step.withoutEditor = count_ == 2 && SameText(tokens_[1].text, "no-editor");
      return count_ == 1 || (count_ == 2 && step.withoutEditor) ||
             Fail(tokens_[1].column, "\"create\" takes only no-editor");
    }
    if (SameText(word, "end")) {
      step.kind = StepKind::End;
      return count_ == 1 || (count_ == 2 && Number(tokens_[1], step.command)) ||
             (count_ > 2 && Fail(tokens_[2].column, "\"end\" takes one command number"));
    }
    if (SameText(word, "fault") || SameText(word, "heal")) {
      const bool healing = SameText(word, "heal");
      step.kind = healing ? StepKind::Heal : StepKind::Fault;
      if (count_ == 1) {
        step.allFaults = true;
        return healing || Fail(keyword.column, "\"fault\" needs a fault");
      }
      return ParseFault(step, healing);
    }
    return Fail(keyword.column, "unknown step", word);
  }

  int CommandName(const char* name) {
    for (int at = 0; at < scenario_.commandNameCount; ++at) {
      if (SameText(scenario_.commandNames[at], name)) {
        return at;
      }
    }
    if (scenario_.commandNameCount == MaxCommandNames) {
      return -1;
    }
    scenario_.commandNames[scenario_.commandNameCount] = CopyText(name);
    return scenario_.commandNameCount++;
  }

  bool StepLine() {
    if (scenario_.stepCount == MaxSteps) {
      return Fail(tokens_[0].column, "too many steps for this host");
    }
    Step& step = scenario_.steps[scenario_.stepCount];
    if (!StepArguments(step)) {
      return false;
    }
    step.text = Text();
    step.comment = comment_;
    NumberCreation(step);
    ++scenario_.stepCount;
    return true;
  }

  // A creation under an allocation fault makes nothing and takes no number.
  void NumberCreation(Step& step) {
    if (step.kind == StepKind::Create) {
      step.command = allocationFails_ ? 0 : ++creations_;
    } else if (step.kind == StepKind::Fault && step.fault.kind == FaultKind::Allocation) {
      allocationFails_ = true;
    } else if (step.kind == StepKind::Heal &&
               (step.allFaults || step.fault.kind == FaultKind::Allocation)) {
      allocationFails_ = false;
    }
  }

  // The words again, one blank between them, quoted where they must be.
  char* Text() const {
    int size = 1;
    for (int at = 0; at < count_; ++at) {
      size += 2 * TextLength(tokens_[at].text) + 3;
    }
    char* line = new char[static_cast<unsigned>(size)];
    int used = 0;
    for (int at = 0; at < count_; ++at) {
      if (at > 0) {
        line[used++] = ' ';
      }
      const char* word = tokens_[at].text;
      if (!tokens_[at].quoted || !NeedsQuotes(word)) {
        Append(line, used, word);
        continue;
      }
      line[used++] = '"';
      for (; *word != '\0'; ++word) {
        if (*word == '"' || *word == '\\') {
          line[used++] = '\\';
        }
        line[used++] = *word;
      }
      line[used++] = '"';
    }
    line[used] = '\0';
    return line;
  }

  const char* path_;
  Scenario& scenario_;
  int line_ = 0;
  Token tokens_[MaxTokens];
  int count_ = 0;
  char* comment_ = nullptr;
  int creations_ = 0;
  bool allocationFails_ = false;
};

// The file's name without its folder and without ".scenario".
char* ScenarioName(const char* path) {
  int start = 0;
  int length = TextLength(path);
  for (int at = 0; at < length; ++at) {
    if (path[at] == '/' || path[at] == '\\') {
      start = at + 1;
    }
  }
  const char* suffix = ".scenario";
  const int suffixLength = TextLength(suffix);
  if (length - start > suffixLength && SameText(path + length - suffixLength, suffix)) {
    length -= suffixLength;
  }
  return CopyText(path + start, length - start);
}

}  // namespace

bool ParseScenario(const char* path, const char* text, int length, Scenario& scenario) {
  scenario.name = ScenarioName(path);
  Parser parser(path, scenario);
  int lineNumber = 0;
  for (int start = 0; start < length;) {
    int end = start;
    while (end < length && text[end] != '\n') {
      ++end;
    }
    ++lineNumber;
    if (!parser.Line(text + start, end - start, lineNumber)) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace msvchost
