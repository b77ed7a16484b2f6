// qelhost's time on K commands made and then ended (ManyCommands.h), against
// K: the median wall time of a run at each K, less that of a run with one
// command, qelhost's start-up; the exponent of K fitted to it by least
// squares, which must stay linear. Measured by many_commands_bench, kept in a
// file ("K seconds", a line per K, K = 1 first) and judged on the results page.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Verdicts.h"

namespace bench {

struct CommandsTiming {
  long commands;
  double seconds;  // median wall time of one run of qelhost
};

// The K measured beside K = 1, the start-up.
const std::vector<long>& MeasuredCommandCounts();

// The slope of log(time less start-up) against log K over the K with a time
// above the start-up; false when fewer than two are.
bool FitCommandsExponent(const std::vector<CommandsTiming>& timings, double& exponent);

// The table and the verdict. `stopped`, when not empty, says why some K were not measured.
void JudgeCommandsGrowth(std::FILE* out, const std::vector<CommandsTiming>& timings,
                         const std::string& stopped, Verdicts& verdicts);

bool WriteCommandsTimings(const std::string& path, const std::vector<CommandsTiming>& timings);
// False with what is wrong, and where, in `error`.
bool ReadCommandsTimings(const std::string& path, std::vector<CommandsTiming>& timings,
                         std::string& error);

}  // namespace bench
