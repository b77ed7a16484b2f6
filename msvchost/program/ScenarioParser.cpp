// The scenario format as qelhost reads it, with qelhost's messages for bad input.
#include "program/Output.h"
#include "program/Scenario.h"
#include "system/Text.h"
#include "system/TextEscape.h"

namespace msvchost {
namespace {

// The longest valid line is "associates NAME ->" with 64 associates, 67 words. The one place to
// spare lets a 65th associate reach Associates() and get its own message instead of the general
// one about too many words.
const int MaxTokens = MaxEntries + 4;

// One word of the current line. The text is a copy owned by the parser until ReleaseTokens; the
// column is that of the first character, which for a quoted name is the opening quote. `quoted`
// keeps a quoted name from being taken for a keyword such as null.
struct Token {
  char* text;
  int column;
  bool quoted;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsControl(char c) {
  // Where char is signed, bytes from 0x80 up are negative and would pass the test for less than
  // 0x20, so UTF-8 text would be refused as control characters.
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7f;
}

// Characters, not bytes, before byte `at`, plus one.
int ColumnOf(const char* text, int length, int at) {
  int column = 1;
  for (int index = 0; index < at && index < length; ++column) {
    // A length of 0 means that the byte belongs to no valid sequence; it then counts as one
    // character, which also keeps the loop moving. For a two-byte character followed by x, the x
    // at byte 2 is in column 2.
    const int size = SequenceLength(text, length, index);
    index += size == 0 ? 1 : size;
  }
  return column;
}

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsNamePart(char c) { return IsNameStart(c) || c == '.' || c == ':' || c == '/' || c == '-'; }

bool IsValidName(const char* name) {
  // Also refuses the empty name, whose first character is the terminator, and names that start
  // with a dash.
  if (!IsNameStart(*name)) {
    return false;
  }
  for (; *name != '\0'; ++name) {
    if (!IsNamePart(*name)) {
      return false;
    }
  }
  return true;
}

bool IsReserved(const char* name) {
  return SameText(name, "editor") || SameText(name, "selection") || SameText(name, "highlight") ||
         SameText(name, "selector");
}

// Decides whether a name that was quoted in the file must be quoted again in the transcript. An
// empty name would vanish without quotes, a blank would split it and a '#' would start a comment.
bool NeedsQuotes(const char* text) {
  if (*text == '\0') {
    return true;
  }
  for (; *text != '\0'; ++text) {
    if (IsBlank(*text) || *text == '"' || *text == '\\' || *text == '#') {
      return true;
    }
  }
  return false;
}

// What may follow a fault's keyword. NamedFault reads a line by it and WriteScenarioKeywords
// prints the help from it, so a new fault needs only its row here to be parsed and listed. The
// number is optional where it is allowed.
struct FaultSyntax {
  const char* keyword;
  FaultKind kind;
  bool takesElement;
  bool takesNumber;
};

// Allocation must stay the first row: the help list takes that kind as the one with no comma
// before it.
const FaultSyntax Faults[] = {
    {"allocation", FaultKind::Allocation, false, false},
    {"subscription", FaultKind::Subscription, false, false},
    {"creation", FaultKind::Creation, false, true},
    {"query", FaultKind::Query, true, false},
    {"no-set", FaultKind::NoSet, true, false},
    {"null-entry", FaultKind::NullEntry, true, true},
    {"all-null", FaultKind::AllNull, true, false},
    {"no-path", FaultKind::NoPath, true, false},
    {"no-editor", FaultKind::NoEditor, false, false},
    {"no-selector", FaultKind::NoSelector, false, false},
    {"no-selection-set", FaultKind::NoSelectionSet, false, false},
    {"no-highlight-set", FaultKind::NoHighlightSet, false, false},
};

struct StepSyntax {
  const char* keyword;
  StepKind kind;
};

// Three keywords share StepKind::End; End() looks at the keyword again to tell them apart.
const StepSyntax Steps[] = {
    {"activate", StepKind::Activate}, {"deactivate", StepKind::Deactivate},
    {"select", StepKind::Select},     {"add", StepKind::Add},
    {"remove", StepKind::Remove},     {"clear", StepKind::Clear},
    {"notify", StepKind::Notify},     {"create", StepKind::Create},
    {"end", StepKind::End},           {"request-destruction", StepKind::End},
    {"delete", StepKind::End},        {"identity", StepKind::Identity},
    {"fault", StepKind::Fault},       {"heal", StepKind::Heal},
};

struct NotificationSyntax {
  const char* keyword;
  Notification kind;
};

// Notification::Change has no row, because it is what "notify" means with nothing after it.
const NotificationSyntax Notifications[] = {
    {"null", Notification::Null},
    {"forged", Notification::Forged},
    {"foreign", Notification::Foreign},
    {"unpublished", Notification::Unpublished},
};

struct IdentitySyntax {
  const char* keyword;
  IdentityCall call;
};

const IdentitySyntax IdentityCalls[] = {
    {"meta-object", IdentityCall::MetaObject},
    {"meta-name", IdentityCall::MetaName},
    {"kind-of", IdentityCall::KindOf},
};

const char* FaultKeyword(FaultKind kind) {
  for (const FaultSyntax& syntax : Faults) {
    if (syntax.kind == kind) {
      return syntax.keyword;
    }
  }
  return "";
}

// Each Fail(...) reports one problem and gives false, so that every check
// reads "return Fail(...)".
class Parser {
 public:
  // One parser serves one whole file, since the declared elements, live commands and active faults
  // carry over from line to line. It keeps the path pointer and the scenario reference without
  // copying, so both must outlive it.
  Parser(const char* path, Scenario& scenario) : path_(path), scenario_(scenario) {}
  ~Parser() { ReleaseTokens(); }
  // The parser owns its token texts; a copy would free them a second time.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Reads one line, given without its line end: clears what the last line left, splits the text
  // into tokens and hands them to the model or step methods. A blank line or one with only a
  // comment succeeds and adds nothing. False means that an error has been written and parsing
  // should stop.
  bool Line(const char* text, int length, int lineNumber) {
    line_ = lineNumber;
    // One column past the last character, where errors about a missing word point.
    endColumn_ = ColumnOf(text, length, length);
    comment_ = nullptr;
    ReleaseTokens();
    if (length > MaxLineBytes) {
      char most[12];
      return Fail(ColumnOf(text, length, MaxLineBytes), "the line is longer than ",
                  NumberText(MaxLineBytes, most), " bytes");
    }
    if (!Tokenize(text, length)) {
      return false;
    }
    if (count_ == 0) {
      return true;
    }
    const Token& keyword = tokens_[0];
    if (keyword.quoted) {
      return Fail(keyword.column,
                  "a line starts with a step or a model keyword, not a quoted name");
    }
    const bool element = SameText(keyword.text, "element");
    if (element || SameText(keyword.text, "associates")) {
      // firstStepLine_ is 0 until a step keyword has been recognised, so the model can no longer
      // change once steps refer to it.
      if (firstStepLine_ != 0) {
        char digits[12];
        return Fail(keyword.column, "the model comes first: \"", keyword.text,
                    "\" after the first step, at line ", NumberText(firstStepLine_, digits));
      }
      return element ? Elements() : Associates();
    }
    return StepLine();
  }

