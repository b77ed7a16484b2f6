/*
 * Solves a three-term least-squares problem in three passes over the points. The first finds each
 * term's scale, the second sums the scaled normal equations, and the last measures how far each
 * point lies from the solved line. Points that cannot tell the terms apart return early with
 * `fitted` still false and the line at zero.
 */
#include "OwnCostFit.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bench {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Expanded along the first row.
double Determinant(const Matrix& m) {
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
         m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The order must match OwnCostModel's fields, which are filled from the solution by position.
std::array<double, 3> Terms(const ModelSize& size) {
  return {1.0, static_cast<double>(size.selected), static_cast<double>(size.Entries())};
}

}  // namespace

OwnCostFit FitOwnCost(const std::vector<OwnCostPoint>& points) {
  // Each term scaled to at most 1 first: entries reach 10^6, and the normal
  // equations would square that.
  std::array<double, 3> scale = {1.0, 1.0, 1.0};
  for (const OwnCostPoint& point : points) {
    const std::array<double, 3> x = Terms(point.size);
    for (std::size_t i = 0; i < 3; ++i) {
      scale[i] = std::max(scale[i], std::fabs(x[i]));
    }
  }
  // The normal equations, solved by Cramer's rule.
  Matrix normal{};
  std::array<double, 3> right{};
  for (const OwnCostPoint& point : points) {
    std::array<double, 3> x = Terms(point.size);
    for (std::size_t i = 0; i < 3; ++i) {
      x[i] /= scale[i];
    }
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) {
        normal[i][j] += x[i] * x[j];
      }
      right[i] += x[i] * point.instructions;
    }
  }
  OwnCostFit fit;
  const double determinant = Determinant(normal);
  // If every size has the same associates per selected element, entries are a multiple of selected
  // and the determinant vanishes. The fixed threshold suits terms scaled to at most 1.
  if (points.size() < 3 || std::fabs(determinant) < 1e-9) {
    return fit;
  }
  std::array<double, 3> solved{};
  for (std::size_t column = 0; column < 3; ++column) {
    Matrix replaced = normal;
    for (std::size_t i = 0; i < 3; ++i) {
      replaced[i][column] = right[i];
    }
    // Undoes the scaling: with entries scaled by 10^6, a cost of 41 per entry is solved as 41 000
    // 000.
    solved[column] = Determinant(replaced) / determinant / scale[column];
  }
  fit.fitted = true;
  fit.line = {solved[0], solved[1], solved[2]};
  for (const OwnCostPoint& point : points) {
    const double misfit = std::fabs(point.instructions - fit.line.At(point.size));
    fit.largestMisfit = std::max(fit.largestMisfit, misfit);
    // A count of zero has no relative misfit; it still weighs in the absolute one.
    if (point.instructions > 0.0) {
      fit.largestRelativeMisfit = std::max(fit.largestRelativeMisfit, misfit / point.instructions);
    }
  }
  return fit;
}

}  // namespace bench
