// Reads the dumps notification_instructions made under callgrind and prints,
// for each size, the instructions of a notification handled by the command
// against the baseline's, and those the plug-in's own code executes: per
// notification and per inserted element; then how the event service's
// instructions grow with its subscribers. Exit status 1 when a target is not
// met, 2 when the dumps cannot be read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CallgrindDump.h"
#include "LeastSquares.h"

namespace {

// The command may cost at most this much more than its host calls.
const double RatioTarget = 1.01;
// Instructions of the plug-in's own code per inserted element, beside what it
// spends once per notification and once per selected element.
const double OwnPerElementTarget = 45.0;
// The slope of log instructions against log n for a notification to n
// subscribers: 1 when each costs the same, about 1.13 for n log n.
const double DeliveryExponentLimit = 1.05;

struct Counted {
  long long instructions = 0;
  long long ownInstructions = 0;
  int notifications = 0;
};

struct Row {
  int selected = 0;
  int associatesEach = 0;
  long long Entries() const { return static_cast<long long>(selected) * associatesEach; }
  Counted command;
  Counted baseline;
  bool hasCommand = false;
  bool hasBaseline = false;
};

int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "instruction_report: %s\n"
               "usage: instruction_report --plugin-object FILE_NAME DUMP...\n"
               "  the dumps of notification_instructions under callgrind; FILE_NAME is the\n"
               "  plug-in's file name, whose own instructions are counted apart\n",
               problem.c_str());
  return 2;
}

std::string Grouped(long long value) {
  std::string digits = std::to_string(value);
  for (int position = static_cast<int>(digits.size()) - 3; position > 0; position -= 3) {
    digits.insert(static_cast<std::size_t>(position), " ");
  }
  return digits;
}

std::string Fixed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The plug-in's own instructions per notification as a + b * selected +
// c * entries, by least squares over the sizes; with the largest misfit.
struct OwnCostSplit {
  double perNotification = 0.0;
  double perSelected = 0.0;
  double perEntry = 0.0;
  double largestMisfit = 0.0;
  bool fitted = false;
};

