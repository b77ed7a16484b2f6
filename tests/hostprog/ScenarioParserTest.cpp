// What the scenario parser makes of each construct. Its messages for bad
// input are checked through the program, with the files under bad/.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "harness/ScenarioParser.h"

namespace {

using Lines = std::vector<std::string>;

Lines Steps(const scenario::ParseResult& result) {
  Lines lines;
  for (const scenario::Step& step : result.scenario.steps) {
    // As the validator writes it: the parsed event, with every default filled in.
    lines.push_back(scenario::StepText(step.event));
  }
  return lines;
}

scenario::ParseResult Parse(const std::string& text) {
  return scenario::ParseScenario(text, "test.scenario", "test");
}

const char* const EveryConstruct = R"(# comment line
element A B
element C
associates A -> B C
associates B ->
associates C -> null A null
activate Select
activate "Select "
activate Select
create
select A null B
add C
remove null
fault allocation
create                 # its allocation fails: no number taken
heal allocation
create no-editor
end 1
end
fault creation 2
fault null-entry A
fault null-entry B 1
fault query C
fault no-set B
fault no-path A
fault subscription
fault no-editor
fault no-selector
fault no-selection-set
fault no-highlight-set
heal query C
heal
create
deactivate
clear
notify
notify null
notify forged
notify foreign
notify unpublished
request-destruction 3
identity meta-object
identity meta-name
identity kind-of "QEL Command"
delete
fault all-null C
)";

TEST(ScenarioParser, ReadsEveryStepAndFaultAsWritten) {
  const scenario::ParseResult result = Parse(EveryConstruct);
  ASSERT_FALSE(result.error) << result.error->Text();
  EXPECT_EQ(result.scenario.model.elements, (Lines{"A", "B", "C"}));
  EXPECT_EQ(result.scenario.model.associates.at("A"), (Lines{"B", "C"}));
  EXPECT_EQ(result.scenario.model.associates.at("B"), Lines{});
  EXPECT_EQ(result.scenario.model.associates.at("C"), (Lines{"null", "A", "null"}));
  // In order of first use, each once.
  EXPECT_EQ(result.scenario.commandNames, (Lines{"Select", "Select "}));
  EXPECT_EQ(Steps(result), (Lines{
                               "activate Select",
                               "activate \"Select \"",
                               "activate Select",
                               "create",
                               "select A null B",
                               "add C",
                               "remove null",
                               "fault allocation",
                               "create",
                               "heal allocation",
                               "create no-editor",
                               "end 1",
                               "end",
                               "fault creation 2",
                               // After the last associate unless a position is given.
                               "fault null-entry A 3",
                               "fault null-entry B 1",
                               "fault query C",
                               "fault no-set B",
                               "fault no-path A",
                               "fault subscription",
                               "fault no-editor",
                               "fault no-selector",
                               "fault no-selection-set",
                               "fault no-highlight-set",
                               "heal query C",
                               "heal",
                               "create",
                               "deactivate",
                               "clear",
                               "notify",
                               "notify null",
                               "notify forged",
                               "notify foreign",
                               "notify unpublished",
                               "request-destruction 3",
                               "identity meta-object",
                               "identity meta-name",
                               "identity kind-of \"QEL Command\"",
                               "delete",
                               "fault all-null C",
                           }));
  const scenario::Step& failedCreation = result.scenario.steps[8];
  EXPECT_EQ(failedCreation.text, "create");
  EXPECT_TRUE(std::holds_alternative<harness::event::Create>(failedCreation.event));
  EXPECT_EQ(failedCreation.comment, "its allocation fails: no number taken");
  EXPECT_EQ(failedCreation.where.line, 15);
  EXPECT_EQ(failedCreation.where.column, 1);
}

// A file written on Windows, or with tabs and trailing comments, means the same.
TEST(ScenarioParser, LineEndsBlanksAndCommentsChangeNothingButTheComment) {
  const std::string plain = "element A B\nassociates A -> B\nactivate Select\nselect A B\n";
  const std::string crlf = "element A B\r\nassociates A -> B\r\nactivate Select\r\nselect A B\r\n";
  const std::string spaced =
      "\telement   A\tB  \n  associates A  ->  B # why\nactivate Select\n\n   # nothing\n"
      "select\tA B#last";
  const scenario::ParseResult expected = Parse(plain);
  ASSERT_FALSE(expected.error);
  for (const std::string& text : {crlf, spaced}) {
    SCOPED_TRACE(text);
    const scenario::ParseResult result = Parse(text);
    ASSERT_FALSE(result.error) << result.error->Text();
    EXPECT_EQ(result.scenario.model.elements, expected.scenario.model.elements);
    EXPECT_EQ(result.scenario.model.associates, expected.scenario.model.associates);
    EXPECT_EQ(Steps(result), Steps(expected));
    ASSERT_EQ(result.scenario.steps.size(), 2U);
    EXPECT_EQ(result.scenario.steps[1].text, "select A B");
  }
  EXPECT_EQ(Parse(spaced).scenario.steps[1].comment, "last");
  // Columns count characters from 1, a tab as one, and a two-byte "é" as one.
  const scenario::ParseResult tabbed = Parse("element A\r\n\tselect A\tQ\r\n");
  ASSERT_TRUE(tabbed.error);
  EXPECT_EQ(tabbed.error->Text(), "test.scenario:2:11: error: unknown element \"Q\"");
  const scenario::ParseResult accented = Parse("activate \"\xc3\xa9\" Q\n");
  ASSERT_TRUE(accented.error);
  EXPECT_EQ(accented.error->Text(),
            "test.scenario:1:14: error: \"activate\" takes one command name");
}

