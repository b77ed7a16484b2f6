// What one run of scripts/bench.sh left in its folder of runs: the program's
// standard output in NAME.out, its standard error in NAME.err and its exit
// status in NAME.status (124 or 137 when timeout stopped it, after a line in
// NAME.err that says so).
#pragma once

#include <string>

namespace bench {

struct RunRecord {
  std::string name;
  std::string out;  // the paths of its output files
  std::string err;
  bool ran = false;  // a status was recorded
  int status = 0;

  // Stopped at a time limit: the program's own, or timeout's behind it.
  bool Stopped() const { return status == 3 || status == 124 || status == 137; }
  // The line of its standard error that names the limit it passed, without
  // the program's name and the closing ": stopped".
  std::string WhyStopped() const;
  // Every line of its standard error that names a time limit.
  std::string LimitLines() const;
};

RunRecord ReadRunRecord(const std::string& folder, const std::string& name);

// The whole text of a file, empty when it cannot be read.
std::string TextOf(const std::string& path);

}  // namespace bench
