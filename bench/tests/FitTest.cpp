// The least-squares fits the verdicts stand on: a slope recovered from exact
// data, and the plug-in's own cost as a line in its terms, with a misfit that
// shows a cost that is no such line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BenchmarkSizes.h"
#include "LeastSquares.h"
#include "OwnCostFit.h"
#include "OwnCostModel.h"

namespace {

TEST(LeastSquaresTest, TheSlopeOfExactPowersIsTheirExponent) {
  for (const double exponent : {0.5, 1.0, 1.13, 2.0}) {
    std::vector<double> logN;
    std::vector<double> logTime;
    for (const double n : {100.0, 1000.0, 10000.0, 100000.0}) {
      logN.push_back(std::log(n));
      logTime.push_back(std::log(3.0 * std::pow(n, exponent)));
    }
    EXPECT_NEAR(bench::Slope(logN, logTime), exponent, 1e-9) << "n^" << exponent;
  }
}

std::vector<bench::OwnCostPoint> PointsOf(double perNotification, double perSelected,
                                          double perEntry, double perSelectedSquared) {
  std::vector<bench::OwnCostPoint> points;
  for (const bench::ModelSize& size : bench::CountedSizes()) {
    const double selected = size.selected;
    points.push_back({size, perNotification + perSelected * selected +
                                perEntry * static_cast<double>(size.Entries()) +
                                perSelectedSquared * selected * selected});
  }
  return points;
}

TEST(OwnCostFitTest, ALineInItsTermsIsFoundExactly) {
  const bench::OwnCostFit fit = bench::FitOwnCost(PointsOf(103.0, 76.0, 41.0, 0.0));
  ASSERT_TRUE(fit.fitted);
  EXPECT_NEAR(fit.line.perNotification, 103.0, 1e-3);
  EXPECT_NEAR(fit.line.perSelected, 76.0, 1e-6);
  EXPECT_NEAR(fit.line.perEntry, 41.0, 1e-9);
  EXPECT_LT(fit.largestRelativeMisfit, 1e-9);
}

TEST(OwnCostFitTest, ACostQuadraticInTheSelectionMissesTheLine) {
  // One instruction per selected element already handled, per selected element.
  const bench::OwnCostFit fit = bench::FitOwnCost(PointsOf(103.0, 76.0, 41.0, 0.5));
  ASSERT_TRUE(fit.fitted);
  EXPECT_GT(fit.largestRelativeMisfit, 0.01);
}

TEST(OwnCostFitTest, SizesThatDoNotTellTheTermsApartAreNotFitted) {
  const std::vector<std::vector<bench::ModelSize>> cases = {
      {{10, 10}, {100, 100}},          // two sizes for three terms
      {{10, 10}, {20, 10}, {40, 10}},  // entries always 10 per selected element
      {{10, 100}, {10, 100}, {10, 100}, {10, 100}},
  };
  for (const std::vector<bench::ModelSize>& sizes : cases) {
    std::vector<bench::OwnCostPoint> points;
    for (const bench::ModelSize& size : sizes) {
      points.push_back({size, bench::RecordedOwnCost.At(size)});
    }
    EXPECT_FALSE(bench::FitOwnCost(points).fitted) << sizes.size() << " sizes";
  }
}

}  // namespace