 private:
  bool Fail(int column, const char* a, const char* b = nullptr, const char* c = nullptr,
            const char* d = nullptr, const char* e = nullptr) {
    // The fixed words are printable ASCII: escaping it all escapes the quoted input.
    char* message = JoinText(a, b, c, d, e);
    char* shown = EscapedText(message, Escape::ForMessage);
    Output::Error() << path_ << ':' << line_ << ':' << column << ": error: " << shown << '\n';
    delete[] shown;
    delete[] message;
    return false;
  }

  bool FailControl(int column, char c) {
    const char* digits = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(c);
    // The two hexadecimal digits of the byte: for 0x1b the high half 1 gives '1' and the low half
    // 11 gives 'b'.
    const char code[] = {digits[byte >> 4], digits[byte & 0xf], '\0'};
    return Fail(column, "unexpected control character 0x", code);
  }

  // What the scenario keeps of a line is copied; its words go with the line.
  void ReleaseTokens() {
    for (int at = 0; at < count_; ++at) {
      delete[] tokens_[at].text;
    }
    // With the count at zero, a further call, such as the one from the destructor, frees nothing
    // twice.
    count_ = 0;
  }

  // Words and quoted names, then a '#' comment to the end of the line; each
  // word is put together in one buffer the size of the line.
  bool Tokenize(const char* text, int length) {
    char* word = new char[static_cast<unsigned>(length) + 1];
    // The reading is a separate overload with many returns, so that the buffer is freed in this
    // one place whichever of them is taken.
    const bool read = Tokenize(text, length, word);
    delete[] word;
    return read;
  }

