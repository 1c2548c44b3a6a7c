#include "pvalues.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace quorvane::meta {

namespace {

double TwoSidedT(double t, double df) {
  return 2 * boost::math::cdf(boost::math::complement(
                 boost::math::students_t_distribution<double>(df), std::abs(t)));
}

}  // namespace

double PValue(Statistic statistic, double value, const Reported& reported) try {
  switch (statistic) {
    case Statistic::t:
      return TwoSidedT(value, *reported.df2);
    case Statistic::r: {
      // t = r sqrt(df / (1 - r²)).
      if (!(std::abs(value) < 1)) return 0;
      return TwoSidedT(value * std::sqrt(*reported.df2 / (1 - value * value)), *reported.df2);
    }
    case Statistic::F:
      if (value <= 0) return 1;
      return boost::math::cdf(boost::math::complement(
          boost::math::fisher_f_distribution<double>(*reported.df1, *reported.df2), value));
    case Statistic::chisq:
    case Statistic::Q:  // Cochran's Q is a chi-square with k - 1 df
      if (value <= 0) return 1;  // (Boost's tgamma overflows there for a large df)
      return boost::math::cdf(boost::math::complement(
          boost::math::chi_squared_distribution<double>(*reported.df1), value));
    case Statistic::z:
      return 2 * boost::math::cdf(boost::math::complement(
                     boost::math::normal_distribution<double>(), std::abs(value)));
    case Statistic::d:
    case Statistic::g:
      break;
  }
  return std::numeric_limits<double>::quiet_NaN();
} catch (const std::exception&) {
  // Beyond what Boost's distributions represent (a df of millions and a value near 0): no p.
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace quorvane::meta
