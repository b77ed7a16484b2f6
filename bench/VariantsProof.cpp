/*
 * Decides which variants count as caught, prints them as a table and reduces them to one pass or
 * fail answer. ReadVariantList starts the outcomes from a text list, setting the target and
 * description and leaving the other fields at their defaults, so a variant reads as not built
 * until its outcome says otherwise. WhyNotBuilt turns a build's output into the reason that
 * JudgeVariant puts in the table. PrintVariantsProof takes its verdicts from JudgeVariant alone,
 * so the table and the final answer cannot disagree.
 */
#include "VariantsProof.h"

#include <fstream>
#include <sstream>

namespace bench {
namespace {

// What a count stopped at one of its sizes says: the variant ran away there.
const char* const StoppedAtASize = "took longer than its limit";

// Runs of blanks and line ends as one space, none at either end.
std::string OneLine(const std::string& text) {
  // A blank is added only after a non-blank, which drops leading blanks and shortens runs, so at
  // most one is left to remove at the end: "  a\n  b\n" becomes "a b".
  std::string line;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (blank) {
      if (!line.empty() && line.back() != ' ') {
        line += ' ';
      }
    } else {
      line += c;
    }
  }
  if (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  return line;
}

}  // namespace

VariantVerdict JudgeVariant(const VariantOutcome& outcome) {
  if (!outcome.built) {
    return {"not measured: it did not build: " + outcome.whyNotBuilt, false};
  }
  // A stop at one size still counts as measured in full. It is told apart by its wording alone, so
  // whatever writes `stopped` must keep the phrase in StoppedAtASize.
  const bool inFull =
      outcome.stopped.empty() || outcome.stopped.find(StoppedAtASize) != std::string::npos;
  if (!inFull) {
    return {"not measured: " + outcome.stopped, false};
  }
  // Tested after the stop, so a count cut short by another limit never reads as "none".
  if (outcome.missed.empty()) {
    return {"none", false};
  }
  std::string misses;
  for (const std::string& target : outcome.missed) {
    misses += (misses.empty() ? "" : "; ") + target;
  }
  if (!outcome.stopped.empty()) {
    misses += " (stopped: " + outcome.stopped + ")";
  }
  return {misses, true};
}

bool PrintVariantsProof(std::FILE* out, const std::vector<VariantOutcome>& outcomes) {
  std::fprintf(out,
               "| variant | what it changes | targets it misses | caught |\n"
               "|---|---|---|---|\n");
  // Doubles as the result: it stays empty exactly when no variant went uncaught.
  std::string uncaught;
  for (const VariantOutcome& outcome : outcomes) {
    const VariantVerdict verdict = JudgeVariant(outcome);
    std::fprintf(out, "| %s | %s | %s | %s |\n", outcome.target.c_str(), outcome.what.c_str(),
                 verdict.misses.c_str(), verdict.caught ? "caught" : "NOT caught");
    if (!verdict.caught) {
      uncaught += (uncaught.empty() ? "" : " ") + outcome.target;
    }
  }
  std::fprintf(out, "\n");
  if (!uncaught.empty()) {
    std::fprintf(out, "NOT caught: %s: the targets no longer catch that fault.\n",
                 uncaught.c_str());
    return false;
  }
  std::fprintf(out, "Every variant misses at least one target: caught.\n");
  return true;
}

std::string WhyNotBuilt(const std::string& buildOutput) {
  std::istringstream lines(buildOutput);
  std::string line;
  std::string wrapped;
  std::string firstError;
  bool inCMakeError = false;
  while (std::getline(lines, line)) {
    // The line that opens the error gives only a place in a CMake file, so it is skipped and the
    // lines after it are gathered, up to the first empty one.
    if (line.rfind("CMake Error", 0) == 0) {
      inCMakeError = true;
      continue;
    }
    if (inCMakeError) {
      if (line.empty()) {
        inCMakeError = false;
      } else {
        wrapped += line + "\n";
      }
    }
    if (firstError.empty() && line.find("error:") != std::string::npos) {
      firstError = line;
    }
  }
  // Tested once flattened, so that gathered lines holding nothing but blanks fall through to the
  // compiler's error.
  if (!OneLine(wrapped).empty()) {
    return OneLine(wrapped);
  }
  return firstError.empty() ? "its build's output says nothing" : firstError;
}

bool ReadVariantList(const std::string& path, std::vector<VariantOutcome>& variants,
                     std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read: the configure of bench/variants did not run";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::size_t tab = line.find('\t');
    // Refuses a line without a tab, an empty one included, and one with nothing before or after
    // it. Only the first tab splits, so later ones stay in the description.
    if (tab == std::string::npos || tab == 0 || tab + 1 == line.size()) {
      error = path + ":" + std::to_string(number) + ": not \"target TAB what it changes\"";
      return false;
    }
    VariantOutcome variant;
    variant.target = line.substr(0, tab);
    variant.what = line.substr(tab + 1);
    // Appends to what the caller passed in; entries read before a bad line remain there after a
    // false return.
    variants.push_back(variant);
  }
  if (variants.empty()) {
    error = path + ": lists no variant";
    return false;
  }
  return true;
}

}  // namespace bench
