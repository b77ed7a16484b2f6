// One step line as the scenario parser has read it, for the step table's
// readers (StepTable.cpp): its words, and the checks a reader makes of them.
// A check that fails throws the line's one diagnostic, a LineFailure, at the
// column it names.
#pragma once

#include <cstddef>
#include <string>

#include "harness/HostEvent.h"

namespace scenario {

// A word or a quoted name of a line, and the column it starts at.
struct Token {
  std::string text;
  int column;
  bool quoted;
};

struct LineFailure {
  int column;
  std::string message;
};

class StepLine {
 public:
  StepLine(const Token& keyword, const Token* arguments, std::size_t count, int endColumn)
      : keyword_(keyword), arguments_(arguments), count_(count), endColumn_(endColumn) {}
  StepLine(const StepLine&) = delete;
  StepLine& operator=(const StepLine&) = delete;

  const Token& Keyword() const { return keyword_; }
  // The tokens after the keyword.
  bool Empty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }
  const Token& operator[](std::size_t index) const { return arguments_[index]; }
  const Token* begin() const { return arguments_; }
  const Token* end() const { return arguments_ + count_; }
  // Past the line's last character: where a missing argument is said to be.
  int EndColumn() const { return endColumn_; }

  [[noreturn]] static void Fail(int column, const std::string& message) {
    throw LineFailure{column, message};
  }
  void NoArguments() const;
  // `what` names the one argument expected ("one element").
  void OneArgument(const char* what) const;
  // A command or creation number, 1 to the scenario's limit; `what` names it.
  static int Number(const Token& token, const char* what);

  // A declared element, or NullName for a null entry.
  virtual std::string Selectable(const Token& name) const = 0;
  // The fault named from the first argument on; a heal names no number.
  virtual harness::Fault NamedFault(const char* step, bool withNumber) const = 0;
  // A command name a step makes active, which the run's world must hold.
  virtual void CommandNamed(const std::string& name) = 0;

 protected:
  ~StepLine() = default;

 private:
  const Token& keyword_;
  const Token* arguments_;
  std::size_t count_;
  int endColumn_;
};

// `"text"`, escaped as messages show it.
std::string Quoted(const std::string& text);

}  // namespace scenario
