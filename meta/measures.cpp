// The measure chosen for every row, with its standard error and confidence interval.
#include "measures.h"

#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "effects.h"
#include "routes.h"

namespace quorvane::meta {

namespace {

// The measure's estimate and variance, and the conversion that made it where it is not the
// route's own.
struct Chosen {
  Pair pair;
  const char* conversion = nullptr;
};

Chosen Choose(const Effects& e, Measure measure) {
  const auto pair = [](std::optional<double> y, std::optional<double> v, const char* why) {
    if (!y || !v) throw RowError(why, Problem::Undefined);
    return Pair{*y, *v};
  };
  if (e.change != (measure == Measure::SMCC)) {
    throw RowError(e.change ? "one group measured twice gives only SMCC"
                            : "SMCC needs one group measured twice (m1i, m2i, sd1i, sd2i, ni, ri)",
                   Problem::Undefined);
  }
  const bool two_groups = !e.table && !e.phi && !e.change && !e.logor;
  switch (measure) {
    case Measure::SMD:
      // A table's standardised difference is escalc's OR2DL: d, without Hedges' correction.
      if (e.table) return {pair(e.d, e.vd, "d is not defined for this row"), "d as escalc's OR2DL"};
      return {pair(e.g, e.vg, "Hedges' g needs more than 3 cases in all"),
              two_groups ? nullptr : "g from r"};
    case Measure::SMCC:
      return {pair(e.g, e.vg, "Hedges' g needs more than 3 cases in all")};
    case Measure::COR:
      return {pair(e.r, e.vr, "r or its variance is not defined for this row"),
              two_groups ? "r point-biserial as escalc's RPB" : nullptr};
    case Measure::ZCOR:
      return {pair(e.z, e.vz, "Fisher's z needs a sample of at least 4 and r other than 1 or -1"),
              two_groups ? "z of the point-biserial r" : nullptr};
    case Measure::OR:
      if (e.logor) return {pair(e.logor, e.vlogor, "")};
      return {DToLogOdds(*e.d, *e.vd),
              two_groups ? "log OR from d as escalc's D2ORL" : "log OR from d of r"};
    case Measure::PHI:
      if (!e.phi) {
        throw RowError("PHI needs a 2 x 2 table or a chi-square with one df", Problem::Undefined);
      }
      return {pair(e.r, e.vr, "phi or its variance is not defined for this row")};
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

Result Compute(const Study& study, Measure measure, const Level& level, const Columns& columns) {
  Result result;
  try {
    const Route& route = RouteFor(study, measure, columns);
    result.route = ColumnsOf(route);
    const Effects e = route.compute(study);
    const Chosen chosen = Choose(e, measure);
    if (chosen.conversion) result.route += std::string("; ") + chosen.conversion;
    const double se = std::sqrt(chosen.pair.v);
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
                                            chosen.pair.y,
                                            chosen.pair.v,
                                            se,
                                            chosen.pair.y - q * se,
                                            chosen.pair.y + q * se};
    const std::size_t first_chosen = static_cast<std::size_t>(Output::yi);
    for (std::size_t i = first_chosen; i < kOutputCount; ++i) {
      if (!std::isfinite(*values[i])) throw RowError("the statistics give no finite effect size");
    }
    result.note = e.note;
    for (std::size_t i = 0; i < kOutputCount; ++i) {
      // An effect beside the chosen one that overflows is left out, not the whole row.
      if (values[i] && !std::isfinite(*values[i])) {
        result.note +=
            std::string(result.note.empty() ? "" : "; ") + kOutputNames[i] + " is not finite";
        continue;
      }
      result.values[i] = values[i];
    }
  } catch (const RowError& error) {
    const std::string route = result.route;
    result = Result{};
    result.route = route;
    result.error = error.what();
    result.problem = error.problem;
  }
  return result;
}

}  // namespace quorvane::meta