  // Columns count characters: a UTF-8 sequence is one, and so is each byte
  // that is part of none.
  bool Tokenize(const char* text, int length, char* word) {
    int at = 0;
    int column = 1;
    // Past one character, copied to the word when `used` is given.
    const auto advance = [&](int* used) {
      // A whole sequence is passed at once, so a multi-byte character is never split and moves the
      // column by one only.
      const int size = SequenceLength(text, length, at);
      for (int index = 0; index < (size == 0 ? 1 : size); ++index) {
        if (used != nullptr) {
          word[(*used)++] = text[at];
        }
        ++at;
      }
      ++column;
    };
    while (at < length) {
      if (IsBlank(text[at])) {
        advance(nullptr);
        continue;
      }
      if (text[at] == '#') {
        // The comment is trimmed of blanks at both ends and kept apart from the tokens. A lone '#'
        // gives an empty comment, whereas a line without one leaves comment_ null.
        int start = at + 1;
        int end = length;
        while (start < end && IsBlank(text[start])) {
          ++start;
        }
        while (end > start && IsBlank(text[end - 1])) {
          --end;
        }
        comment_ = EscapedText(text + start, end - start, Escape::ForTranscript);
        return true;
      }
      if (count_ == MaxTokens) {
        return Fail(column, "too many words on one line for this host");
      }
      Token& token = tokens_[count_++];
      // Set before the word is read, because an error on the way returns early and ReleaseTokens
      // then deletes this pointer; deleting null is harmless.
      token.text = nullptr;
      token.column = column;
      token.quoted = text[at] == '"';
      int used = 0;
      if (token.quoted) {
        // The opening quote is passed without being copied. In "a\"b" the backslash is passed the
        // same way and the quote after it is copied, so the name becomes a"b and the escaped quote
        // does not end it.
        for (advance(nullptr); at < length && text[at] != '"';) {
          if (IsControl(text[at])) {
            return FailControl(column, text[at]);
          }
          if (text[at] == '\\') {
            // A backslash that ends the line leaves the name without its closing quote.
            if (at + 1 == length) {
              break;
            }
            if (text[at + 1] != '"' && text[at + 1] != '\\') {
              return Fail(column, "unknown escape in a quoted name: only \\\" and \\\\ are known");
            }
            advance(nullptr);
          }
          advance(&used);
        }
        token.text = CopyText(word, used);
        if (at >= length || text[at] != '"') {
          return Fail(token.column, "quoted name without its closing quote");
        }
        advance(nullptr);
        // Without this check "a"b would silently become two tokens. A '#' may follow directly, as
        // it starts a comment.
        if (at < length && !IsBlank(text[at]) && text[at] != '#') {
          return Fail(column, "expected a blank after the quoted name");
        }
        continue;
      }
      // A '#' ends a word even with no blank before it: a#b is the word a with the comment b.
      while (at < length && !IsBlank(text[at]) && text[at] != '#') {
        if (text[at] == '"') {
          return Fail(column, "unexpected quote inside a word");
        }
        if (IsControl(text[at])) {
          return FailControl(column, text[at]);
        }
        advance(&used);
      }
      token.text = CopyText(word, used);
    }
    return true;
  }

  // The index found here is how the scenario refers to an element everywhere else; -1 means that
  // no such element is declared yet.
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
    return index >= 0 || Fail(token.column, "unknown element \"", token.text, "\"");
  }

  // Accepts a declared element or the bare word null, which becomes NullEntry. A quoted "null" is
  // looked up as a name instead and is refused as unknown, because Elements() lets no element have
  // that name.
  bool Selectable(const Token& token, int& entry) {
    if (!token.quoted && SameText(token.text, "null")) {
      entry = NullEntry;
      return true;
    }
    return Declared(token, entry);
  }

  // Declares each name on the line in turn. A name must be new, unquoted, valid and not one of the
  // words with a meaning of their own; names before a faulty one are already stored, but parsing
  // stops there.
  bool Elements() {
    if (count_ == 1) {
      return Fail(endColumn_, "\"element\" takes one name or more");
    }
    for (int at = 1; at < count_; ++at) {
      const Token& name = tokens_[at];
      if (SameText(name.text, "null")) {
        return Fail(name.column, "\"null\" stands for a null entry and cannot name an element");
      }
      if (IsReserved(name.text)) {
        return Fail(name.column, "\"", name.text,
                    "\" names one of the editor's own objects and cannot name an element");
      }
      if (name.quoted || !IsValidName(name.text)) {
        return Fail(name.column, "invalid element name \"", name.text,
                    "\": use letters, digits and _ . : / -, starting with a letter, digit or _");
      }
      const int declared = ElementIndex(name.text);
      if (declared >= 0) {
        char digits[12];
        return Fail(name.column, "element \"", name.text, "\" is already declared at line ",
                    NumberText(declaredAt_[declared], digits));
      }
      if (scenario_.elementCount == MaxElements) {
        return Fail(name.column, "too many elements for this host");
      }
      // The parser's two line arrays and the scenario's associate count run parallel to the
      // elements. They are not initialised elsewhere, so the new element's places must be filled
      // before elementCount takes it in.
      declaredAt_[scenario_.elementCount] = line_;
      associatesAt_[scenario_.elementCount] = 0;
      scenario_.associateCount[scenario_.elementCount] = 0;
      scenario_.elements[scenario_.elementCount++] = CopyText(name.text);
    }
    return true;
  }

