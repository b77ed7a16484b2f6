/*
 * Turns callgrind dumps into printed tables and pass-or-fail verdicts. Each dump is sorted by its
 * trigger label into a row per model shape or into a delivery figure per subscriber count; rows
 * are then kept only when both sides are present, put in order of size and checked for gaps. A
 * count of notifications passes the same rows through the cost table, the cost verdicts, the fit
 * and the growth, while a count of deliveries goes to its own judge alone. The per-notification
 * divisions rely on the reading step, which refuses a label with fewer than one notification. A
 * missed target is a failed verdict; a false return is kept for input that cannot be used or a
 * data file that cannot be written.
 */
#include "InstructionTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchmarkSizes.h"
#include "CallgrindDump.h"
#include "LeastSquares.h"
#include "OwnCostFit.h"
#include "OwnCostModel.h"

namespace bench {
namespace {

// The command may cost at most this much more than its host calls.
const double RatioTarget = 1.01;
// Instructions of the plug-in's own code per inserted element, beside what it
// spends once per notification and once per selected element.
const double OwnPerElementTarget = 45.0;
// The plug-in's own cost is a straight line in the selected and the inserted
// elements, exactly so for the real command: a fit that misses one size by
// more than this share of its count describes no command at all.
const double FitMisfitLimit = 0.01;
// The plug-in's own instructions per insertion at 10^6 entries against 10^3:
// 1 when each insertion costs the same, about 1.1 for a pass that grows as
// n log n in the selection.
const double OwnGrowthLimit = 1.05;
// The slope of log instructions against log n for a notification to n
// subscribers: 1 when each costs the same, about 1.13 for n log n.
const double DeliveryExponentLimit = 1.05;

// Totals of one side over all the notifications of its dump. The averages divide by
// `notifications`, so they mean something only once Take has filled the side; the default of 0
// gives no finite figure.
struct Counted {
  long long instructions = 0;
  long long ownInstructions = 0;
  int notifications = 0;

