// The proof that the targets catch a slower command: which variant counts as
// caught, what the table says of it, and why one did not build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestOutput.h"
#include "VariantsProof.h"

namespace {

// Fills in a reason for not building only when `built` is false, as the expected texts rely on it.
bench::VariantOutcome Outcome(bool built, std::vector<std::string> missed,
                              std::string stopped = "") {
  bench::VariantOutcome outcome;
  outcome.target = "QELPrtTRCrossHighlight_fault";
  outcome.what = "a fault";
  outcome.built = built;
  outcome.whyNotBuilt = built ? "" : "patch: hunk FAILED";
  outcome.missed = std::move(missed);
  outcome.stopped = std::move(stopped);
  return outcome;
}

TEST(VariantsProofTest, AVariantIsCaughtOnlyWhenMeasuredInFullAndMissingATarget) {
  // Both texts speak of a limit, but only this one has the words "took longer than its limit" that
  // JudgeVariant looks for.
  const std::string atASize = "the notifications at 1000x100 took longer than its limit of 90 s";
  const std::string byTheRun = "notification_instructions passed its time limit of 900 s";
  struct Case {
    const char* what;
    bench::VariantOutcome outcome;
    bool caught;
    std::string misses;
  };
  // The last two rows both miss "counted in time" and differ in how they were stopped: the stop at
  // a size keeps its misses and is caught, while the stop of the whole count discards them. The
  // row with two misses fixes the "; " between them.
  const std::vector<Case> cases = {
      {"misses one", Outcome(true, {"own cost at most 1.05 x the model"}), true,
       "own cost at most 1.05 x the model"},
      {"misses two", Outcome(true, {"the fit holds", "own growth"}), true,
       "the fit holds; own growth"},
      {"misses none", Outcome(true, {}), false, "none"},
      {"did not build", Outcome(false, {}), false,
       "not measured: it did not build: patch: hunk FAILED"},
      {"ran away at a size", Outcome(true, {"counted in time", "the fit holds"}, atASize), true,
       "counted in time; the fit holds (stopped: " + atASize + ")"},
      {"stopped by the whole count's limit", Outcome(true, {"counted in time"}, byTheRun), false,
       "not measured: " + byTheRun},
  };
  for (const Case& c : cases) {
    const bench::VariantVerdict verdict = bench::JudgeVariant(c.outcome);
    EXPECT_EQ(verdict.caught, c.caught) << c.what;
    EXPECT_EQ(verdict.misses, c.misses) << c.what;
  }
}

TEST(VariantsProofTest, OneVariantNotCaughtFailsTheProofAndIsNamed) {
  // Two variants that differ in their misses and names alone, so the proof's answer turns on the
  // second one.
  bench::VariantOutcome caught = Outcome(true, {"the fit holds"});
  caught.target = "QELPrtTRCrossHighlight_caught";
  bench::VariantOutcome missed = Outcome(true, {});
  missed.target = "QELPrtTRCrossHighlight_unseen";
  // Starts as the opposite of the answer expected, so the callback must really have set it; the
  // second print likewise starts from false and expects true. Captured returns only the text,
  // hence the capture by reference.
  bool proved = true;
  const std::string text = benchtest::Captured([&](std::FILE* out) {
    proved = bench::PrintVariantsProof(out, {caught, missed});
  });
  EXPECT_FALSE(proved);
  EXPECT_NE(text.find("| QELPrtTRCrossHighlight_unseen | a fault | none | NOT caught |"),
            std::string::npos)
      << text;
  // The colon right after the name shows that the caught variant, which comes first in the list,
  // is not named along with it.
  EXPECT_NE(text.find("NOT caught: QELPrtTRCrossHighlight_unseen:"), std::string::npos) << text;
  const std::string all = benchtest::Captured(
      [&](std::FILE* out) { proved = bench::PrintVariantsProof(out, {caught}); });
  EXPECT_TRUE(proved) << all;
}

TEST(VariantsProofTest, WhyAVariantDidNotBuildIsThePatchsMessageElseTheFirstError) {
  struct Case {
    const char* what;
    std::string output;
    std::string why;
  };
  // In the first case the CMake header is dropped, the two indented lines are joined into one, and
  // the empty line keeps ninja's message out. The second has two compiler errors, of which the
  // first is wanted. The third has no "error:" at all, so the fixed sentence is returned.
  const std::vector<Case> cases = {
      {"the patch did not apply",
       "[1/3] Patching\nCMake Error at cmake/ApplyPatch.cmake:20 (message):\n  "
       "QELPrtTRCrossHighlight_fault: slowed.patch does not apply:\n  Hunk #1 FAILED at 40.\n\n"
       "ninja: build stopped\n",
       "QELPrtTRCrossHighlight_fault: slowed.patch does not apply: Hunk #1 FAILED at 40."},
      {"it did not compile",
       "[2/3] Building CXX\nCommand.cpp:12:3: error: 'spin' was not declared\n"
       "Command.cpp:14:1: error: expected ';'\n",
       "Command.cpp:12:3: error: 'spin' was not declared"},
      {"nothing said", "ninja: build stopped\n", "its build's output says nothing"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bench::WhyNotBuilt(c.output), c.why) << c.what;
  }
}

TEST(VariantsProofTest, TheListOfVariantsIsReadAndABadLineIsNamed) {
  const std::filesystem::path folder = benchtest::OwnFolder("variants");
  const std::string path = (folder / "speed-variants.txt").string();
  // The temporary stream closes the file at the end of the statement, so the read below sees the
  // whole line.
  std::ofstream(path) << "QELPrtTRCrossHighlight_slowed\ta 20-step spin per inserted element\n";
  std::vector<bench::VariantOutcome> variants;
  std::string error;
  ASSERT_TRUE(bench::ReadVariantList(path, variants, error)) << error;
  ASSERT_EQ(variants.size(), 1U);
  EXPECT_EQ(variants[0].target, "QELPrtTRCrossHighlight_slowed");
  EXPECT_EQ(variants[0].what, "a 20-step spin per inserted element");
  // The good first line shows that the error gives the number of the bad line, 2, and not merely
  // that of the first.
  std::ofstream(path) << "QELPrtTRCrossHighlight_slowed\tspin\nno tab here\n";
  // ReadVariantList adds to the vector, so the entry from the first read is removed before the
  // second.
  variants.clear();
  EXPECT_FALSE(bench::ReadVariantList(path, variants, error));
  EXPECT_NE(error.find(path + ":2:"), std::string::npos) << error;
}

}  // namespace