  // Stores the associates of one element in the order given. "associates a -> b null" has five
  // tokens and stores the index of b, then NullEntry. With nothing after the arrow the list is
  // empty, which is allowed.
  bool Associates() {
    if (count_ == 1) {
      return Fail(endColumn_, "\"associates\" takes an element, \"->\" and its associates");
    }
    int of = -1;
    if (!Declared(tokens_[1], of)) {
      return false;
    }
    if (count_ < 3 || tokens_[2].quoted || !SameText(tokens_[2].text, "->")) {
      return Fail(count_ < 3 ? endColumn_ : tokens_[2].column, "expected \"->\" after \"",
                  tokens_[1].text, "\"");
    }
    // An element's associates are given on one line only; 0 means not given yet.
    if (associatesAt_[of] != 0) {
      char digits[12];
      return Fail(tokens_[0].column, "the associates of \"", tokens_[1].text,
                  "\" are already given at line ", NumberText(associatesAt_[of], digits));
    }
    // Must come before the loop below, which writes into an array of MaxAssociates places without
    // checking again.
    if (count_ - 3 > MaxAssociates) {
      return Fail(tokens_[3].column, "too many associates for this host");
    }
    for (int at = 3; at < count_; ++at) {
      int associate = -1;
      if (!Selectable(tokens_[at], associate)) {
        return false;
      }
      scenario_.associates[of][scenario_.associateCount[of]++] = associate;
    }
    // Recorded for an empty list too, so a second line for the same element is still refused.
    associatesAt_[of] = line_;
    return true;
  }

  // Leading zeros are fine; the range is stated when the number is outside it.
  bool Number(const Token& token, const char* what, int& number) {
    // Zero doubles as the mark for text that is not a number, since the accepted range starts at
    // 1. So "0007" gives 7, while "12a", "0" and an empty text are all refused.
    number = 0;
    for (const char* digit = token.text; *digit != '\0'; ++digit) {
      if (*digit < '0' || *digit > '9') {
        number = 0;
        break;
      }
      number = 10 * number + (*digit - '0');
      // Past the range already: more digits cannot bring it back.
      if (number > MaxNumber) {
        // Clamping to 100001 after each digit keeps the next step at 1000019 or less, so even a
        // very long number cannot overflow.
        number = MaxNumber + 1;
      }
    }
    if (!token.quoted && number >= 1 && number <= MaxNumber) {
      return true;
    }
    char most[12];
    return Fail(token.column, "\"", token.text, "\" is not a ", what,
                JoinText(" (1 to ", NumberText(MaxNumber, most), ")"));
  }

  bool NoArguments() {
    return count_ == 1 || Fail(tokens_[1].column, "\"", tokens_[0].text, "\" takes no arguments");
  }

  bool OneArgument(const char* what) {
    // Points past the end of the line when the argument is missing and at the first extra word
    // when there are too many.
    return count_ == 2 || Fail(count_ == 1 ? endColumn_ : tokens_[2].column, "\"", tokens_[0].text,
                               "\" takes ", what);
  }

  // Builds one step in the next free place of the scenario. The place counts as used only after
  // its arguments have been accepted, so a faulty step is never part of stepCount.
  bool StepLine() {
    const Token& keyword = tokens_[0];
    const StepSyntax* syntax = nullptr;
    for (const StepSyntax& candidate : Steps) {
      if (SameText(keyword.text, candidate.keyword)) {
        syntax = &candidate;
      }
    }
    if (syntax == nullptr) {
      return Fail(keyword.column, "unknown step \"", keyword.text,
                  "\" (qelhost --help lists them)");
    }
    // Set before the arguments are checked: the keyword alone makes this the first step.
    if (firstStepLine_ == 0) {
      firstStepLine_ = line_;
    }
    if (scenario_.stepCount == MaxSteps) {
      return Fail(keyword.column, "too many steps for this host");
    }
    Step& step = scenario_.steps[scenario_.stepCount];
    step.kind = syntax->kind;
    if (!Arguments(step)) {
      return false;
    }
    char* words = Text();
    // Escaped for the transcript after the words have been joined, so step.text does not depend on
    // the tokens, which go with the line.
    step.text = EscapedText(words, Escape::ForTranscript);
    delete[] words;
    // The pointer is handed over, not copied. From here the step holds the comment, and the next
    // Line() only resets the parser's pointer.
    step.comment = comment_;
    ++scenario_.stepCount;
    return true;
  }

