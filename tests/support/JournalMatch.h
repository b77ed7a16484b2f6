// Compares a journal of host calls with the one expected, line by line. On a
// mismatch it shows where the two part: the first differing line with the
// lines around it, not both journals whole. Expected journals are put
// together from parts with Join.
//
//   EXPECT_PRED_FORMAT2(testsupport::SameJournal, JournalOf(step), expected);
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace testsupport {

::testing::AssertionResult SameJournal(const char* actualExpression, const char* expectedExpression,
                                       const std::vector<std::string>& actual,
                                       const std::vector<std::string>& expected);

// The lines of every part, in order.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts);

// How every notification starts that gets past the test of the active
// command: the current editor, its selector, the command active, its name "Select".
std::vector<std::string> ToTheSelection();

}  // namespace testsupport

#define EXPECT_JOURNAL(actual, expected) \
  EXPECT_PRED_FORMAT2(::testsupport::SameJournal, actual, expected)
