// The time scaling as notification_bench measured it, kept in a file for the
// results page and the plot: a line per size, "entries command baseline
// command-growth baseline-growth shape" (nanoseconds per insertion and the
// growth against the smallest size, medians; the shape as "10x100").
#pragma once

#include <string>
#include <vector>

#include "InsertionScaling.h"

namespace bench {

bool WriteScalingData(const std::string& path, const std::vector<ScalingResult>& scaling);

// False with what is wrong, and where, in `error`.
bool ReadScalingData(const std::string& path, std::vector<ScalingResult>& scaling,
                     std::string& error);

}  // namespace bench
