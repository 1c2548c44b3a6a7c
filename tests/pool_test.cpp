// The random-effects summary against rma(yi, vi) on data sets that metafor bundles and on edge
// cases (tests/meta/make_pool.R).
#include "pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "reference_csv.h"

namespace {

namespace meta = quorvane::meta;

using quorvane::test::ReadNumber;
using quorvane::test::ReadReference;

// Rows of the cases file are grouped by the name in their first column, and each expected row
// finds its studies through that same name, so the two files need not list the cases in the same
// order. A name with no studies makes cases.at throw and the test fail.
TEST(Pool, AgreesWithRma) {
  std::map<std::string, std::vector<meta::Pair>> cases;
  const auto studies = ReadReference(QUORVANE_META_REFERENCE "/pool_cases.csv");
  for (std::size_t i = 1; i < studies.size(); ++i) {
    cases[studies[i][0]].push_back({ReadNumber(studies[i][1]), ReadNumber(studies[i][2])});
  }
  const auto expected = ReadReference(QUORVANE_META_REFERENCE "/pool_expected.csv");
  ASSERT_EQ(expected.size(), 13u);  // the header and twelve cases
  double largest = 0;  // the largest relative difference, for the record
  for (std::size_t i = 1; i < expected.size(); ++i) {
    const auto& e = expected[i];
    const auto pooled = meta::PoolReml(cases.at(e[0]), meta::ConfidenceLevel(95));
    // Has to stop the test here, since the lines below read through pooled.
    ASSERT_TRUE(pooled) << e[0];
    const auto weights = meta::WeightsPercent(cases.at(e[0]), pooled->tau2);
    // The order is that of the expected file's columns after the name, and of names below: got[c]
    // is held against e[c + 1].
    const double got[] = {pooled->estimate, pooled->se, pooled->ci_lb, pooled->ci_ub,
                          pooled->tau2,     pooled->i2, pooled->q,     pooled->q_p,
                          pooled->pi_lb,    pooled->pi_ub,
                          *std::max_element(weights.begin(), weights.end()),
                          *std::min_element(weights.begin(), weights.end())};
    const char* names[] = {"estimate", "se",    "ci.lb", "ci.ub", "tau2",  "I2",
                           "QE",       "QEp",   "pi.lb", "pi.ub", "w.max", "w.min"};
    for (std::size_t c = 0; c < std::size(got); ++c) {
      const double want = ReadNumber(e[c + 1]);
      // A wanted 0, as tau2 can be, has no relative difference and is left out of the record.
      if (want != 0) largest = std::max(largest, std::abs(got[c] - want) / std::abs(want));
      // The 1e-12 lets a wanted 0 be met within rounding; for a wanted 2 the room is about 2e-6. A
      // NaN result fails, as it compares false.
      EXPECT_LE(std::abs(got[c] - want), 1e-6 * std::abs(want) + 1e-12)
          << e[0] << " " << names[c] << ": " << got[c] << " vs " << want;
    }
  }
  std::printf("largest relative difference from rma: %.2g\n", largest);
}

// The three refusals are no studies at all, a variance of 0, and an effect that is not finite; one
// such study among good ones is enough.
TEST(Pool, RefusesWhatCannotBePooled) {
  const meta::Level level = meta::ConfidenceLevel(95);
  EXPECT_FALSE(meta::PoolReml({}, level));
  const std::vector<meta::Pair> zero_variance = {{0.1, 0.1}, {0.2, 0}};
  EXPECT_FALSE(meta::PoolReml(zero_variance, level));
  const std::vector<meta::Pair> infinite = {{0.1, 0.1}, {INFINITY, 0.2}};
  EXPECT_FALSE(meta::PoolReml(infinite, level));
}

}  // namespace
