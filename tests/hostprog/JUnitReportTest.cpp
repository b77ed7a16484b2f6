/*
 * Checks which cases of a JUnit report pass, fail or are skipped after a run. Each row of a table
 * supplies the run's exit status, the phase it reached and the lines said on the way. The test
 * feeds those lines to a report for a three-step scenario, and a small scan reduces the XML to one
 * character a case for comparison.
 */
#include "hostprog/JUnitReport.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

namespace {

struct Said {
  std::string line;
  // The phase the run was in when the line was said, counted as the cases are: 0 for loading, 1 to
  // 3 for the steps, 4 for the end. The line's own text may name an earlier one: "in step 1" said
  // in phase 3 fails case 1.
  std::size_t phase;
};

struct Row {
  const char* what;
  int status;
  std::size_t reached;
  std::vector<Said> said;
  // Each case of load, steps 1 to 3 and the end: '.' passed, 'F' failed, 's' skipped.
  const char* cases;
};

// The cases of a report, in order, as one character each.
std::string CaseResults(const std::string& xml) {
  std::string results;
  for (std::size_t at = xml.find("<testcase "); at != std::string::npos;
       at = xml.find("<testcase ", at + 1)) {
    const std::size_t end = xml.find('>', at);
    // A self-closed element has no child, so the case passed. Otherwise its first child decides,
    // and whatever is not a failure counts as skipped.
    if (xml[end - 1] == '/') {
      results += '.';
    } else {
      results += xml.compare(xml.find('<', end + 1), 9, "<failure ") == 0 ? 'F' : 's';
    }
  }
  return results;
}

class JUnitReportTest : public testing::TestWithParam<Row> {};

TEST_P(JUnitReportTest, CountsEachLineAgainstThePhaseItNames) {
  const Row& row = GetParam();
  hostprog::JUnitReport report =
      hostprog::JUnitReport::ForScenario("walk", {"create", "select A", "select B"});
  for (const Said& said : row.said) {
    report.Line(said.line, said.phase);
  }
  EXPECT_EQ(CaseResults(report.Xml(row.status, row.reached, "qelhost: verdict: x")), row.cases);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, JUnitReportTest,
    testing::Values(
        Row{"behaved", 0, 4, {}, "....."},
        Row{"behaved, with a note", 0, 4, {{"qelhost: note: qelhost was stopped", 2}}, "....."},
        Row{"hung in step 2, said then",
            5,
            2,
            {{"qelhost: error: the plug-in did not return within 1 s in step 2 (select A)", 2}},
            "..Fss"},
        Row{"wrote in step 1, said later, and misbehaved at the end",
            1,
            4,
            {{"qelhost: the plug-in wrote to standard output in step 1 (create): \"x\"", 3},
             {"qelhost: the plug-in misbehaved: it wrote 1 line", 4}},
            ".F..F"},
        Row{"died while loading",
            3,
            0,
            {{"qelhost: error: the plug-in's process died while loading the plug-in", 0}},
            "Fssss"},
        Row{"left processes in teardown",
            1,
            4,
            {{"qelhost: error: the plug-in left 1 process running in teardown, after the last step",
              4}},
            "....F"},
        Row{"ended from outside without a word", 3, 3, {}, "...Fs"}),
    [](const testing::TestParamInfo<Row>& run) {
      std::string name;
      for (const char* c = run.param.what; *c != '\0'; ++c) {
        // GoogleTest takes only letters, digits and underscores in these names, so "step 2, said"
        // becomes "step_2__said". The cast is needed because isalnum is undefined for negative
        // char values.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      }
      return name;
    });

}  // namespace
