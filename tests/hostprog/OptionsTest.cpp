// qelhost's command line: each form of each option, and each way to get it wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostprog/Options.h"

namespace {

using Arguments = std::vector<std::string>;

// For tests that look only at the message: the parsed options are dropped. An empty result means
// the command line was accepted.
std::string Problem(const Arguments& arguments) {
  hostprog::Options options;
  return hostprog::ParseOptions(arguments, options);
}

TEST(Options, ValuesTakeBothForms) {
  // The same four settings twice, first with each value as an argument of its own, then joined to
  // its option by "=". Both must give the same options.
  for (const Arguments& arguments :
       {Arguments{"--validate", "--seed", "3", "--steps", "10", "--plugin", "p.so"},
        Arguments{"--validate", "--seed=3", "--steps=10", "--plugin=p.so"}}) {
    // Fresh for each form, so that values left by the first cannot satisfy the checks on the
    // second.
    hostprog::Options options;
    ASSERT_EQ(hostprog::ParseOptions(arguments, options), "");
    EXPECT_EQ(options.seed, 3u);
    EXPECT_EQ(options.steps, 10u);
    EXPECT_EQ(options.plugin, "p.so");
  }
}

TEST(Options, NumbersAtTheEndsOfTheirRanges) {
  hostprog::Options options;
  // The seed is the largest 64-bit unsigned value, 2^64 - 1, so reading it through a signed or
  // floating-point type would lose it. The step limit is lower: 1000000001 is among the mistakes
  // below.
  ASSERT_EQ(hostprog::ParseOptions(
                {"--validate", "--seed=18446744073709551615", "--steps", "1000000000"}, options),
            "");
  EXPECT_EQ(options.seed, 18446744073709551615u);
  EXPECT_EQ(options.steps, 1000000000u);
  // The assignment clears the options before the call fills them again, so nothing from the first
  // parse remains. Leading zeros are allowed and do not make the number octal: "0001" is 1.
  ASSERT_EQ(hostprog::ParseOptions({"--validate", "--seed=0", "--steps=0001"}, options = {}), "");
  EXPECT_EQ(options.seed, 0u);
  EXPECT_EQ(options.steps, 1u);
}

TEST(Options, AScenarioAfterTheEndOfTheOptions) {
  hostprog::Options options;
  // The bare "--" ends the options. Without it, an argument that starts with two dashes would be
  // read as an option, not as a path.
  ASSERT_EQ(hostprog::ParseOptions({"--trace", "--", "--odd.scenario"}, options), "");
  EXPECT_TRUE(options.trace);
  EXPECT_EQ(options.scenarioPath, "--odd.scenario");
}

// A path from the root is a path on Windows too, never an option "/name".
TEST(Options, PathsFromTheRootAreValues) {
  hostprog::Options options;
  ASSERT_EQ(hostprog::ParseOptions({"--plugin", "/p/q.so", "/a.scenario"}, options), "");
  EXPECT_EQ(options.plugin, "/p/q.so");
  EXPECT_EQ(options.scenarioPath, "/a.scenario");
}

// The help in each of its forms, Windows' "/?" alone on the line; the version.
TEST(Options, HelpAndVersion) {
  for (const Arguments& arguments : {Arguments{"-h"}, Arguments{"--help"}, Arguments{"/?"}}) {
    hostprog::Options options;
    ASSERT_EQ(hostprog::ParseOptions(arguments, options), "");
    EXPECT_TRUE(options.help) << arguments.front();
    // The path is optional and must stay unset: "/?" alone must not also be kept as a scenario's
    // path.
    EXPECT_FALSE(options.scenarioPath) << arguments.front();
  }
  hostprog::Options options;
  ASSERT_EQ(hostprog::ParseOptions({"--version"}, options), "");
  EXPECT_TRUE(options.version);
  EXPECT_FALSE(options.help);
  // Beside anything else, "/?" is a scenario's path, as on Linux it may be.
  ASSERT_EQ(hostprog::ParseOptions({"--trace", "/?"}, options = {}), "");
  EXPECT_FALSE(options.help);
  EXPECT_EQ(options.scenarioPath, "/?");
}

TEST(Options, ATimeLimitAtTheEndsOfItsRange) {
  hostprog::Options options;
  // The limit needs no --validate, unlike --seed and --steps, and the next case shows that it may
  // also stand beside it.
  ASSERT_EQ(hostprog::ParseOptions({"--time-limit", "1"}, options), "");
  EXPECT_EQ(options.timeLimit, 1u);
  ASSERT_EQ(hostprog::ParseOptions({"--validate", "--time-limit=86400"}, options = {}), "");
  EXPECT_EQ(options.timeLimit, 86400u);
}

// The child's command line says what the parent's options say, whatever form
// they were given in, and the scenario stays a scenario whatever its name.
TEST(Options, TheChildsArgumentsMeanTheSame) {
  // A traced scenario whose path looks like an option and whose plug-in path holds a "=", a
  // validation with a seed of 0, and no arguments at all.
  for (const Arguments& arguments :
       {Arguments{"--trace", "--plugin", "p=q.so", "--time-limit", "5", "--", "--odd.scenario"},
        Arguments{"--validate", "--seed=0", "--steps", "7"}, Arguments{}}) {
    hostprog::Options given;
    ASSERT_EQ(hostprog::ParseOptions(arguments, given), "");
    const Arguments child = hostprog::ChildArguments(given);
    // Stops the test here, since front() on an empty vector is undefined. Even the empty command
    // line must yield one argument, --in-process.
    ASSERT_FALSE(child.empty());
    EXPECT_EQ(child.front(), "--in-process");
    hostprog::Options taken;
    // Parsing the child's arguments again checks their meaning and not their spelling. It also
    // proves them a legal command line: had the limit of 5 been passed on, this parse would fail,
    // because --in-process refuses --time-limit.
    ASSERT_EQ(hostprog::ParseOptions(child, taken), "");
    EXPECT_TRUE(taken.inProcess);
    EXPECT_EQ(taken.trace, given.trace);
    EXPECT_EQ(taken.validate, given.validate);
    EXPECT_EQ(taken.seed, given.seed);
    EXPECT_EQ(taken.steps, given.steps);
    EXPECT_EQ(taken.plugin, given.plugin);
    // For "--odd.scenario" this holds only if the child's arguments put "--" before the path.
    EXPECT_EQ(taken.scenarioPath, given.scenarioPath);
    // The limit is the parent's to keep.
    EXPECT_FALSE(taken.timeLimit);
  }
}

// The problem is the whole message, compared exactly, so a change of wording in the parser needs
// the same change here.
struct BadCommandLine {
  Arguments arguments;
  std::string problem;
};

class BadOptions : public testing::TestWithParam<BadCommandLine> {};

TEST_P(BadOptions, AreNamed) { EXPECT_EQ(Problem(GetParam().arguments), GetParam().problem); }

// Some rows fix less obvious rules. "-h" and "--help" are one option, so together they count as
// given twice, under the long name. An argument after --steps is its value even when it starts
// with a dash, hence "-1" is quoted as a bad number. A missing value gets the same message without
// the "not" part. A sign is refused, even "+1". "--step" is not accepted as short for "--steps".
// The limits are tried one past each end: 0 and 86401 for the time limit.
INSTANTIATE_TEST_SUITE_P(
    EachMistake, BadOptions,
    testing::Values(
        BadCommandLine{{"--trace", "--trace"}, "--trace is given twice"},
        BadCommandLine{{"--validate", "--steps=1", "--steps", "2"}, "--steps is given twice"},
        BadCommandLine{{"-h", "--help"}, "--help is given twice"},
        BadCommandLine{{"--version=1"}, "--version takes no value"},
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
        BadCommandLine{{"--step=3"}, "unknown option \"--step=3\""},
        BadCommandLine{{"--time-limit", "0"},
                       "--time-limit needs a whole number from 1 to 86400, not \"0\""},
        BadCommandLine{{"--time-limit=86401"},
                       "--time-limit needs a whole number from 1 to 86400, not \"86401\""},
        BadCommandLine{{"--in-process", "--time-limit=5"},
                       "--time-limit is kept by qelhost over its child: --in-process runs "
                       "without one"}));

}  // namespace
