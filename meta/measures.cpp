// The measure chosen for every row, with its standard error and confidence interval.
#include "measures.h"

#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "effects.h"
#include "routes.h"

namespace quorvane::meta {

namespace {

Pair Chosen(const Effects& e, Measure measure) {
  const auto pair = [](std::optional<double> y, std::optional<double> v, const char* why) {
    if (!y || !v) throw RowError(why);
    return Pair{*y, *v};
  };
  if (e.change != (measure == Measure::SMCC)) {
    throw RowError(e.change ? "one group measured twice gives only SMCC"
                            : "SMCC needs one group measured twice (m1i, m2i, sd1i, sd2i, ni, ri)");
  }
  switch (measure) {
    case Measure::SMD:
    case Measure::SMCC:
      return pair(e.g, e.vg, "Hedges' g needs more than 3 cases in all");
    case Measure::COR:
      return pair(e.r, e.vr, "r is not defined for this row");
    case Measure::ZCOR:
      return pair(e.z, e.vz, "Fisher's z needs a sample of at least 4");
    case Measure::OR:
      if (e.logor) return pair(e.logor, e.vlogor, "");
      return DToLogOdds(*e.d, *e.vd);
    case Measure::PHI:
      if (!e.phi) throw RowError("PHI needs a 2 x 2 table or a chi-square with one df");
      return pair(e.r, e.vr, "phi is not defined for this row");
  }
  throw RowError("unknown measure");
}

}  // namespace

std::optional<Measure> MeasureNamed(std::string_view name) {
  for (std::size_t i = 0; i < kMeasureNames.size(); ++i) {
    if (name == kMeasureNames[i]) return static_cast<Measure>(i);
  }
  return std::nullopt;
}

const char* NameOf(Measure measure) {
  return kMeasureNames[static_cast<std::size_t>(measure)];
}

Level ConfidenceLevel(double percent) {
  return {percent,
          boost::math::quantile(boost::math::normal_distribution<double>(), 0.5 + percent / 200)};
}

Result Compute(const Study& study, Measure measure, const Level& level) {
  Result result;
  try {
    const Effects e = RouteFor(study).compute(study);
    const Pair chosen = Chosen(e, measure);
    const double se = std::sqrt(chosen.v);
    const double q = level.quantile;
    const std::optional<double> values[] = {e.d,
                                            e.vd,
                                            e.g,
                                            e.vg,
                                            e.r,
                                            e.vr,
                                            e.z,
                                            e.vz,
                                            e.logor,
                                            e.vlogor,
                                            chosen.y,
                                            chosen.v,
                                            se,
                                            chosen.y - q * se,
                                            chosen.y + q * se};
    for (std::size_t i = 0; i < kOutputCount; ++i) {
      if (values[i] && !std::isfinite(*values[i])) {
        throw RowError("the statistics give no finite effect size");
      }
      result.values[i] = values[i];
    }
  } catch (const RowError& error) {
    result = Result{};
    result.error = error.what();
  }
  return result;
}

}  // namespace quorvane::meta
