// The parser's limits and its reading of the text itself: each limit is
// reached without an error and exceeded with one that says so, where.
#include <gtest/gtest.h>

#include <string>

#include "harness/ScenarioLimits.h"
#include "harness/ScenarioParser.h"

namespace {

// The second argument is the name that messages start with, so the errors expected below read
// "s:line:column: error: ...".
scenario::ParseResult Parse(const std::string& text) {
  return scenario::ParseScenario(text, "s", "s");
}

// An empty string means the text was parsed without an error, which is how the tests check that a
// limit itself is still allowed.
std::string ErrorOf(const std::string& text) {
  const scenario::ParseResult result = Parse(text);
  return result.error ? result.error->Text() : "";
}

std::string Repeated(const std::string& line, std::size_t count) {
  std::string text;
  text.reserve(line.size() * count);
  for (std::size_t index = 0; index < count; ++index) {
    text += line;
  }
  return text;
}

TEST(ScenarioText, AByteOrderMarkStartsAFile) {
  // The literal is split after the mark because a hex escape takes every hex digit that follows:
  // the "e" of "element" would become part of \xbf. The same goes for the "f" of "frobnicate"
  // below, whose error at column 1 shows that the mark takes up no column.
  EXPECT_EQ(ErrorOf("\xef\xbb\xbf"
                    "element A\nselect A\n"),
            "");
  EXPECT_EQ(ErrorOf("\xef\xbb\xbf"
                    "frobnicate\n"),
            "s:1:1: error: unknown step \"frobnicate\" (qelhost --help lists them)");
}

TEST(ScenarioText, ColumnsCountCharacters) {
  // The euro sign is three bytes but one column: the opening quote is at 10, the sign at 11, the
  // closing quote at 12 and x at 14. Counted in bytes, x would be at 16.
  EXPECT_EQ(ErrorOf("activate \"\xe2\x82\xac\" x\n"),
            "s:1:14: error: \"activate\" takes one command name");
  // The end of a line, where a missing argument is reported, too.
  EXPECT_EQ(ErrorOf("add  # \xc3\xa4\n"), "s:1:9: error: \"add\" takes one element");
}

TEST(ScenarioText, NumbersWithLeadingZerosAreTheirValue) {
  // The number is judged by its value and not by its count of digits. The create comes first so
  // that command 1 exists to be ended.
  EXPECT_EQ(ErrorOf("create\nend 0000000000000000000000000001\n"), "");
  EXPECT_EQ(ErrorOf("create\nend 100001\n"),
            "s:2:5: error: \"100001\" is not a command number (1 to 100000)");
  EXPECT_EQ(ErrorOf("create\nend 0\n"),
            "s:2:5: error: \"0\" is not a command number (1 to 100000)");
}

TEST(ScenarioText, ALineUpToItsLimit) {
  // The "#" counts towards the limit, so this comment line is exactly LineBytes long.
  const std::string full = "#" + std::string(limits::LineBytes - 1, 'x');
  // The "\r\n" is not counted, or this full line would be too long.
  EXPECT_EQ(ErrorOf(full + "\r\nnotify\n"), "");
  // One more x makes the line too long, and the column named is that of the first byte over the
  // limit.
  EXPECT_EQ(ErrorOf("notify\n" + full + "x\n"), "s:2:" + std::to_string(limits::LineBytes + 1) +
                                                    ": error: the line is longer than " +
                                                    std::to_string(limits::LineBytes) + " bytes");
}

TEST(ScenarioText, ElementsUpToTheirLimit) {
  std::string model;
  for (std::size_t index = 0; index < limits::Elements; ++index) {
    model += "element e" + std::to_string(index) + "\n";
  }
  EXPECT_EQ(ErrorOf(model), "");
  // With one element on each earlier line, the extra one is on line Elements + 1. Column 9 is x,
  // the first name that no longer fits, after the eight characters of "element ".
  EXPECT_EQ(ErrorOf(model + "element x y\n"),
            "s:" + std::to_string(limits::Elements + 1) + ":9: error: more than " +
                std::to_string(limits::Elements) + " elements: that is as many as a model takes");
}

TEST(ScenarioText, StepsUpToTheirLimit) {
  const std::string steps = Repeated("notify\n", limits::Steps);
  EXPECT_EQ(ErrorOf(steps), "");
  // The two spaces put the step at column 3, so the error must point at the word and not at the
  // start of the line.
  EXPECT_EQ(ErrorOf(steps + "  notify\n"),
            "s:" + std::to_string(limits::Steps + 1) + ":3: error: more than " +
                std::to_string(limits::Steps) + " steps: that is as many as a scenario takes");
}

TEST(ScenarioText, CommandsUpToTheirLimit) {
  const std::string made = Repeated("create\nend\n", static_cast<std::size_t>(limits::Commands));
  EXPECT_EQ(ErrorOf(made), "");
  EXPECT_EQ(ErrorOf(made + "create\n"), "s:" + std::to_string(2 * limits::Commands + 1) +
                                            ":1: error: more than " +
                                            std::to_string(limits::Commands) +
                                            " commands made: that is as many as a scenario takes");
}

}  // namespace