  // Checks what follows the keyword and fills the fields that this kind of step uses; the others
  // keep their defaults. Create, End and the fault steps also update the parser's record of live
  // commands and active faults, against which later lines are checked.
  bool Arguments(Step& step) {
    switch (step.kind) {
      case StepKind::Activate:
        if (!OneArgument("one command name")) {
          return false;
        }
        step.commandName = CommandName(tokens_[1].text);
        return step.commandName >= 0 || Fail(tokens_[1].column, "too many command names");
      case StepKind::Deactivate:
      case StepKind::Clear:
        return NoArguments();
      case StepKind::Notify:
        return Notify(step);
      case StepKind::Select:
        if (count_ == 1) {
          return Fail(endColumn_,
                      "\"select\" takes one element or more; \"clear\" empties the selection");
        }
        // Keeps the loop below within step.entries. The column is that of token 65, the first
        // entry too many, as token 0 is the keyword.
        if (count_ - 1 > MaxEntries) {
          return Fail(tokens_[MaxEntries + 1].column,
                      "too many entries of one selection for this host");
        }
        for (int at = 1; at < count_; ++at) {
          if (!Selectable(tokens_[at], step.entries[step.entryCount++])) {
            return false;
          }
        }
        return true;
      case StepKind::Add:
      case StepKind::Remove:
        step.entryCount = 1;
        return OneArgument("one element") && Selectable(tokens_[1], step.entries[0]);
      case StepKind::Create:
        return Create(step);
      case StepKind::End:
        return End(step);
      case StepKind::Identity:
        return Identity(step);
      case StepKind::Fault:
        return SetFault(step);
      case StepKind::Heal:
        return Heal(step);
    }
    return false;
  }

  bool Create(Step& step) {
    if (count_ > 1) {
      if (tokens_[1].quoted || !SameText(tokens_[1].text, "no-editor")) {
        return Fail(tokens_[1].column, "only \"no-editor\" may follow \"create\"");
      }
      if (count_ > 2) {
        return Fail(tokens_[2].column, "nothing may follow \"create no-editor\"");
      }
      step.withoutEditor = true;
    }
    // Followed only to check the steps after it: a creation under an
    // allocation fault takes no number. The run numbers what it makes itself.
    if (ActiveAt(FaultKind::Allocation, -1) < 0) {
      // Numbers commands from 1 in the order of creation. A step creates at most one command, so
      // live_ with its MaxSteps places cannot overflow.
      live_[liveCount_++] = ++creations_;
    }
    return true;
  }

  bool Notify(Step& step) {
    if (count_ == 1) {
      // The step keeps its default, Notification::Change.
      return true;
    }
    const Token& kind = tokens_[1];
    for (const NotificationSyntax& syntax : Notifications) {
      if (!kind.quoted && SameText(kind.text, syntax.keyword)) {
        step.notification = syntax.kind;
        return count_ == 2 ||
               Fail(tokens_[2].column, "nothing may follow \"notify ", syntax.keyword, "\"");
      }
    }
    return Fail(kind.column,
                "only \"null\", \"forged\", \"foreign\" or \"unpublished\" may follow \"notify\"");
  }

