/*
 * Checks a step's arguments for the step table's readers. Each check returns quietly or throws
 * through Fail, so a reader can use the arguments straight afterwards.
 */
#include "harness/StepLine.h"

#include <algorithm>

#include "harness/ScenarioLimits.h"
#include "harness/TextEscape.h"

namespace scenario {

std::string Quoted(const std::string& text) { return "\"" + text::EscapedForMessage(text) + "\""; }

void StepLine::NoArguments() const {
  if (!Empty()) {
    Fail(arguments_[0].column, Quoted(keyword_.text) + " takes no arguments");
  }
}

void StepLine::OneArgument(const char* what) const {
  if (Size() != 1) {
    // Points past the line when the argument is missing, at the second one when there are too
    // many.
    Fail(Empty() ? endColumn_ : arguments_[1].column, Quoted(keyword_.text) + " takes " + what);
  }
}

// Leading zeros are fine; the range is stated when the number is outside it.
int StepLine::Number(const Token& token, const char* what) {
  const std::string& text = token.text;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      // Makes "12x" fail the range test below, as an empty text does.
      value = 0;
      break;
    }
    // Capped at 100001, so a long run of digits cannot overflow and stays out of range.
    value = std::min<long long>(value * 10 + (c - '0'), limits::Commands + 1LL);
  }
  if (token.quoted || value < 1 || value > limits::Commands) {
    Fail(token.column,
         Quoted(text) + " is not a " + what + " (1 to " + std::to_string(limits::Commands) + ")");
  }
  return static_cast<int>(value);
}

}  // namespace scenario