// A command name that needs quotes keeps them in the step's text, and reads back the same.
TEST(ScenarioParser, QuotedCommandNamesReadBackAsTheyWere) {
  for (const std::string name :
       {"Select", "", "Select ", " ", "say \"hi\"", "back\\slash", "a#b", "Sélection"}) {
    SCOPED_TRACE(name);
    const std::string step = "activate " + scenario::QuotedIfNeeded(name);
    const scenario::ParseResult result = Parse(step + "\n");
    ASSERT_FALSE(result.error) << result.error->Text();
    ASSERT_EQ(result.scenario.steps.size(), 1U);
    EXPECT_EQ(std::get<harness::event::Activate>(result.scenario.steps[0].event).command, name);
    EXPECT_EQ(result.scenario.steps[0].text, step);
  }
  EXPECT_EQ(scenario::QuotedIfNeeded("Select"), "Select");
  EXPECT_EQ(scenario::QuotedIfNeeded("say \"hi\""), "\"say \\\"hi\\\"\"");
}

// The validator prints its runs with StepText and ScenarioText: what they
// write reads back as the same model and the same events.
TEST(ScenarioParser, WrittenStepsReadBackAsTheSameEvents) {
  const scenario::ParseResult result = Parse(EveryConstruct);
  ASSERT_FALSE(result.error) << result.error->Text();
  std::vector<harness::HostEvent> events;
  for (const scenario::Step& step : result.scenario.steps) {
    events.push_back(step.event);
  }
  const std::string written = scenario::ScenarioText(result.scenario.model, events);
  const scenario::ParseResult again = Parse(written);
  ASSERT_FALSE(again.error) << again.error->Text() << "\n" << written;
  EXPECT_EQ(again.scenario.model.elements, result.scenario.model.elements);
  EXPECT_EQ(again.scenario.model.associates, result.scenario.model.associates);
  EXPECT_EQ(Steps(again), Steps(result));
}

// Nothing of a scenario with an error is to be run.
TEST(ScenarioParser, AnErrorLeavesNoStepsToRun) {
  const scenario::ParseResult result = Parse("element A\nselect A\nclear\nselect Z\n");
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->Text(), "test.scenario:4:8: error: unknown element \"Z\"");
  EXPECT_TRUE(result.scenario.steps.empty());
}

// A scenario that would run nothing is refused at the end of its text; one
// step is enough to run.
TEST(ScenarioParser, ARunnableScenarioHoldsAStep) {
  const struct {
    const char* text;
    const char* error;  // empty when it runs
  } cases[] = {
      {"", "test.scenario:1:1: error: the scenario is empty: it needs one step at least"},
      {"\xEF\xBB\xBF",
       "test.scenario:1:1: error: the scenario is empty: it needs one step at least"},
      {"# only a comment\n\n",
       "test.scenario:3:1: error: the scenario is empty: it needs one step at least"},
      {"element A B\nassociates A -> B\n",
       "test.scenario:3:1: error: the scenario has a model but no step: it needs one step at "
       "least"},
      {"element A  # no line end",
       "test.scenario:1:25: error: the scenario has a model but no step: it needs one step at "
       "least"},
      {"clear", ""},
      {"element A\nselect A\n", ""},
  };
  for (const auto& row : cases) {
    const scenario::ParseResult result =
        scenario::ParseRunnableScenario(row.text, "test.scenario", "test");
    const std::string error = result.error ? result.error->Text() : std::string();
    EXPECT_EQ(error.substr(0, std::string(row.error).size()), row.error) << row.text;
    EXPECT_EQ(result.error.has_value(), *row.error != '\0') << row.text;
    EXPECT_EQ(error.find("(qelhost --help lists them)") != std::string::npos,
              result.error.has_value())
        << error;
  }
  // Read as a part of a scenario, a model alone is no error.
  EXPECT_FALSE(Parse("element A\n").error);
}

// --help describes the format from FormatHelp(): each word a line or a fault
// can start with has its own entry there.
TEST(ScenarioParser, TheFormatHelpDescribesEveryStepAndFault) {
  const std::string help(scenario::FormatHelp());
  std::vector<std::string> keywords = scenario::LineKeywords();
  const std::vector<std::string> faults = scenario::FaultKeywords();
  keywords.insert(keywords.end(), faults.begin(), faults.end());
  for (const std::string& keyword : keywords) {
    EXPECT_NE(help.find("\n  " + keyword + " "), std::string::npos) << keyword;
  }
  // And each is a word the parser knows: none of them is an unknown step.
  for (const std::string& keyword : scenario::LineKeywords()) {
    const scenario::ParseResult result = Parse(keyword + "\n");
    if (result.error) {
      EXPECT_EQ(result.error->message.find("unknown step"), std::string::npos) << keyword;
    }
  }
}

}  // namespace
