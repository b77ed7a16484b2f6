// Randomized validation: long runs drawn from a seed, each event compared
// with the reference model, and a failing run shortened and printed as a
// scenario file that qelhost runs as it stands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/HostEvent.h"

namespace validator {

struct ValidationOptions {
  std::uint64_t seed = 1;
  long steps = 10000;
  // Empty for the plug-in beside the running program.
  std::string pluginPath;
  // How many of the latest events the run keeps for shortening a divergence;
  // a run of any length takes the memory of these alone.
  std::size_t keptEvents = 4096;
  // Told the steps done after each step, and the runs tried while a
  // divergence is shortened, so that a long run can show it is alive.
  std::function<void(std::uint64_t done)> onStep;
  std::function<void(int runs)> onShortening;
};

// Runs the events that can happen where they stand on the plug-in, loaded
// afresh in a process's first run and still loaded in later ones, and on the
// model, then ends every command still live; an empty `pluginPath` is the
// plug-in beside the running program. Empty when
// every step agreed and every reference balanced; otherwise where and how
// they first differed. `error` is set when the plug-in cannot be loaded.
std::string FindDivergence(const harness::Model& model,
                           const std::vector<harness::HostEvent>& events,
                           const std::string& pluginPath, std::string& error);

// 0 when every step agreed and every reference balanced at the end; 1 at the
// first divergence, after printing it and a shortened run; 2 when the
// plug-in cannot be loaded.
int Validate(const ValidationOptions& options, std::ostream& out, std::ostream& err);

}  // namespace validator
