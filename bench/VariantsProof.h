// The proof that the targets catch a slower command: each variant of
// bench/variants/ counted as the real command is, and caught when it misses
// at least one target, measured in full. A variant that did not build, or
// whose count was stopped by a limit other than that of one of its sizes,
// proves nothing and is not caught.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

struct VariantOutcome {
  std::string target;  // QELPrtTRCrossHighlight_NAME
  std::string what;    // what it changes
  bool built = false;
  std::string whyNotBuilt;
  std::vector<std::string> missed;  // the targets its count did not meet
  std::string stopped;              // why its count was stopped, empty when it was not
};

struct VariantVerdict {
  std::string misses;  // the table's column: what it missed, or why it was not measured
  bool caught = false;
};

VariantVerdict JudgeVariant(const VariantOutcome& outcome);

// The table, and the line that says whether every variant was caught; false when one was not.
bool PrintVariantsProof(std::FILE* out, const std::vector<VariantOutcome>& outcomes);

// Why a variant did not build, in a line, from its build's output: the
// patch's own message when it did not apply (CMake wraps it), else the
// compiler's first error.
std::string WhyNotBuilt(const std::string& buildOutput);

// The list CMake writes of the variants, "target TAB what it changes" a
// line; false with what is wrong, and where, in `error`.
bool ReadVariantList(const std::string& path, std::vector<VariantOutcome>& variants,
                     std::string& error);

}  // namespace bench
