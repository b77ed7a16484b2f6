// Compares a journal of host calls with the one expected, line by line. On a
// mismatch it shows where the two part: the first differing line with the
// lines around it, not both journals whole.
//
//   EXPECT_PRED_FORMAT2(testsupport::SameJournal, JournalOf(step), expected);
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

::testing::AssertionResult SameJournal(const char* actualExpression, const char* expectedExpression,
                                       const std::vector<std::string>& actual,
                                       const std::vector<std::string>& expected);

}  // namespace testsupport

#define EXPECT_JOURNAL(actual, expected) \
  EXPECT_PRED_FORMAT2(::testsupport::SameJournal, actual, expected)
