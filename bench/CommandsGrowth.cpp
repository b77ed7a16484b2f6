/*
 * Judges how the time of a run grows with its number of commands, and keeps the timings in a text
 * file between measuring and judging. The entry with one command serves as the start-up time,
 * which the fit and the table both subtract from the other entries. JudgeCommandsGrowth prints the
 * table, fits the exponent and passes one verdict; the write and read functions share the line
 * format "K seconds".
 */
#include "CommandsGrowth.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "LeastSquares.h"

namespace bench {
namespace {

// Linear: each step costs the same however many commands came before.
const double ExponentLimit = 1.10;

// Points into `timings`, so the result is valid only while that vector is unchanged; null when no
// entry has K = 1.
const CommandsTiming* StartUp(const std::vector<CommandsTiming>& timings) {
  for (const CommandsTiming& timing : timings) {
    if (timing.commands == 1) {
      return &timing;
    }
  }
  return nullptr;
}

}  // namespace

const std::vector<long>& MeasuredCommandCounts() {
  static const std::vector<long> counts = {1000, 10000, 100000};
  return counts;
}

bool FitCommandsExponent(const std::vector<CommandsTiming>& timings, double& exponent) {
  const CommandsTiming* startUp = StartUp(timings);
  if (startUp == nullptr) {
    return false;
  }
  std::vector<double> logK;
  std::vector<double> logTime;
  for (const CommandsTiming& timing : timings) {
    const double work = timing.seconds - startUp->seconds;
    // A logarithm needs a positive number, so a run no slower than the start-up is left out of the
    // fit.
    if (timing.commands > 1 && work > 0.0) {
      logK.push_back(std::log(static_cast<double>(timing.commands)));
      logTime.push_back(std::log(work));
    }
  }
  // One point has no slope. With two, 0.01 s of work at K = 1 000 and 0.1 s at 10 000, the
  // exponent is 1.
  if (logK.size() < 2) {
    return false;
  }
  exponent = Slope(logK, logTime);
  return true;
}

void JudgeCommandsGrowth(std::FILE* out, const std::vector<CommandsTiming>& timings,
                         const std::string& stopped, Verdicts& verdicts) {
  std::fprintf(out, "| K | steps | wall time, less start-up | per step |\n|---:|---:|---:|---:|\n");
  const CommandsTiming* startUp = StartUp(timings);
  std::size_t measured = 0;
  for (const CommandsTiming& timing : timings) {
    if (timing.commands == 1 || startUp == nullptr) {
      continue;
    }
    ++measured;
    const double work = timing.seconds - startUp->seconds;
    // Each command is made and ended, two steps: K = 1 000 with 0.004 s of work gives 2 000 steps
    // at 2.00 µs each.
    const long steps = 2 * timing.commands;
    std::fprintf(out, "| %ld | %ld | %.3f s | %.2f µs |\n", timing.commands, steps, work,
                 work / static_cast<double>(steps) * 1e6);
  }
  double exponent = 0.0;
  const bool fitted = FitCommandsExponent(timings, exponent);
  // A fit over only some of the K is not enough to pass: the run must not have been stopped, and
  // there must be as many rows as K to measure.
  const bool complete = stopped.empty() && measured == MeasuredCommandCounts().size();
  char growth[32] = "none";
  if (fitted) {
    std::snprintf(growth, sizeof growth, "%.3f", exponent);
  }
  std::fprintf(out, "\n");
  // The verdict is given even without a fit; it then fails and shows the exponent as "none".
  verdicts.Judge("commands' time at most K^1.10", complete && fitted && exponent <= ExponentLimit,
                 std::string("Time grows as K^") + growth +
                     " from K = 1 000 to 100 000, at most K^1.10 (linear)" +
                     (stopped.empty() ? "" : " (" + stopped + ")"));
}

bool WriteCommandsTimings(const std::string& path, const std::vector<CommandsTiming>& timings) {
  std::ofstream out(path);
  out << "# K, median wall time of a run of qelhost in seconds\n";
  out.precision(9);
  for (const CommandsTiming& timing : timings) {
    out << timing.commands << ' ' << timing.seconds << '\n';
  }
  // Flushing first brings out errors still held back by buffering; a file that could not be opened
  // gives false here too.
  return static_cast<bool>(out.flush());
}

bool ReadCommandsTimings(const std::string& path, std::vector<CommandsTiming>& timings,
                         std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') {
      continue;
    }
    std::istringstream fields(line);
    CommandsTiming timing{0, 0.0};
    std::string rest;
    // Reading `rest` must fail: "1000 0.5 x" has text left over and is refused, as are a K below 1
    // and a negative time.
    if (!(fields >> timing.commands >> timing.seconds) || (fields >> rest) || timing.commands < 1 ||
        timing.seconds < 0.0) {
      error = path + ":" + std::to_string(number) + ": not \"K seconds\"";
      return false;
    }
    // Lines are appended to what `timings` already holds, and those read before a bad line remain.
    timings.push_back(timing);
  }
  return true;
}

}  // namespace bench
