#include "pool.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <cmath>
#include <numbers>
#include <vector>

namespace quorvane::meta {

namespace {

// rma's defaults: stop when tau² changes by no more than this, at most this many steps, and
// fall back to tau² = 0 where the likelihood there is higher by more than the tolerance.
constexpr double kThreshold = 1e-5;
constexpr int kMaxIterations = 100;
constexpr double kLikelihoodTolerance = 1.0 / 8192;  // R's .Machine$double.eps^0.25, 2^-13

struct Sums {
  double w = 0, w2 = 0, w3 = 0, wy = 0;
};

Sums SumsAt(std::span<const Pair> s, double tau2) {
  Sums sums;
  for (const Pair& p : s) {
    const double w = 1 / (p.v + tau2);
    sums.w += w;
    sums.w2 += w * w;
    sums.w3 += w * w * w;
    sums.wy += w * p.y;
  }
  return sums;
}

// The restricted log-likelihood at tau², as rma checks it.
double RestrictedLogLikelihood(std::span<const Pair> s, double tau2) {
  const Sums sums = SumsAt(s, tau2);
  const double mu = sums.wy / sums.w;
  double rss = 0, logs = 0;
  for (const Pair& p : s) {
    rss += (p.y - mu) * (p.y - mu) / (p.v + tau2);
    logs += std::log(p.v + tau2);
  }
  const double k = static_cast<double>(s.size());
  return -0.5 * (k - 1) * std::log(2 * std::numbers::pi) - 0.5 * logs - 0.5 * std::log(sums.w) -
         0.5 * rss;
}

double RemlTau2(std::span<const Pair> s) {
  const double k = static_cast<double>(s.size());
  // Start: the Hedges estimate, (sum of squares about the plain mean - sum of v (1 - 1/k)) / (k -
  // 1).
  double mean = 0, vsum = 0;
  for (const Pair& p : s) {
    mean += p.y / k;
    vsum += p.v;
  }
  double rss = 0;
  for (const Pair& p : s) rss += (p.y - mean) * (p.y - mean);
  double tau2 = std::max(0.0, (rss - vsum * (1 - 1 / k)) / (k - 1));
  double change = kThreshold + 1;
  for (int iteration = 0; change > kThreshold; ++iteration) {
    if (iteration >= kMaxIterations) return std::nan("");
    const Sums sums = SumsAt(s, tau2);
    const double mu = sums.wy / sums.w;
    // For the intercept alone P = W - w w' / sum(w): y'PPy, tr(P) and tr(PP) in sums.
    double ypy = 0;
    for (const Pair& p : s) {
      const double r = (p.y - mu) / (p.v + tau2);
      ypy += r * r;
    }
    const double tr_p = sums.w - sums.w2 / sums.w;
    const double tr_pp = sums.w2 - 2 * sums.w3 / sums.w + sums.w2 * sums.w2 / (sums.w * sums.w);
    double step = (ypy - tr_p) / tr_pp;
    if (std::isnan(step)) step = 0;
    while (tau2 + step < 0) step /= 2;
    const double old = tau2;
    tau2 += step;
    change = std::abs(old - tau2);
  }
  if (tau2 > kThreshold &&
      RestrictedLogLikelihood(s, 0) - RestrictedLogLikelihood(s, tau2) > kLikelihoodTolerance) {
    tau2 = 0;  // a local maximum: rma settles on 0
  }
  return tau2;
}

}  // namespace

double Tau2Reml(std::span<const Pair> studies) {
  return RemlTau2(studies);
}

std::optional<Pooled> PoolReml(std::span<const Pair> studies, const Level& level) {
  if (studies.empty()) return std::nullopt;
  for (const Pair& p : studies) {
    if (!(p.v > 0) || !std::isfinite(p.v) || !std::isfinite(p.y)) return std::nullopt;
  }
  Pooled out{};
  out.k = studies.size();
  const double k = static_cast<double>(out.k);
  out.tau2 = out.k > 1 ? RemlTau2(studies) : 0;
  if (std::isnan(out.tau2)) return std::nullopt;
  const Sums sums = SumsAt(studies, out.tau2);
  out.estimate = sums.wy / sums.w;
  out.se = std::sqrt(1 / sums.w);
  out.ci_lb = out.estimate - level.quantile * out.se;
  out.ci_ub = out.estimate + level.quantile * out.se;
  const double pi_se = std::sqrt(out.se * out.se + out.tau2);
  out.pi_lb = out.estimate - level.quantile * pi_se;
  out.pi_ub = out.estimate + level.quantile * pi_se;
  if (out.k > 1) {
    const Sums fixed = SumsAt(studies, 0);
    const double mu = fixed.wy / fixed.w;
    double q = 0;
    for (const Pair& p : studies) q += (p.y - mu) * (p.y - mu) / p.v;
    out.q = std::max(0.0, q);
    out.q_p = boost::math::cdf(
        boost::math::complement(boost::math::chi_squared_distribution<double>(k - 1), out.q));
    // The typical within-study variance: (k - 1) / tr(P) with fixed-effect weights.
    const double typical = (k - 1) / (fixed.w - fixed.w2 / fixed.w);
    out.i2 = 100 * out.tau2 / (typical + out.tau2);
  } else {
    out.q = 0;
    out.q_p = 1;
    out.i2 = 0;
  }
  return out;
}

std::vector<double> WeightsPercent(std::span<const Pair> studies, double tau2) {
  double total = 0;
  for (const Pair& p : studies) total += 1 / (p.v + tau2);
  std::vector<double> shares;
  shares.reserve(studies.size());
  for (const Pair& p : studies) shares.push_back(100 / (p.v + tau2) / total);
  return shares;
}

}  // namespace quorvane::meta
