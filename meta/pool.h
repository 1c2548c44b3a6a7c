// A random-effects summary of studies' yi and vi, as R metafor's rma(yi, vi) computes it by
// default: tau² by restricted maximum likelihood (Fisher scoring from the Hedges estimate, as
// rma iterates it), the inverse-variance weighted estimate with its normal interval, Cochran's Q
// and I². A first look at a set of studies, not an analysis.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "effects.h"
#include "measures.h"

namespace quorvane::meta {

struct Pooled {
  std::size_t k;
  double estimate, se, ci_lb, ci_ub;
  double tau2;
  double i2;   // percent
  double q;    // Cochran's Q, with k - 1 df
  double q_p;  // its p value
  // The prediction interval of a new study's true effect, as metafor's predict(rma) gives it:
  // estimate -/+ z sqrt(se² + tau²).
  double pi_lb, pi_ub;
};

// Each study's share of the random-effects weight, 1 / (vi + tau²), in percent (as metafor's
// weights(rma)).
std::vector<double> WeightsPercent(std::span<const Pair> studies, double tau2);

// None where there are no studies, or a variance is not above 0 and finite.
std::optional<Pooled> PoolReml(std::span<const Pair> studies, const Level& level);

// tau² by REML alone, as PoolReml finds it, for two or more studies; NaN where it does not
// converge.
double Tau2Reml(std::span<const Pair> studies);

}  // namespace quorvane::meta