  // end, request-destruction and delete: the command by number, or the latest live.
  bool End(Step& step) {
    // Checks that the command exists at this point of the scenario and strikes it from the live
    // list. After three creations the list is 1, 2, 3; "delete 2" leaves 1, 3, and a plain "end"
    // then stands for 3.
    const char* keyword = tokens_[0].text;
    step.ending = SameText(keyword, "request-destruction") ? Ending::RequestOnly
                  : SameText(keyword, "delete")            ? Ending::DeleteOnly
                                                           : Ending::Full;
    if (count_ > 2) {
      return Fail(tokens_[2].column, "\"", keyword, "\" takes at most one command number");
    }
    if (count_ == 1) {
      if (liveCount_ == 0) {
        return Fail(tokens_[0].column, "no cross-highlight command is live to end");
      }
      // The step keeps 0 for the latest command; the number is worked out below only for the
      // check. A typed 0 cannot be confused with it, as Number() refuses 0.
      step.command = 0;
    } else if (!Number(tokens_[1], "command number", step.command)) {
      return false;
    }
    const int number = step.command == 0 ? live_[liveCount_ - 1] : step.command;
    for (int at = 0; at < liveCount_; ++at) {
      if (live_[at] == number) {
        // A command asked to destroy itself stays live until it is deleted.
        if (step.ending != Ending::RequestOnly) {
          // The later numbers move down one place instead of the last one filling the gap, so that
          // the end of the list is still the latest command.
          for (int next = at + 1; next < liveCount_; ++next) {
            live_[next - 1] = live_[next];
          }
          --liveCount_;
        }
        return true;
      }
    }
    // Reached only with a typed number, because the latest live command is always found;
    // tokens_[1], which NotLive points at, therefore exists.
    return NotLive(number);
  }

  bool Identity(Step& step) {
    const char* const expected =
        "\"identity\" takes \"meta-object\", \"meta-name\" or \"kind-of\" and a class name";
    if (count_ == 1) {
      return Fail(endColumn_, expected);
    }
    const Token& call = tokens_[1];
    const IdentitySyntax* syntax = nullptr;
    for (const IdentitySyntax& candidate : IdentityCalls) {
      if (!call.quoted && SameText(call.text, candidate.keyword)) {
        syntax = &candidate;
      }
    }
    if (syntax == nullptr) {
      return Fail(call.column, expected);
    }
    step.identity = syntax->call;
    // The number of tokens allowed, counting the keyword: two for meta-object and meta-name, three
    // for kind-of with its class name. It is also the index of the first token too many.
    int most = 2;
    if (syntax->call == IdentityCall::KindOf) {
      if (count_ < 3) {
        return Fail(endColumn_, "\"identity kind-of\" takes the class name to ask about");
      }
      // Copied because the token's text is freed with its line.
      step.className = CopyText(tokens_[2].text);
      most = 3;
    }
    if (count_ > most) {
      return Fail(tokens_[most].column, "unexpected \"", tokens_[most].text, "\" after \"identity ",
                  JoinText(call.text, "\""));
    }
    return liveCount_ > 0 || Fail(tokens_[0].column, "no cross-highlight command is live to ask");
  }

  // "command N is not live; live are 2, 3 and 5", the live ones in order.
  bool NotLive(int command) {
    // Sorts a copy by insertion and leaves live_ as it is.
    int* sorted = new int[static_cast<unsigned>(liveCount_) + 1];
    for (int at = 0; at < liveCount_; ++at) {
      int into = at;
      for (; into > 0 && sorted[into - 1] > live_[at]; --into) {
        sorted[into] = sorted[into - 1];
      }
      sorted[into] = live_[at];
    }
    // With 2, 3 and 5 live, the text starts as "live are " and grows by "2", ", 3" and " and 5".
    // With a single command it reads "live is 2", and with no command "none is".
    char* list = CopyText(liveCount_ == 0 ? "none is" : liveCount_ == 1 ? "live is " : "live are ");
    char digits[12];
    for (int at = 0; at < liveCount_; ++at) {
      const char* separator = at == 0 ? "" : at + 1 == liveCount_ ? " and " : ", ";
      char* longer = JoinText(list, separator, NumberText(sorted[at], digits));
      delete[] list;
      list = longer;
    }
    const bool failed =
        Fail(tokens_[1].column, "command ", NumberText(command, digits), " is not live; ", list);
    delete[] list;
    delete[] sorted;
    return failed;
  }

