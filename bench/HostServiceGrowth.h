// How the host services the command relies on grow with what they hold: the
// time of one operation on the factory dictionary, the component registry,
// the event service, a list and a highlight set, at sizes 10^2 to 10^5. A
// service that grows quadratically shows as a time per operation that grows
// with the size; one that grows with the work keeps it flat.
#pragma once

#include <string>
#include <vector>

#include "BenchmarkSizes.h"

namespace bench {

struct GrowthService {
  std::string name;  // the benchmark's, "growth/<name>/<size>"
  std::string description;
  // The most the fitted exponent of the time of n operations may be; 0 when
  // the service is judged by its instructions instead.
  double exponentLimit;
};

const std::vector<GrowthService>& GrowthServices();

// Registers "growth/<service>/<size>" for every service and size.
void RegisterGrowthBenchmarks();

}  // namespace bench
