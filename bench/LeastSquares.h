// The least-squares slope of y against x: the growth exponent when both are logarithms.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

inline double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  const auto count = static_cast<double>(x.size());
  double sumX = 0.0;
  double sumY = 0.0;
  double sumXX = 0.0;
  double sumXY = 0.0;
  for (std::size_t index = 0; index < x.size(); ++index) {
    sumX += x[index];
    sumY += y[index];
    sumXX += x[index] * x[index];
    sumXY += x[index] * y[index];
  }
  return (count * sumXY - sumX * sumY) / (count * sumXX - sumX * sumX);
}

}  // namespace bench