  // The fault a "fault" or "heal" step names; heal names no number.
  bool NamedFault(Fault& fault, const char* stepWord, bool withNumber) {
    // Reads the fault's name, then its element and number as its row in Faults allows. `next` is
    // the token after the element and `most` the number of tokens allowed: "fault null-entry a 3"
    // gives next 3 and most 4, so token 3 is the number. For heal, withNumber is false and the
    // same line is refused at the 3.
    const Token& word = tokens_[1];
    const FaultSyntax* syntax = nullptr;
    for (const FaultSyntax& candidate : Faults) {
      if (!word.quoted && SameText(word.text, candidate.keyword)) {
        syntax = &candidate;
      }
    }
    if (syntax == nullptr) {
      return Fail(word.column, "unknown fault \"", word.text, "\"");
    }
    fault.kind = syntax->kind;
    int next = 2;
    if (syntax->takesElement) {
      if (count_ < 3) {
        return Fail(endColumn_, stepWord, " \"", word.text, "\" takes the element it applies to");
      }
      if (!Declared(tokens_[2], fault.element)) {
        return false;
      }
      next = 3;
    }
    const int most = next + (withNumber && syntax->takesNumber ? 1 : 0);
    if (count_ > most) {
      char* name = FaultName(fault);
      const bool failed = Fail(tokens_[most].column, "unexpected \"", tokens_[most].text,
                               "\" after ", JoinText(stepWord, " \"", name, "\""));
      delete[] name;
      return failed;
    }
    // The model is complete before the first step, so this count can no longer change.
    const int associates =
        fault.kind == FaultKind::NullEntry ? scenario_.associateCount[fault.element] : 0;
    if (count_ == most && most > next) {
      if (!Number(tokens_[next], fault.kind == FaultKind::Creation ? "creation number" : "position",
                  fault.number)) {
        return false;
      }
      // One past the last associate is allowed, meaning after all of them: with two associates the
      // positions are 1 to 3, and 3 is also what a missing number gives. A creation fault without
      // a number keeps 0.
      if (fault.kind == FaultKind::NullEntry && fault.number > associates + 1) {
        char position[12];
        char size[12];
        return Fail(tokens_[next].column, "position ", NumberText(fault.number, position),
                    " is outside 1..", NumberText(associates + 1, size),
                    JoinText(" for the associates of \"", scenario_.elements[fault.element], "\""));
      }
    } else if (fault.kind == FaultKind::NullEntry) {
      // After the last associate.
      fault.number = associates + 1;
    }
    return true;
  }

  // The fault as messages name it, such as "allocation" or "query a". The caller must delete[] the
  // result.
  char* FaultName(const Fault& fault) const {
    return fault.element < 0
               ? CopyText(FaultKeyword(fault.kind))
               : JoinText(FaultKeyword(fault.kind), " ", scenario_.elements[fault.element]);
  }

  // Gives the place in active_, or -1. The number is not compared, so "creation 2" and "creation
  // 3" are the same fault here and cannot both be active. Faults without an element are found with
  // element -1.
  int ActiveAt(FaultKind kind, int element) const {
    for (int at = 0; at < activeCount_; ++at) {
      if (active_[at].kind == kind && active_[at].element == element) {
        return at;
      }
    }
    return -1;
  }

  bool SetFault(Step& step) {
    if (count_ == 1) {
      return Fail(endColumn_, "\"fault\" takes a fault (qelhost --help lists them)");
    }
    if (!NamedFault(step.fault, "fault", true)) {
      return false;
    }
    // A fault must be healed before it can be set again, even with another number.
    const int active = ActiveAt(step.fault.kind, step.fault.element);
    if (active >= 0) {
      char digits[12];
      char* name = FaultName(step.fault);
      const bool failed =
          Fail(tokens_[1].column, "fault \"", name, "\" is already active, since line ",
               NumberText(activeLine_[active], digits));
      delete[] name;
      return failed;
    }
    if (activeCount_ == MaxActive) {
      return Fail(tokens_[1].column, "too many faults at once for this host");
    }
    active_[activeCount_] = step.fault;
    activeLine_[activeCount_++] = line_;
    return true;
  }

  // Alone, the step heals every fault and is refused when none is active. With a name it heals
  // that one fault, which must be active.
  bool Heal(Step& step) {
    if (count_ == 1) {
      if (activeCount_ == 0) {
        return Fail(tokens_[0].column, "no fault is active to heal");
      }
      step.allFaults = true;
      activeCount_ = 0;
      return true;
    }
    if (!NamedFault(step.fault, "heal", false)) {
      return false;
    }
    const int active = ActiveAt(step.fault.kind, step.fault.element);
    if (active < 0) {
      char* name = FaultName(step.fault);
      const bool failed = Fail(tokens_[1].column, "fault \"", name, "\" is not active");
      delete[] name;
      return failed;
    }
    // The last fault fills the gap, as the order of active faults does not matter. Both arrays
    // must move the same entry: this line reads the last place before the count drops, the next
    // one after.
    active_[active] = active_[activeCount_ - 1];
    activeLine_[active] = activeLine_[--activeCount_];
    return true;
  }

  // Gives each distinct name one index, so steps that activate the same name share it. The answer
  // is -1 when the table is full and the name is new.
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