  double PerNotification() const { return static_cast<double>(instructions) / notifications; }
  double OwnPerNotification() const { return static_cast<double>(ownInstructions) / notifications; }
};

// Both sides of one model shape, filled by two separate dumps in either order. The flags record
// which side has arrived, since the default counts alone would look like a measurement of zero.
struct Row {
  ModelSize size{0, 0};
  Counted command;
  Counted baseline;
  bool hasCommand = false;
  bool hasBaseline = false;
};

// Puts a space between groups of three digits, working from the right so that the positions still
// to come do not shift. For 1234567 the spaces go in at 4 and then at 1, giving "1 234 567"; for
// 123 the first position is 0, so the loop adds none. The sign is put on last, so that it is not
// counted as a digit.
std::string Grouped(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  for (int position = static_cast<int>(digits.size()) - 3; position > 0; position -= 3) {
    digits.insert(static_cast<std::size_t>(position), " ");
  }
  return value < 0 ? "-" + digits : digits;
}

// `format` must take exactly one double. The text is cut at 31 characters if it would be longer.
std::string Fixed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Reads one dump into the rows or the delivery counts; false, having said
// why, when it is not one of notification_instructions'.
bool Take(const std::string& path, const std::string& pluginObject,
          std::map<std::string, Row>& rows, std::map<int, double>& delivery, std::string& error) {
  CallgrindDump dump;
  if (!ReadCallgrindDump(path, dump, error)) {
    return false;
  }
  if (dump.trigger.empty()) {
    return true;  // the dump at exit, with nothing collected
  }
  std::istringstream label(dump.trigger);
  // A delivery label reads like "delivery 1000 50": 1000 subscribers, 50 notifications. With 2 000
  // 000 instructions in the dump, 40 000 per notification are kept under 1000. This prefix is
  // tested first because the other labels begin with a side and have their fields in another
  // order.
  if (dump.trigger.rfind("delivery ", 0) == 0) {
    std::string word;
    int subscribers = 0;
    int notifications = 0;
    if (!(label >> word >> subscribers >> notifications) || subscribers < 1 || notifications < 1) {
      error = path + ": not a delivery dump: \"" + dump.trigger + "\"";
      return false;
    }
    // A later dump for the same number of subscribers replaces the earlier one; they are not
    // averaged.
    delivery[subscribers] = static_cast<double>(dump.instructions) / notifications;
    return true;
  }
  std::string side;
  std::string shape;
  int notifications = 0;
  ModelSize size{0, 0};
  // The label here reads like "command 10x100 5": the side, the shape, the number of
  // notifications. All of it is checked before a row is touched, so a refused dump leaves no
  // half-filled entry in the map.
  if (!(label >> side >> shape >> notifications) || notifications < 1 ||
      (side != "command" && side != "baseline") || !ModelSize::FromShape(shape, size)) {
    error = path + ": not a dump of notification_instructions: \"" + dump.trigger + "\"";
    return false;
  }
  // The first dump of a shape creates the row and the dump of the other side finds it again by the
  // same text. A repeated dump of one side overwrites that side.
  Row& row = rows[shape];
  row.size = size;
  Counted& counted = side == "command" ? row.command : row.baseline;
  (side == "command" ? row.hasCommand : row.hasBaseline) = true;
  counted.instructions = dump.instructions;
  counted.notifications = notifications;
  // An object the dump does not list counts as 0 own instructions, not as an error, so
  // `pluginObject` has to match the name in the dump exactly.
  const auto own = dump.instructionsByObject.find(pluginObject);
  counted.ownInstructions = own == dump.instructionsByObject.end() ? 0 : own->second;
  return true;
}

// Null when the size was not counted. The pointer is into `rows`, so it holds only while that
// vector is left unchanged.
const Row* Find(const std::vector<Row>& rows, const ModelSize& size) {
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [&](const Row& row) { return SameShape(row.size, size); });
  return found == rows.end() ? nullptr : &*found;
}

void PrintCostTable(std::FILE* out, const std::vector<Row>& rows) {
  std::fprintf(
      out,
      "| selected x associates | entries | command / baseline, instructions | command per "
      "notification | baseline per notification | plug-in's own per notification | recorded "
      "model | own / model | plug-in's own per inserted element |\n"
      "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  // Each row must have both sides filled, as the ratio divides by the baseline; ReportInstructions
  // keeps only such rows.
  for (const Row& row : rows) {
    const double own = row.command.OwnPerNotification();
    const double model = RecordedOwnCost.At(row.size);
    std::fprintf(
        out, "| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", row.size.SpacedShape().c_str(),
        Grouped(row.size.Entries()).c_str(),
        Fixed("%.4f", row.command.PerNotification() / row.baseline.PerNotification()).c_str(),
        Grouped(std::llround(row.command.PerNotification())).c_str(),
        Grouped(std::llround(row.baseline.PerNotification())).c_str(),
        Grouped(std::llround(own)).c_str(), Grouped(std::llround(model)).c_str(),
        Fixed("%.3f", own / model).c_str(),
        Fixed("%.1f", own / static_cast<double>(row.size.Entries())).c_str());
  }
}

void JudgeCost(std::FILE* out, const std::vector<Row>& rows, Verdicts& verdicts) {
  // The worst figures start at 0, so the first positive ratio replaces them. The comparison is
  // strict: of two equal sizes the earlier row, which has no more entries, is the one named.
  double worstRatio = 0.0;
  std::string worstRatioAt;
  double worstModel = 0.0;
  std::string worstModelAt;
  std::vector<std::string> cheaper;
  for (const Row& row : rows) {
    const double ratio = row.command.PerNotification() / row.baseline.PerNotification();
    if (ratio > worstRatio) {
      worstRatio = ratio;
      worstRatioAt = row.size.SpacedShape();
    }
    const double againstModel = row.command.OwnPerNotification() / RecordedOwnCost.At(row.size);
    if (againstModel > worstModel) {
      worstModel = againstModel;
      worstModelAt = row.size.SpacedShape();
    }
    // The tolerance is applied downwards as well: were it 1.25, a size below 1 / 1.25 = 0.8 of the
    // model would be listed. This leads to a printed note only, not to a failed verdict.
    if (againstModel < 1.0 / OwnCostTolerance) {
      cheaper.push_back(row.size.SpacedShape());
    }
  }
  // Without rows both worst figures are still 0, which would pass any limit. The verdicts below
  // therefore also demand a row, and this text stands where the size would be named.
  if (rows.empty()) {
    worstRatioAt = worstModelAt = "no size: nothing was counted";
  }
  std::fprintf(out, "\n");
  verdicts.Judge("command/baseline at most " + Fixed("%.2f", RatioTarget),
                 !rows.empty() && worstRatio <= RatioTarget,
                 "Instructions command/baseline at most " + Fixed("%.2f", RatioTarget) +
                     " at every size (worst " + Fixed("%.4f", worstRatio) + ", at " + worstRatioAt +
                     ")");
  const OwnCostModel& model = RecordedOwnCost;
  verdicts.Judge("own cost at most " + Fixed("%.2f", OwnCostTolerance) + " x the model",
                 !rows.empty() && worstModel <= OwnCostTolerance,
                 "The plug-in's own code at most " + Fixed("%.2f", OwnCostTolerance) +
                     " times the recorded model, " + Fixed("%.0f", model.perNotification) + " + " +
                     Fixed("%.0f", model.perSelected) + " per selected element + " +
                     Fixed("%.0f", model.perEntry) +
                     " per inserted element, at every size (worst " + Fixed("%.3f", worstModel) +
                     ", at " + worstModelAt + ")");
  if (!cheaper.empty()) {
    std::string sizes;
    for (const std::string& size : cheaper) {
      sizes += (sizes.empty() ? "" : ", ") + size;
    }
    std::fprintf(
        out,
        "(The plug-in's own code is below the model by more than the tolerance at %s: record "
        "the model again in bench/OwnCostModel.h, or the cap stays loose.)\n",
        sizes.c_str());
  }
}

// Records the same two targets whether or not a fit was found, so that a missing fit shows as two
// failures instead of two absent lines.
void JudgeFit(const std::vector<Row>& rows, Verdicts& verdicts) {
  std::vector<OwnCostPoint> points;
  for (const Row& row : rows) {
    points.push_back({row.size, row.command.OwnPerNotification()});
  }
  const OwnCostFit fit = FitOwnCost(points);
  const std::string bound = Fixed("%.0f", FitMisfitLimit * 100.0) + "%";
  if (!fit.fitted) {
    verdicts.Judge("the fit holds", false,
                   "The plug-in's own code could not be fitted: fewer than three sizes that tell "
                   "its terms apart");
    verdicts.Judge("own per inserted element at most " + Fixed("%.0f", OwnPerElementTarget), false,
                   "The plug-in's own code per inserted element is not known without a fit");
    return;
  }
  // A fit can come out with a negative term and still lie close to the points, yet no part of a
  // real cost is below 0. The sign is therefore checked apart from the misfit.
  const bool nonNegative =
      fit.line.perNotification >= 0.0 && fit.line.perSelected >= 0.0 && fit.line.perEntry >= 0.0;
  // The misfit is a share, not a percentage: 0.004 is within the limit of 0.01 and is printed as
  // 0.40%.
  const bool close = fit.largestRelativeMisfit <= FitMisfitLimit;
  verdicts.Judge(
      "the fit holds", nonNegative && close,
      "The plug-in's own code per notification, fitted over the " + std::to_string(rows.size()) +
          " sizes: " + Fixed("%.0f", fit.line.perNotification) + " + " +
          Fixed("%.1f", fit.line.perSelected) + " per selected element + " +
          Fixed("%.1f", fit.line.perEntry) + " per inserted element, largest misfit " +
          Fixed("%.0f", fit.largestMisfit) + " instructions (" +
          Fixed("%.2f", fit.largestRelativeMisfit * 100.0) + "% of that size's count); every " +
          "term at least 0 and every misfit at most " + bound + " of its size's count" +
          (nonNegative ? "" : " (a term below 0)") +
          (close ? "" : " (a misfit above " + bound + ")"));
  // A per-entry figure from a fit that does not hold is no measurement.
  const bool perEntryMet = nonNegative && close && fit.line.perEntry <= OwnPerElementTarget;
  verdicts.Judge("own per inserted element at most " + Fixed("%.0f", OwnPerElementTarget),
                 perEntryMet,
                 "The plug-in's own code at most " + Fixed("%.0f", OwnPerElementTarget) +
                     " instructions per inserted element (" + Fixed("%.1f", fit.line.perEntry) +
                     (nonNegative && close ? ")" : ", from a fit that does not hold)"));
}

// The scaling's sizes: instructions per insertion of each side and of the
// plug-in's own code, against the smallest size's.
bool JudgeGrowth(std::FILE* out, const std::vector<Row>& rows, const std::string& dataPath,
                 Verdicts& verdicts) {
  std::fprintf(
      out,
      "\n| entries | selected x associates | command per insertion | baseline per insertion | "
      "plug-in's own per insertion | own against 10^3 |\n|---:|---|---:|---:|---:|---:|\n");
  // Gathered while the table is printed and written out at the end, so the plot's file and the
  // table come from the same figures.
  std::ostringstream data;
  data << "# entries, instructions per insertion: command, baseline, the plug-in's own\n";
  const ModelSize& smallest = ScalingSizes().front();
  const ModelSize& largest = ScalingSizes().back();
  // Either may be null after a stopped run; the growth needs both ends, and the table's last
  // column needs the first.
  const Row* first = Find(rows, smallest);
  const Row* last = Find(rows, largest);
  const auto perInsertion = [](const Row& row, double instructions) {
    return instructions / static_cast<double>(row.size.Entries());
  };
  // Goes through the expected sizes, not the counted rows, so that a size the run did not reach
  // still gets a line. Such a size is left out of the data file.
  for (const ModelSize& size : ScalingSizes()) {
    const Row* row = Find(rows, size);
    if (row == nullptr) {
      std::fprintf(out, "| %s | %s | not counted | | | |\n", Grouped(size.Entries()).c_str(),
                   size.SpacedShape().c_str());
      continue;
    }
    const double command = perInsertion(*row, row->command.PerNotification());
    const double baseline = perInsertion(*row, row->baseline.PerNotification());
    const double own = perInsertion(*row, row->command.OwnPerNotification());
    const std::string growth =
        first == nullptr
            ? "-"
            : Fixed("%.3f", own / perInsertion(*first, first->command.OwnPerNotification()));
    std::fprintf(out, "| %s | %s | %.1f | %.1f | %.2f | %s |\n", Grouped(size.Entries()).c_str(),
                 size.SpacedShape().c_str(), command, baseline, own, growth.c_str());
    data << size.Entries() << ' ' << command << ' ' << baseline << ' ' << own << '\n';
  }
  std::fprintf(out, "\n");
  // With 36 own instructions per insertion at the smallest size and 37.08 at the largest, the
  // growth is 1.03 and the target is met. When an end is missing this stays 0, which is below the
  // limit, so the verdict tests both pointers too.
  double growth = 0.0;
  if (first != nullptr && last != nullptr) {
    growth = perInsertion(*last, last->command.OwnPerNotification()) /
             perInsertion(*first, first->command.OwnPerNotification());
  }
  verdicts.Judge("own growth per insertion at most " + Fixed("%.2f", OwnGrowthLimit),
                 first != nullptr && last != nullptr && growth <= OwnGrowthLimit,
                 "The plug-in's own instructions per insertion from " +
                     Grouped(smallest.Entries()) + " to " + Grouped(largest.Entries()) +
                     " entries grow at most " + Fixed("%.2f", OwnGrowthLimit) + " times (" +
                     (first != nullptr && last != nullptr ? Fixed("%.3f", growth)
                                                          : std::string("not counted at both")) +
                     ")");
  if (!dataPath.empty()) {
    std::ofstream written(dataPath);
    written << data.str();
    // A stream that failed to open or to write stays failed, so this one test after the flush
    // covers both. The growth verdict has been recorded by then.
    if (!written.flush()) {
      return false;
    }
  }
  return true;
}

void JudgeDelivery(std::FILE* out, const std::map<int, double>& delivery, Verdicts& verdicts) {
  std::fprintf(out,
               "Guards the stand-in, not the plug-in: its event service, which delivers every\n"
               "notification the plug-in handles, grows with its subscribers.\n"
               "\n| subscribers | instructions of a notification | per subscriber |\n"
               "|---:|---:|---:|\n");
  std::vector<double> logN;
  std::vector<double> logInstructions;
  for (const auto& [subscribers, instructions] : delivery) {
    std::fprintf(out, "| %s | %s | %.1f |\n", Grouped(subscribers).c_str(),
                 Grouped(std::llround(instructions)).c_str(), instructions / subscribers);
    // If the cost grows as n^e, its logarithm is a straight line in log n with slope e. From 100
    // to 1000 subscribers, going from 5000 to 50 000 instructions gives 1; going to 75 000 gives
    // about 1.18, above the limit.
    logN.push_back(std::log(static_cast<double>(subscribers)));
    logInstructions.push_back(std::log(instructions));
  }
  // With a single point the denominator in Slope is 0, so no exponent is computed and the verdict
  // fails with its own text.
  const bool enough = delivery.size() >= 2;
  const double exponent = enough ? Slope(logN, logInstructions) : 0.0;
  std::fprintf(out, "\n");
  // The map is ordered by subscribers, so its first and last keys are the ends of the fitted
  // range. They are read only when `enough` holds, as an empty map has neither.
  verdicts.Judge("event delivery's exponent at most " + Fixed("%.2f", DeliveryExponentLimit),
                 enough && exponent <= DeliveryExponentLimit,
                 enough ? "Event delivery's instructions grow as n^e, e fitted from n = " +
                              Grouped(delivery.begin()->first) + " to " +
                              Grouped(delivery.rbegin()->first) + ", at most " +
                              Fixed("%.2f", DeliveryExponentLimit) + " (" +
                              Fixed("%.3f", exponent) + ")"
                        : std::string("Event delivery was counted at fewer than two sizes"));
}

}  // namespace

// True means the report was made, not that the targets were met; the caller learns that from
// `verdicts`.
bool ReportInstructions(const InstructionCount& count, std::FILE* out, Verdicts& verdicts,
                        std::string& error) {
  // Keyed by the shape's text, so the two dumps of a size meet in one row whatever their order in
  // the list.
  std::map<std::string, Row> byShape;
  // Instructions per notification, by subscribers.
  std::map<int, double> delivery;
  for (const std::string& path : count.dumps) {
    if (!Take(path, count.pluginObject, byShape, delivery, error)) {
      return false;
    }
  }
  // A size with one side counted is the size a stopped run was at.
  std::vector<Row> rows;
  for (const auto& [shape, row] : byShape) {
    if (!row.hasCommand || !row.hasBaseline) {
      if (count.stopped.empty()) {
        error = shape + ": only one side was counted";
        return false;
      }
      // If the dropped size is one of the expected ones, it turns up again below among the
      // missing.
      continue;
    }
    rows.push_back(row);
  }
  // The map's order is that of text, which puts "1000x10" before "10x100". Here the rows are
  // ordered by entries, and of equal ones the fewer selected come first: 10 x 100 before 100 x 10.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.size.Entries() != b.size.Entries() ? a.size.Entries() < b.size.Entries()
                                                : a.size.selected < b.size.selected;
  });
  std::string missing;
  for (const bench::ModelSize& size : bench::CountedSizes()) {
    if (!count.delivery && Find(rows, size) == nullptr) {
      missing += (missing.empty() ? "" : ", ") + size.SpacedShape();
    }
  }
  // Each of these two loops tests the mode, so just one of them can add to `missing`.
  for (const int subscribers : bench::GrowthSizes()) {
    if (count.delivery && delivery.count(subscribers) == 0) {
      missing += (missing.empty() ? "delivery to " : ", delivery to ") + Grouped(subscribers);
    }
  }
  // A gap is an error only when no reason for stopping was given. With a reason it becomes a
  // failed verdict below, and the report goes on with what was counted.
  if (!missing.empty() && count.stopped.empty()) {
    error = "the dumps lack " + missing + ", and nothing says the count was stopped";
    return false;
  }
  // Reached with something missing only when the run was stopped. A run stopped after its last
  // size leaves no gap and gets no verdict here.
  if (!missing.empty()) {
    verdicts.Judge("counted in time", false,
                   "Every size counted within the time limits (" + count.stopped +
                       "; not counted: " + missing + ")");
    std::fprintf(out, "\n");
  }
  if (count.delivery) {
    JudgeDelivery(out, delivery, verdicts);
    return true;
  }
  std::fprintf(
      out,
      "Guards the plug-in's own code, which a time cannot see (about 2%% of a notification):\n"
      "its instructions against the host calls it must make and against the recorded model,\n"
      "and their growth per insertion.\n\n");
  // Only the table is left out when nothing was counted. The judges still run, so that each target
  // is recorded as failed.
  if (!rows.empty()) {
    PrintCostTable(out, rows);
  }
  JudgeCost(out, rows, verdicts);
  JudgeFit(rows, verdicts);
  // Comes last because it alone can end in an error; the cost and fit verdicts are already in.
  if (!JudgeGrowth(out, rows, count.scalingDataPath, verdicts)) {
    error = count.scalingDataPath + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace bench
