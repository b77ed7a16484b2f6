/*
 * Finds the first index where two journals differ and builds a failure text from a small window
 * around it. SameJournal has the signature a GoogleTest predicate-format assertion calls: the two
 * expressions as text, then the two values. It takes equal lines in the window from the actual
 * journal, and prints differing ones as a "-" and "+" pair through LineAt and Numbered. Join and
 * ToTheSelection supply the expected side.
 */
#include "JournalMatch.h"

#include <algorithm>
#include <cstddef>

namespace testsupport {
namespace {

// Lines shown before the first difference, and from it on.
constexpr std::size_t LinesBefore = 2;
// Counts the differing line itself, so that one and two more follow.
constexpr std::size_t LinesFrom = 3;

std::string LineAt(const std::vector<std::string>& lines, std::size_t index) {
  return index < lines.size() ? lines[index] : "(none: the journal ends)";
}

// Indexes are zero-based, printed numbers start at 1.
std::string Numbered(const char* mark, std::size_t index, const std::string& line) {
  return std::string("  ") + mark + " " + std::to_string(index + 1) + ": " + line + "\n";
}

}  // namespace

::testing::AssertionResult SameJournal(const char* actualExpression, const char* expectedExpression,
                                       const std::vector<std::string>& actual,
                                       const std::vector<std::string>& expected) {
  // The four-iterator form of std::mismatch stops at the shorter journal's end, so a journal that
  // is a prefix of the other gives its own length here.
  const auto first = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
      actual.begin());
  if (first == actual.size() && first == expected.size()) {
    return ::testing::AssertionSuccess();
  }
  std::string shown;
  // The subtraction is capped because the index is unsigned: a difference at index 1 starts at 0
  // instead of wrapping round.
  for (std::size_t index = first - std::min(first, LinesBefore); index < first; ++index) {
    shown += Numbered(" ", index, actual[index]);
  }
  // Bounded by the longer journal, so surplus lines on either side show. With 4 actual and 6
  // expected lines that part at index 4, end is min(6, 7) = 6.
  const std::size_t end = std::min(std::max(actual.size(), expected.size()), first + LinesFrom);
  for (std::size_t index = first; index < end; ++index) {
    if (LineAt(actual, index) == LineAt(expected, index)) {
      shown += Numbered(" ", index, actual[index]);
    } else {
      shown += Numbered("-", index, LineAt(expected, index));
      shown += Numbered("+", index, LineAt(actual, index));
    }
  }
  return ::testing::AssertionFailure()
         << "the journal of " << actualExpression << " (" << actual.size() << " lines) parts from "
         << expectedExpression << " (" << expected.size() << " lines) at line " << first + 1
         << "; - expected, + actual:\n"
         << shown;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const std::vector<std::string>& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

std::vector<std::string> ToTheSelection() {
  return {
      "QELFrmEditor::GetCurrentEditor() -> editor",         "editor.GetSelector() -> selector",
      "selector.GetActivatedCommand() -> Select",           "Select.GetName() -> \"Select\"",
      "QELString::operator==(\"Select\", \"Select\") -> 1",
  };
}

}  // namespace testsupport