  // The words again, one blank between them, quoted where they must be.
  char* Text() const {
    // Sized for the worst case: each character escaped to two, two quotes and a blank for each
    // word, and one terminator for the line.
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
      // Quotes that the name does not need are dropped, so "abc" is shown as abc. A word that was
      // bare in the file stays bare, even with a backslash in it.
      const bool quote = tokens_[at].quoted && NeedsQuotes(word);
      if (quote) {
        line[used++] = '"';
      }
      for (; *word != '\0'; ++word) {
        if (quote && (*word == '"' || *word == '\\')) {
          line[used++] = '\\';
        }
        line[used++] = *word;
      }
      if (quote) {
        line[used++] = '"';
      }
    }
    line[used] = '\0';
    return line;
  }

  static const int MaxActive = 64;

  const char* path_;
  Scenario& scenario_;
  int line_ = 0;
  int endColumn_ = 1;
  Token tokens_[MaxTokens];
  int count_ = 0;
  char* comment_ = nullptr;
  // 0 until the first step; from then on model lines are refused.
  int firstStepLine_ = 0;
  // For each element, the line that declared it; associatesAt_ is the same for its associates,
  // with 0 for none yet.
  int declaredAt_[MaxElements];
  int associatesAt_[MaxElements];
  int creations_ = 0;
  // Numbers of the commands live at this point of the file, oldest first.
  int live_[MaxSteps];
  int liveCount_ = 0;
  Fault active_[MaxActive];
  // The line that set the fault at the same place in active_, for the message about setting it
  // twice.
  int activeLine_[MaxActive];
  int activeCount_ = 0;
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
  // A file called just ".scenario" keeps its name. For `scenarios\default.scenario` start is 10
  // and length 26; 16 is more than 9, so length becomes 17 and the seven characters "default"
  // remain.
  if (length - start > suffixLength && SameText(path + length - suffixLength, suffix)) {
    length -= suffixLength;
  }
  return CopyText(path + start, length - start);
}

}  // namespace

// Splits the text into lines and stops at the first bad one, so at most one error is written and
// the scenario may then be partly filled. The text needs no terminator. An empty file parses as a
// scenario without steps.
bool ParseScenario(const char* path, const char* text, int length, Scenario& scenario) {
  scenario.name = ScenarioName(path);
  auto* parser = new Parser(path, scenario);
  int lineNumber = 0;
  bool parsed = true;
  // A byte-order mark is no part of the first line.
  const bool marked = length >= 3 && text[0] == '\xEF' && text[1] == '\xBB' && text[2] == '\xBF';
  for (int start = marked ? 3 : 0; parsed && start < length;) {
    // A last line without '\n' is read like any other. For "a\r\nb" the first line ends at 2 with
    // its content up to 1, and the second starts at 3.
    int end = start;
    while (end < length && text[end] != '\n') {
      ++end;
    }
    // Files written on Windows end their lines with "\r\n".
    const int contentEnd = end > start && text[end - 1] == '\r' ? end - 1 : end;
    // Blank and comment lines count too, so the numbers in messages match the file.
    ++lineNumber;
    parsed = parser->Line(text + start, contentEnd - start, lineNumber);
    start = end + 1;
  }
  delete parser;
  return parsed;
}

void WriteScenarioKeywords() {
  Output& out = Output::Standard();
  // Items after `title`, wrapped before 79 columns.
  int column = 0;
  // Each item carries its separator in front: one blank when `first` is set, otherwise a comma and
  // a blank. When the line would pass 78 columns, the comma stays on the old line and the
  // separator is skipped in the text, which then follows four blanks.
  const auto item = [&](bool first, const char* a, const char* b, const char* c) {
    char* text = JoinText(first ? " " : ", ", a, b, c);
    const int width = TextLength(text);
    if (column + width > 78) {
      out << (first ? "" : ",") << "\n    " << text + (first ? 1 : 2);
      // Four blanks plus the text without its two separator characters: ", query NAME" is 12 wide,
      // so the column becomes 14.
      column = 2 + width;
    } else {
      out << text;
      column += width;
    }
    delete[] text;
  };
  out << "Model lines: element NAME..., associates NAME -> NAME-or-null...\nSteps:";
  // The width of "Steps:", already on the line; likewise 7 for "Faults:" below.
  column = 6;
  for (const StepSyntax& syntax : Steps) {
    item(true, syntax.keyword, nullptr, nullptr);
  }
  out << "\nFaults:";
  column = 7;
  for (const FaultSyntax& syntax : Faults) {
    item(syntax.kind == FaultKind::Allocation, syntax.keyword,
         syntax.takesElement ? " NAME" : nullptr, syntax.takesNumber ? " [N]" : nullptr);
  }
  out << '\n';
}

}  // namespace msvchost
