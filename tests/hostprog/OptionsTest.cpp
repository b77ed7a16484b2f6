// qelhost's command line: each form of each option, and each way to get it wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostprog/Options.h"

namespace {

using Arguments = std::vector<std::string>;

std::string Problem(const Arguments& arguments) {
  hostprog::Options options;
  return hostprog::ParseOptions(arguments, options);
}

TEST(Options, ValuesTakeBothForms) {
  for (const Arguments& arguments :
       {Arguments{"--validate", "--seed", "3", "--steps", "10", "--plugin", "p.so"},
        Arguments{"--validate", "--seed=3", "--steps=10", "--plugin=p.so"}}) {
    hostprog::Options options;
    ASSERT_EQ(hostprog::ParseOptions(arguments, options), "");
    EXPECT_EQ(options.seed, 3u);
    EXPECT_EQ(options.steps, 10u);
    EXPECT_EQ(options.plugin, "p.so");
  }
}

TEST(Options, NumbersAtTheEndsOfTheirRanges) {
  hostprog::Options options;
  ASSERT_EQ(hostprog::ParseOptions(
                {"--validate", "--seed=18446744073709551615", "--steps", "1000000000"}, options),
            "");
  EXPECT_EQ(options.seed, 18446744073709551615u);
  EXPECT_EQ(options.steps, 1000000000u);
  ASSERT_EQ(hostprog::ParseOptions({"--validate", "--seed=0", "--steps=0001"}, options = {}), "");
  EXPECT_EQ(options.seed, 0u);
  EXPECT_EQ(options.steps, 1u);
}

TEST(Options, AScenarioAfterTheEndOfTheOptions) {
  hostprog::Options options;
  ASSERT_EQ(hostprog::ParseOptions({"--trace", "--", "--odd.scenario"}, options), "");
  EXPECT_TRUE(options.trace);
  EXPECT_EQ(options.scenarioPath, "--odd.scenario");
}

struct BadCommandLine {
  Arguments arguments;
  std::string problem;
};

class BadOptions : public testing::TestWithParam<BadCommandLine> {};

TEST_P(BadOptions, AreNamed) { EXPECT_EQ(Problem(GetParam().arguments), GetParam().problem); }

INSTANTIATE_TEST_SUITE_P(
    EachMistake, BadOptions,
    testing::Values(
        BadCommandLine{{"--trace", "--trace"}, "--trace is given twice"},
        BadCommandLine{{"--validate", "--steps=1", "--steps", "2"}, "--steps is given twice"},
        BadCommandLine{{"-h", "--help"}, "--help is given twice"},
        BadCommandLine{{"--in-process=1"}, "--in-process takes no value"},
        BadCommandLine{{"--plugin="}, "--plugin needs the path of a plug-in file"},
        BadCommandLine{{"--validate", "--seed"},
                       "--seed needs a whole number from 0 to 18446744073709551615"},
        BadCommandLine{{"--validate", "--steps", "-1"},
                       "--steps needs a whole number from 1 to 1000000000, not \"-1\""},
        BadCommandLine{{"--validate", "--steps", "1000000001"},
                       "--steps needs a whole number from 1 to 1000000000, not \"1000000001\""},
        BadCommandLine{{"--validate", "--seed", "+1"},
                       "--seed needs a whole number from 0 to 18446744073709551615, not \"+1\""},
        BadCommandLine{{"--seed", "1"}, "--seed and --steps go with --validate"},
        BadCommandLine{{"--validate", "a.scenario"},
                       "--validate makes its own run: it takes no scenario, --trace or "
                       "--print-default"},
        BadCommandLine{{"--print-default", "FILE"},
                       "--print-default prints the built-in scenario: it takes no scenario file"},
        BadCommandLine{{""}, "the scenario path is empty"},
        BadCommandLine{{"a", "b"}, "one scenario at a time: \"a\" and \"b\" are given"},
        BadCommandLine{{"--step=3"}, "unknown option \"--step=3\""}));

}  // namespace