double Determinant(const std::array<std::array<double, 3>, 3>& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

OwnCostSplit SplitOwnCost(const std::vector<Row>& rows) {
  std::array<std::array<double, 3>, 3> normal{};
  std::array<double, 3> right{};
  for (const Row& row : rows) {
    const std::array<double, 3> x = {1.0, static_cast<double>(row.selected),
                                     static_cast<double>(row.Entries())};
    const double y = static_cast<double>(row.command.ownInstructions) / row.command.notifications;
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        normal[i][j] += x[i] * x[j];
      }
      right[i] += x[i] * y;
    }
  }
  OwnCostSplit split;
  const double determinant = Determinant(normal);
  if (rows.size() < 3 || std::fabs(determinant) < 1e-9) {
    return split;
  }
  std::array<double, 3> solved{};
  for (std::size_t column = 0; column < 3; ++column) {
    auto replaced = normal;
    for (std::size_t i = 0; i < 3; ++i) {
      replaced[i][column] = right[i];
    }
    solved[column] = Determinant(replaced) / determinant;
  }
  split = {solved[0], solved[1], solved[2], 0.0, true};
  for (const Row& row : rows) {
    const double y = static_cast<double>(row.command.ownInstructions) / row.command.notifications;
    const double fitted = split.perNotification + split.perSelected * row.selected +
                          split.perEntry * static_cast<double>(row.Entries());
    split.largestMisfit = std::max(split.largestMisfit, std::fabs(y - fitted));
  }
  return split;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pluginObject;
  std::vector<std::string> dumps;
  for (int index = 1; index < argc; ++index) {
    const std::string argument = argv[index];
    if (argument == "--plugin-object" && index + 1 < argc) {
      pluginObject = argv[++index];
    } else if (argument.rfind("--", 0) == 0) {
      return Usage("unexpected option \"" + argument + "\"");
    } else {
      dumps.push_back(argument);
    }
  }
  if (pluginObject.empty() || dumps.empty()) {
    return Usage("wants --plugin-object and at least one dump");
  }

  // Keyed by "10x10".
  std::map<std::string, Row> rows;
  // Instructions per notification, by subscribers.
  std::map<int, double> delivery;
  for (const std::string& path : dumps) {
    bench::CallgrindDump dump;
    std::string error;
    if (!bench::ReadCallgrindDump(path, dump, error)) {
      std::fprintf(stderr, "instruction_report: %s\n", error.c_str());
      return 2;
    }
    if (dump.trigger.empty()) {
      continue;  // the dump at exit, with nothing collected
    }
    std::istringstream label(dump.trigger);
    if (dump.trigger.rfind("delivery ", 0) == 0) {
      std::string word;
      int subscribers = 0;
      int notifications = 0;
      if (!(label >> word >> subscribers >> notifications) || subscribers < 1 ||
          notifications < 1) {
        std::fprintf(stderr, "instruction_report: %s: not a delivery dump: \"%s\"\n", path.c_str(),
                     dump.trigger.c_str());
        return 2;
      }
      delivery[subscribers] = static_cast<double>(dump.instructions) / notifications;
      continue;
    }
    std::string side;
    std::string shape;
    int notifications = 0;
    char times = '\0';
    Row parsed;
    if (!(label >> side >> shape >> notifications) || notifications < 1 ||
        (side != "command" && side != "baseline") ||
        !(std::istringstream(shape) >> parsed.selected >> times >> parsed.associatesEach) ||
        times != 'x') {
      std::fprintf(stderr,
                   "instruction_report: %s: not a dump of notification_instructions: \"%s\"\n",
                   path.c_str(), dump.trigger.c_str());
      return 2;
    }
    if (rows.count(shape) == 0) {
      rows[shape] = parsed;
    }
    Row& row = rows[shape];
    Counted& counted = side == "command" ? row.command : row.baseline;
    (side == "command" ? row.hasCommand : row.hasBaseline) = true;
    counted.instructions = dump.instructions;
    counted.notifications = notifications;
    const auto own = dump.instructionsByObject.find(pluginObject);
    counted.ownInstructions = own == dump.instructionsByObject.end() ? 0 : own->second;
  }

  std::vector<Row> sorted;
  for (const auto& [shape, row] : rows) {
    if (!row.hasCommand || !row.hasBaseline) {
      std::fprintf(stderr, "instruction_report: %s: only one side was counted\n", shape.c_str());
      return 2;
    }
    sorted.push_back(row);
  }
  // As the cost table: by entries, then by selected elements.
  std::sort(sorted.begin(), sorted.end(), [](const Row& a, const Row& b) {
    return a.Entries() != b.Entries() ? a.Entries() < b.Entries() : a.selected < b.selected;
  });
  bool ratioMet = true;
  double worstRatio = 0.0;
  std::printf(
      "| selected x associates | entries | command / baseline, instructions | command per "
      "notification | baseline per notification | plug-in's own per notification | "
      "plug-in's own per inserted element |\n|---|---:|---:|---:|---:|---:|---:|\n");
  for (const Row& row : sorted) {
    const double command =
        static_cast<double>(row.command.instructions) / row.command.notifications;
    const double baseline =
        static_cast<double>(row.baseline.instructions) / row.baseline.notifications;
    const double own = static_cast<double>(row.command.ownInstructions) / row.command.notifications;
    const double ratio = command / baseline;
    worstRatio = std::max(worstRatio, ratio);
    ratioMet = ratioMet && ratio <= RatioTarget;
    std::printf("| %d x %d | %s | %s | %s | %s | %s | %s |\n", row.selected, row.associatesEach,
                Grouped(row.Entries()).c_str(), Fixed("%.4f", ratio).c_str(),
                Grouped(std::llround(command)).c_str(), Grouped(std::llround(baseline)).c_str(),
                Grouped(std::llround(own)).c_str(),
                Fixed("%.1f", own / static_cast<double>(row.Entries())).c_str());
  }
  const bool any = !sorted.empty();
  if (!any) {
    return Usage("no dump of notification_instructions among them");
  }
  const OwnCostSplit split = SplitOwnCost(sorted);
  const bool ownMet = split.fitted && split.perEntry <= OwnPerElementTarget;
  std::printf("\nInstructions command/baseline at most %.2f at every size (worst %.4f): %s.\n",
              RatioTarget, worstRatio, ratioMet ? "met" : "NOT met");
  if (split.fitted) {
    std::printf(
        "The plug-in's own code per notification, fitted over the sizes: %.0f + %.1f per "
        "selected element + %.1f per inserted element (largest misfit %.0f instructions).\n",
        split.perNotification, split.perSelected, split.perEntry, split.largestMisfit);
  }
  std::printf("The plug-in's own code at most %.0f instructions per inserted element: %s.\n",
              OwnPerElementTarget,
              split.fitted ? (ownMet ? "met" : "NOT met") : "NOT met (fewer than three sizes)");

  bool deliveryMet = true;
  if (!delivery.empty()) {
    std::printf(
        "\n| subscribers | instructions of a notification | per subscriber |\n"
        "|---:|---:|---:|\n");
    std::vector<double> logN;
    std::vector<double> logInstructions;
    for (const auto& [subscribers, instructions] : delivery) {
      std::printf("| %s | %s | %.1f |\n", Grouped(subscribers).c_str(),
                  Grouped(std::llround(instructions)).c_str(), instructions / subscribers);
      logN.push_back(std::log(static_cast<double>(subscribers)));
      logInstructions.push_back(std::log(instructions));
    }
    const double exponent = bench::Slope(logN, logInstructions);
    deliveryMet = delivery.size() >= 2 && exponent <= DeliveryExponentLimit;
    std::printf(
        "\nEvent delivery's instructions grow as n^e, e fitted from n = %s to %s, at most %.2f "
        "(%.3f): %s.\n",
        Grouped(delivery.begin()->first).c_str(), Grouped(delivery.rbegin()->first).c_str(),
        DeliveryExponentLimit, exponent, deliveryMet ? "met" : "NOT met");
  }
  return ratioMet && ownMet && deliveryMet ? 0 : 1;
}
