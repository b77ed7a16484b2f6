/*
 * Turns benchmark results into Markdown tables, each followed by a verdict against a fixed or
 * per-service limit. PrintSummary runs the three table printers in turn and joins their verdicts
 * with the failure flag. The cost and growth tables look their figures up by benchmark name and
 * leave out what did not run, while the scaling table takes its figures ready-made. Rows are
 * gathered in a string first, so a heading and verdict appear only when there is a row to show.
 */
#include "SummaryTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "HostServiceGrowth.h"
#include "LeastSquares.h"

namespace bench {
namespace {

// Lets the command take at most 5 % longer than the baseline: 1050 ns against 1000 ns still
// passes.
const double RatioTarget = 1.05;
// The work per insertion is the same at every size (its instructions are
// flat, instruction_report holds them to it); the time's rise past 10^4 is the
// stand-in's tables leaving the caches, and the baseline rises alike. In 24
// runs on one machine (8 free, 8 pinned to four cores, 8 pinned beside eleven
// busy cores) the worst size came to 1.26 to 1.48: the limit is the highest of
// them with a margin of 0.2 for a machine with other caches. An n log n pass
// would reach 2 before the caches, a quadratic one 1000.
const double ScalingTarget = 1.7;

std::string Format(const char* format, double value) {
  // snprintf cuts the text to 63 characters and a terminator, so a long format loses its end
  // rather than overrunning the buffer.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Three significant figures in the unit that suits the value.
std::string Duration(double nanoseconds) {
  if (nanoseconds < 1e3) {
    return Format("%.3g ns", nanoseconds);
  }
  if (nanoseconds < 1e6) {
    return Format("%.3g µs", nanoseconds / 1e3);
  }
  if (nanoseconds < 1e9) {
    return Format("%.3g ms", nanoseconds / 1e6);
  }
  return Format("%.3g s", nanoseconds / 1e9);
}

std::string Count(long long value) {
  std::string digits = std::to_string(value);
  // Works from the right, so an insertion never shifts the positions still to come: 1234567
  // becomes "1234 567" at position 4, then "1 234 567" at position 1. Three digits or fewer start
  // at 0 or below and stay as they are.
  for (int position = static_cast<int>(digits.size()) - 3; position > 0; position -= 3) {
    digits.insert(static_cast<std::size_t>(position), " ");
  }
  return digits;
}

// Least squares over the points (log n, log time of n operations).
double FittedExponent(const std::vector<int>& sizes, const std::vector<double>& perOperation) {
  std::vector<double> logN;
  std::vector<double> logTime;
  for (std::size_t index = 0; index < sizes.size(); ++index) {
    logN.push_back(std::log(static_cast<double>(sizes[index])));
    // The time of one operation times n gives the time of all n, whose slope is the exponent: a
    // constant time per operation fits 1, one that doubles whenever n doubles fits 2. Both vectors
    // must run in the same order, with a time above 0 for each size.
    logTime.push_back(std::log(perOperation[index] * static_cast<double>(sizes[index])));
  }
  return Slope(logN, logTime);
}

}  // namespace

std::string BenchmarkName(const char* family, const ModelSize& size) {
  return std::string(family) + "/" + size.Shape();
}

bool PrintCostTable(std::ostream& out, const BenchmarkResults& results,
                    const std::vector<ModelSize>& costSizes) {
  std::ostringstream rows;
  bool met = true;
  bool any = false;
  for (const ModelSize& size : costSizes) {
    const BenchmarkResult* result = results.Find(BenchmarkName("cost", size));
    // A size without a result, or whose result lacks the ratio, gets no row and leaves the verdict
    // alone.
    if (result == nullptr || result->counters.count("ratio") == 0) {
      continue;
    }
    any = true;
    const double ratio = result->counters.at("ratio");
    // The counters hold seconds and Duration wants nanoseconds.
    const double command = result->counters.at("command") * 1e9;
    const double baseline = result->counters.at("baseline") * 1e9;
    // One size over the limit fails the table for good, whatever the later sizes show. The
    // unrounded ratio is compared, not the three decimals printed.
    met = met && ratio <= RatioTarget;
    rows << "| " << size.SpacedShape() << " | " << Count(size.Entries()) << " | "
         << Format("%.3f", ratio) << " | " << Duration(command) << " | " << Duration(baseline)
         << " | " << Duration(command / static_cast<double>(size.Entries())) << " |\n";
  }
  if (any) {
    out << "\nGuards: the plug-in's own code adds no time a user would see to a selection change:"
           " its time against the host calls it must make.\n";
    out << "\n| selected x associates | entries | command / baseline | command per notification "
           "| baseline per notification | command per insertion |\n"
        << "|---|---:|---:|---:|---:|---:|\n"
        << rows.str();
    out << "\nRatio command/baseline at most " << Format("%.2f", RatioTarget)
        << " at every size: " << (met ? "met" : "NOT met") << ".\n";
  }
  return met;
}

bool PrintScalingTable(std::ostream& out, const std::vector<ScalingResult>& scaling) {
  // Nothing measured counts as met, and no heading is printed.
  if (scaling.empty()) {
    return true;
  }
  std::ostringstream rows;
  double worst = 0.0;
  for (const ScalingResult& result : scaling) {
    // Only the command's growth is judged; the baseline's is printed beside it for comparison.
    worst = std::max(worst, result.command.medianGrowth);
    rows << "| " << Count(result.size.Entries()) << " | " << result.size.SpacedShape() << " | "
         << Duration(result.command.medianNanosecondsPerInsertion) << " | "
         << Duration(result.baseline.medianNanosecondsPerInsertion) << " | "
         << Format("%.3f", result.command.medianNanosecondsPerInsertion /
                               result.baseline.medianNanosecondsPerInsertion)
         << " | " << Format("%.2f", result.command.medianGrowth) << " | "
         << Format("%.2f", result.baseline.medianGrowth) << " |\n";
  }
  // The worst size decides: growths of 1.00, 1.30 and 1.48 pass at 1.48, and a single 1.75 would
  // fail.
  const bool met = worst <= ScalingTarget;
  out << "\nGuards: the plug-in's time per insertion does not grow with the entries (no pass"
         " worse than linear).\n";
  out << "\n| entries | selected x associates | command per insertion, median | baseline per "
         "insertion, median | command / baseline | command against the smallest, median | "
         "baseline against the smallest, median |\n"
      << "|---:|---|---:|---:|---:|---:|---:|\n"
      << rows.str();
  out << "\nTime per insertion at every size within " << Format("%.2f", ScalingTarget)
      << " times that of the smallest (worst " << Format("%.2f", worst)
      << "): " << (met ? "met" : "NOT met") << ".\n";
  return met;
}

bool PrintGrowthTable(std::ostream& out, const BenchmarkResults& results) {
  std::ostringstream rows;
  bool met = true;
  bool any = false;
  for (const GrowthService& service : GrowthServices()) {
    std::vector<double> times;
    std::string row = "| " + service.description + " |";
    for (int size : GrowthSizes()) {
      const BenchmarkResult* result =
          results.Find("growth/" + service.name + "/" + std::to_string(size));
      if (result == nullptr || result->counters.count("per_operation") == 0) {
        row += " - |";
        continue;
      }
      // Kept in the order of GrowthSizes, which FittedExponent relies on to pair each time with
      // its n.
      times.push_back(result->counters.at("per_operation") * 1e9);
      row += " " + Duration(times.back()) + " |";
    }
    // The fit needs a time for every size: with one absent, the later times would be paired with
    // the wrong n. Such a service is left out of both the table and the verdict.
    if (times.size() != GrowthSizes().size()) {
      continue;
    }
    const double exponent = FittedExponent(GrowthSizes(), times);
    any = true;
    rows << row << " " << Format("%.3f", exponent) << " | ";
    // A limit of 0 or below means the exponent is shown but not judged here, so it cannot fail the
    // table.
    if (service.exponentLimit <= 0.0) {
      rows << "judged in instructions |\n";
      continue;
    }
    // A service with a limit of 1.10 passes at a fitted 1.08 and fails at 1.12, which also marks
    // its own row.
    const bool serviceMet = exponent <= service.exponentLimit;
    met = met && serviceMet;
    rows << Format("%.2f", service.exponentLimit) << (serviceMet ? "" : " NOT met") << " |\n";
  }
  if (any) {
    out << "\nGuards the stand-in, not the plug-in: the host services the command and the baseline"
           " both call grow with their work, so that the plug-in's growth figures are its own.\n";
    out << "\n| host service, time per operation |";
    for (int size : GrowthSizes()) {
      out << " n = " << Count(size) << " |";
    }
    out << " fitted exponent | at most |\n|---|";
    // Counts from 0 through size + 1, which makes one column per size and two more for the
    // exponent and its limit: four sizes give six. The service's own column is already written
    // above.
    for (std::size_t column = 0; column <= GrowthSizes().size() + 1; ++column) {
      out << "---:|";
    }
    out << "\n" << rows.str();
    out << "\nNo host service grows faster than its work (the time of n operations grows as n^e, "
           "e fitted from n = "
        << Count(GrowthSizes().front()) << " to " << Count(GrowthSizes().back())
        << ", within each service's limit): " << (met ? "met" : "NOT met") << ".\n";
  }
  return met;
}

bool PrintSummary(std::ostream& out, const BenchmarkResults& results,
                  const std::vector<ModelSize>& costSizes,
                  const std::vector<ScalingResult>& scaling) {
  bool met = !results.anyFailed;
  // The call stands to the left of && on purpose: the other way round, an earlier miss would
  // short-circuit it and its table would not be printed.
  met = PrintCostTable(out, results, costSizes) && met;
  met = PrintScalingTable(out, scaling) && met;
  met = PrintGrowthTable(out, results) && met;
  // A failed benchmark makes the verdict false even when every table printed says met, so this
  // line gives the reason.
  if (results.anyFailed) {
    out << "\nA benchmark failed: see its full report.\n";
  }
  out << "\n" << (met ? "All targets met." : "Some targets NOT met.") << "\n";
  return met;
}

}  // namespace bench
