/*
 * Writes the measured scaling as plain columns and reads the same columns back, so the order of
 * the fields in the two functions must change together. The reader skips blank lines and those
 * that begin with "#", such as the heading the writer puts first, and stops at the first row it
 * cannot accept.
 */
#include "ScalingData.h"

#include <fstream>
#include <sstream>

namespace bench {

bool WriteScalingData(const std::string& path, const std::vector<ScalingResult>& scaling) {
  std::ofstream out(path);
  out << "# entries, nanoseconds per insertion (medians): command, baseline; growth against the "
         "smallest (medians): command, baseline; selected x associates\n";
  for (const ScalingResult& result : scaling) {
    out << result.size.Entries() << ' ' << result.command.medianNanosecondsPerInsertion << ' '
        << result.baseline.medianNanosecondsPerInsertion << ' ' << result.command.medianGrowth
        << ' ' << result.baseline.medianGrowth << ' ' << result.size.Shape() << '\n';
  }
  // A failed open or write leaves the stream failed, so this one test after the flush covers them
  // all.
  return static_cast<bool>(out.flush());
}

bool ReadScalingData(const std::string& path, std::vector<ScalingResult>& scaling,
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
    long long entries = 0;
    std::string shape;
    ScalingResult result{{0, 0}, {0.0, 0.0}, {0.0, 0.0}};
    // The entries follow from the shape, so a row where the two disagree is refused. Rows accepted
    // before it stay in `scaling`.
    if (!(fields >> entries >> result.command.medianNanosecondsPerInsertion >>
          result.baseline.medianNanosecondsPerInsertion >> result.command.medianGrowth >>
          result.baseline.medianGrowth >> shape) ||
        !ModelSize::FromShape(shape, result.size) || result.size.Entries() != entries) {
      error = path + ":" + std::to_string(number) +
              ": not \"entries command baseline command-growth baseline-growth shape\"";
      return false;
    }
    scaling.push_back(result);
  }
  return true;
}

}  // namespace bench
