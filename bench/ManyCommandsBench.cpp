// qelhost timed on K commands made and then ended (CommandsGrowth.h): for
// K = 1, the start-up, and each K of the table, the scenario written into
// FOLDER and run several times, the median kept in FOLDER/many-commands.dat,
// then the table and its verdict. Each run of qelhost has 60 s, after which
// the program says which and ends with status 3. Exit status 1 when the time
// grows faster than K, 2 when qelhost could not be run or failed.
//
// usage: many_commands_bench --qelhost PATH --folder FOLDER
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "CommandsGrowth.h"
#include "ManyCommands.h"
#include "ProgramOptions.h"
#include "TimeLimit.h"
#include "Verdicts.h"

namespace {

const int SecondsPerRun = 60;

// The start-up, two processes of qelhost, weighs most on the smallest K, so
// it and the small runs are taken over more runs than the largest.
int RunsAt(long commands) {
  if (commands == 1) {
    return 15;
  }
  return commands >= 100000 ? 3 : 9;
}

struct Measured {
  bool ran = false;
  std::string stopped;  // why, when a run passed its limit
  double seconds = 0.0;
};

Measured MedianRun(const std::string& qelhost, const std::string& scenario, long commands,
                   int runs) {
  Measured measured;
  std::vector<double> seconds;
  for (int run = 1; run <= runs; ++run) {
    const std::string what = "qelhost on " + scenario.substr(scenario.rfind('/') + 1) +
                             " (K = " + std::to_string(commands) + "), run " + std::to_string(run);
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    // timeout stops a run that hangs; a kill of this program leaves none behind.
    const int status = bench::RunToEnd(
        {"timeout", "--kill-after=10", std::to_string(SecondsPerRun), qelhost, scenario},
        "/dev/null", error);
    const auto end = std::chrono::steady_clock::now();
    if (status == 124 || status == 137) {
      measured.stopped = what + " passed its time limit of " + std::to_string(SecondsPerRun) + " s";
      return measured;
    }
    if (status != 0) {
      std::fprintf(stderr, "many_commands_bench: %s: %s\n", what.c_str(),
                   status < 0 ? error.c_str() : ("exit status " + std::to_string(status)).c_str());
      return measured;
    }
    seconds.push_back(std::chrono::duration<double>(end - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  measured.ran = true;
  measured.seconds = seconds[seconds.size() / 2];
  return measured;
}

}  // namespace

int main(int argc, char** argv) {
  std::string qelhost;
  std::string folder;
  std::string error;
  if (!bench::TakeOption(argc, argv, "--qelhost", qelhost, error) ||
      !bench::TakeOption(argc, argv, "--folder", folder, error) || argc > 1 || qelhost.empty() ||
      folder.empty()) {
    return bench::RefuseArguments("many_commands_bench",
                                  error.empty() && argc <= 1
                                      ? "wants --qelhost and --folder"
                                      : bench::LeftOverProblem(error, argc, argv),
                                  "many_commands_bench --qelhost PATH --folder FOLDER");
  }
  std::vector<long> counts = {1};
  counts.insert(counts.end(), bench::MeasuredCommandCounts().begin(),
                bench::MeasuredCommandCounts().end());
  std::vector<bench::CommandsTiming> timings;
  std::string stopped;
  for (const long commands : counts) {
    const std::string scenario = folder + "/commands-" + std::to_string(commands) + ".scenario";
    std::FILE* file = std::fopen(scenario.c_str(), "w");
    const bool written = file != nullptr && bench::WriteManyCommandsScenario(file, commands);
    if (file == nullptr || std::fclose(file) != 0 || !written) {
      std::fprintf(stderr, "many_commands_bench: %s: cannot be written\n", scenario.c_str());
      return 2;
    }
    const Measured measured = MedianRun(qelhost, scenario, commands, RunsAt(commands));
    if (!measured.stopped.empty()) {
      stopped = measured.stopped;
      std::fprintf(stderr, "many_commands_bench: %s: stopped\n", stopped.c_str());
      break;
    }
    if (!measured.ran) {
      return 2;
    }
    timings.push_back({commands, measured.seconds});
  }
  const std::string data = folder + "/many-commands.dat";
  if (!bench::WriteCommandsTimings(data, timings)) {
    std::fprintf(stderr, "many_commands_bench: %s: cannot be written\n", data.c_str());
    return 2;
  }
  bench::Verdicts verdicts(stdout);
  bench::JudgeCommandsGrowth(stdout, timings, stopped, verdicts);
  if (!stopped.empty()) {
    return bench::StoppedAtTimeLimit;
  }
  return verdicts.AllMet() ? 0 : 1;
}
