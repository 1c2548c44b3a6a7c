#include "row_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "checks.h"
#include "doubles.h"
#include "pvalues.h"

namespace quorvane::meta {

namespace {

std::size_t At(Field f) {
  return static_cast<std::size_t>(f);
}

// Inputs printed to some digits, as against counts, which are exact.
bool Rounded(Field f, const Route& route) {
  using enum Field;
  switch (f) {
    case m1i:
    case m2i:
    case sd1i:
    case sd2i:
    case se1i:
    case se2i:
    case mse:
    case ti:
    case fi:
    case pi:
    case chisq:
    case ri:
    case ci_lo:
    case ci_hi:
    case mdi:
    case ori:
    case rri:
    case med1i:
    case med2i:
    case q1_1i:
    case q3_1i:
    case q1_2i:
    case q3_2i:
    case min1i:
    case max1i:
    case min2i:
    case max2i:
      return true;
    case di:  // Cohen's d, unless it is a cell of a table
      return std::find(route.required.begin(), route.required.end(), ai) == route.required.end();
    default:
      return false;
  }
}

}  // namespace

Completed Complete(const Study& study, const Decimals& decimals, const Reported& r, Measure measure,
                   const Columns& columns) {
  Completed c{study, decimals, ""};
  try {
    RouteFor(study, measure, columns);
    return c;  // the row has its route: the text is there to be checked
  } catch (const RowError&) {
  }
  std::vector<std::string> taken;
  const auto put = [&](Field f, double value, int digits) {
    if (c.study[At(f)]) return;
    c.study[At(f)] = value;
    c.decimals[At(f)] = digits;
    taken.push_back(kFieldNames[At(f)]);
  };
  bool assumed_equal = false;
  // The groups' total from the error df: equal groups assumed.
  const auto groups = [&](double df) {
    if (c.study[At(Field::n1i)] || c.study[At(Field::n2i)]) return;
    const double total = df + 2;
    const double n1 = std::floor(total / 2);
    put(Field::n1i, n1, 0);
    put(Field::n2i, total - n1, 0);
    assumed_equal = true;
  };
  bool welch = false;
  switch (r.statistic) {
    case Statistic::t:
      put(Field::ti, r.value.value, r.value.decimals);
      // A Welch test's df is no group size.
      if (r.FractionalDf()) {
        welch = true;
      } else {
        groups(*r.df2);
      }
      break;
    case Statistic::F:
      if (*r.df1 != 1) break;  // more than one effect df gives no d
      put(Field::fi, r.value.value, r.value.decimals);
      if (*r.df2 == std::floor(*r.df2)) groups(*r.df2);
      break;
    case Statistic::chisq:
      if (*r.df1 != 1) break;
      put(Field::chisq, r.value.value, r.value.decimals);
      if (r.n) put(Field::ni, *r.n, 0);
      break;
    case Statistic::r:
      put(Field::ri, r.value.value, r.value.decimals);
      put(Field::ni, *r.df2 + 2, 0);
      break;
    case Statistic::d:
      put(Field::di, r.value.value, r.value.decimals);
      break;
    case Statistic::z:
    case Statistic::g:
    case Statistic::Q:
      break;
  }
  if (!taken.empty()) {
    c.note = "from reported:";
    for (const std::string& name : taken) c.note += " " + name;
    if (assumed_equal) c.note += " (equal groups assumed from df)";
    if (welch && !c.study[At(Field::n1i)]) c.note += " (a Welch df gives no group sizes)";
  }
  return c;
}

// The interval a printed input stands for, held to the values the input can take: an F or a
// chi-square printed 0.00 is no lower than 0, a p printed 1.00 no higher than 1.
std::pair<double, double> Interval(Field f, const Printed& printed) {
  double lo = printed.Lo(), hi = printed.Hi();
  switch (f) {
    case Field::fi:
    case Field::chisq:
      lo = std::max(lo, 0.0);
      break;
    case Field::pi:
      lo = std::max(lo, -1.0);
      hi = std::min(hi, 1.0);
      break;
    case Field::ri: {
      const double inside = std::nextafter(1.0, 0.0);
      lo = std::max(lo, -inside);
      hi = std::min(hi, inside);
      break;
    }
    default:
      break;
  }
  return {lo, hi};
}

std::optional<std::pair<double, double>> Range(
    const Route& route, const Study& study, const Decimals& decimals,
    const std::function<std::optional<double>(const Effects&)>& value) {
  std::vector<Field> rounded;
  std::vector<std::pair<double, double>> intervals;
  for (const auto* fields : {&route.required, &route.optional}) {
    for (Field f : *fields) {
      if (study[At(f)] && Rounded(f, route)) {
        rounded.push_back(f);
        intervals.push_back(Interval(f, Printed{*study[At(f)], decimals[At(f)]}));
      }
    }
  }
  std::optional<std::pair<double, double>> range;
  const auto add = [&](const Study& point) {
    try {
      const std::optional<double> v = value(route.compute(point));
      if (!v || !std::isfinite(*v)) return;
      if (!range) range = std::pair{*v, *v};
      range->first = std::min(range->first, *v);
      range->second = std::max(range->second, *v);
    } catch (const RowError&) {
      // A point outside what the route accepts (an SD of 0, say) bounds nothing.
    }
  };
  // Every route is monotone in each input but one, so its extremes lie on the corners of the box
  // of intervals. The change-score SD √(sd1² + sd2² − 2 r sd1 sd2) is not monotone in sd1 (nor
  // in sd2): for fixed r it is convex in (sd1, sd2) and linear in r, so its largest value is at a
  // corner and its smallest on an edge of the box, at sd1 = r sd2 (or sd2 = r sd1) held inside
  // its interval, with the other inputs at their corners. d is monotone in that SD and in the
  // means, so the corners and those edge points hold both of d's extremes.
  const bool change = route.compute == FromChange;
  const auto slot = [&](Field f) -> std::ptrdiff_t {
    const auto it = std::find(rounded.begin(), rounded.end(), f);
    return it == rounded.end() ? -1 : it - rounded.begin();
  };
  const std::ptrdiff_t sd1 = change ? slot(Field::sd1i) : -1, sd2 = change ? slot(Field::sd2i) : -1;
  const std::ptrdiff_t rr = change ? slot(Field::ri) : -1;
  Study corner = study;
  for (unsigned mask = 0; mask < (1u << rounded.size()); ++mask) {
    for (std::size_t i = 0; i < rounded.size(); ++i) {
      corner[At(rounded[i])] = (mask >> i & 1) ? intervals[i].second : intervals[i].first;
    }
    add(corner);
    if (sd1 >= 0 && sd2 >= 0) {
      const double r = rr >= 0 ? *corner[At(Field::ri)] : *study[At(Field::ri)];
      for (const auto& [moved, other] : {std::pair{sd1, sd2}, std::pair{sd2, sd1}}) {
        Study edge = corner;
        const auto [lo, hi] = intervals[static_cast<std::size_t>(moved)];
        edge[At(rounded[static_cast<std::size_t>(moved)])] =
            std::clamp(r * *corner[At(rounded[static_cast<std::size_t>(other)])], lo, hi);
        add(edge);
      }
    }
  }
  // The row's own values lie inside every interval, so its own yi is inside the range.
  add(study);
  return range;
}

namespace {

// The df and N printed against the row's own sizes: a mismatch means a wrong n, another test, or
// covariates; the row's sizes are the ones used.
std::string SizesAgainstRow(const Reported& r, const Study& study, const Effects& e) {
  const auto n = [&](Field f) { return study[At(f)]; };
  const auto say = [&](const std::string& printed, const std::string& row) {
    return r.Text() + " reported: " + printed + ", but " + row + "; the row's sizes were used";
  };
  const bool two_groups = e.d && !e.phi && !e.Change() && !e.from_r && n(Field::n1i) && n(Field::n2i);
  if ((r.statistic == Statistic::t || (r.statistic == Statistic::F && r.df1 == 1.0)) && r.df2) {
    const double df = *r.df2;
    if (two_groups) {
      const double n1 = *n(Field::n1i), n2 = *n(Field::n2i), want = n1 + n2 - 2;
      const std::string row = "n1i + n2i - 2 = " + Shortest(want) + " (" + Shortest(n1) + " + " +
                              Shortest(n2) + ")";
      if (df == std::floor(df)) {
        if (df != want) return say("df " + Shortest(df), row);
      } else {
        // Welch's df lies between the smaller group's n − 1 and n1 + n2 − 2 (printed rounded).
        const double least = std::min(n1, n2) - 1;
        if (df > want + 0.5 || df < least - 0.5) {
          return say("Welch df " + Shortest(df), row + ", and no less than " + Shortest(least));
        }
      }
    } else if (e.Change() && n(Field::ni) && r.statistic == Statistic::t) {
      const double want = *n(Field::ni) - 1;
      if (df != want) {
        return say("df " + Shortest(df), "ni - 1 = " + Shortest(want) + " for one group measured twice");
      }
    }
  }
  if (r.statistic == Statistic::r && r.df2 && e.r && !e.phi && n(Field::ni)) {
    const double want = *n(Field::ni) - 2;
    if (*r.df2 != want) return say("df " + Shortest(*r.df2), "ni - 2 = " + Shortest(want));
  }
  if (r.statistic == Statistic::chisq && r.n && e.phi) {
    if (e.table) {
      double total = 0;
      for (Field f : {Field::ai, Field::bi, Field::ci, Field::di}) total += n(f).value_or(0);
      if (!n(Field::bi)) total += n(Field::n1i).value_or(0) - *n(Field::ai);
      if (!n(Field::di)) total += n(Field::n2i).value_or(0) - *n(Field::ci);
      if (*r.n != total) {
        return say("N = " + Shortest(*r.n), "the table's counts add up to " + Shortest(total));
      }
    } else if (n(Field::ni) && *r.n != *n(Field::ni)) {
      return say("N = " + Shortest(*r.n), "ni = " + Shortest(*n(Field::ni)));
    }
  }
  return "";
}

// What a [lo, hi] of an effect allows against the effect printed beside the result.
std::string PartAgainst(const Reported& r, const Part& part, double lo, double hi,
                        const std::string& how) {
  const double v = part.value.value;
  const bool absolute = r.statistic == Statistic::F || r.statistic == Statistic::chisq;
  const double plo = absolute ? std::abs(v) - 0.5 * std::pow(10.0, -part.value.decimals)
                              : part.value.Lo();
  const double phi = absolute ? std::abs(v) + 0.5 * std::pow(10.0, -part.value.decimals)
                              : part.value.Hi();
  if (phi >= lo && plo <= hi) return "";
  const std::string printed = std::string(NameOf(part.kind)) + " = " + Figure(v, part.value.decimals);
  const std::string given = lo == hi || Figure(lo, part.value.decimals) == Figure(hi, part.value.decimals)
                                ? Figure(lo, part.value.decimals)
                                : "from " + Figure(lo, part.value.decimals) + " to " +
                                      Figure(hi, part.value.decimals);
  return printed + " reported beside " + r.Text() + ", which gives " + NameOf(part.kind) + " " +
         given + " (" + how + ")";
}

// The effect sizes, η² and intervals printed after the result, against it.
std::string Parts(const Reported& r, const Study& study) {
  std::string all;
  const bool t_like = r.statistic == Statistic::t || (r.statistic == Statistic::F && r.df1 == 1.0);
  // |t| over its printed interval.
  double tlo = 0, thi = 0;
  if (t_like && r.df2) {
    if (r.statistic == Statistic::t) {
      tlo = r.value.Lo();
      thi = r.value.Hi();
    } else {
      tlo = std::sqrt(std::max(0.0, r.value.Lo()));
      thi = std::sqrt(r.value.Hi());
    }
  }
  const auto n = [&](Field f) { return study[At(f)]; };
  const Part* before = nullptr;  // the estimate an interval follows
  for (const Part& part : r.parts) {
    if (part.kind == Part::Kind::ci) {
      // An estimate outside its own interval: a typo, or an interval of something else.
      double estimate = 0;
      const char* name = nullptr;
      int decimals = 0;
      if (before && before->kind != Part::Kind::mse) {
        estimate = before->value.value;
        name = NameOf(before->kind);
        decimals = before->value.decimals;
      } else if (!before && !IsTest(r.statistic)) {
        estimate = r.value.value;
        name = NameOf(r.statistic);
        decimals = r.value.decimals;
      }
      if (name && (estimate < part.value.Lo() - 0.5 * std::pow(10.0, -decimals) ||
                   estimate > part.upper.Hi() + 0.5 * std::pow(10.0, -decimals))) {
        Join(all, std::string(name) + " = " + Figure(estimate, decimals) + " reported outside its " +
                      Shortest(part.level) + "% CI [" + Figure(part.value.value, part.value.decimals) +
                      ", " + Figure(part.upper.value, part.upper.decimals) + "]");
      }
      continue;
    }
    before = &part;
    if (!t_like || !r.df2) continue;
    const double df = *r.df2;
    const double sign = r.statistic == Statistic::t ? 1 : 0;  // an F's d carries no sign
    switch (part.kind) {
      case Part::Kind::d:
      case Part::Kind::g: {
        // Unchecked: a Welch df is not the groups' sizes, d_av or d_rm needs the pre-post r,
        // and a plain d beside a paired t may be any of d_z, d_av or d_rm.
        if (r.FractionalDf() || part.within == Part::Within::other ||
            (r.paired && part.within == Part::Within::no)) {
          break;
        }
        if (part.within == Part::Within::dz) {
          // A paired t's d_z is t / √n, n = df + 1.
          const double f = 1 / std::sqrt(df + 1);
          Join(all, PartAgainst(r, part, f * tlo, f * thi, "as t/√n of a paired t"));
          break;
        }
        // Papers make d from t in several ways: t √(1/n1 + 1/n2) with the row's sizes (or equal
        // groups from df), 2t / √df, and Hedges' g = J d; any of them passes.
        std::vector<double> factors = {2 / std::sqrt(df), 2 / std::sqrt(df + 2)};
        if (n(Field::n1i) && n(Field::n2i)) {
          factors.push_back(std::sqrt(1 / *n(Field::n1i) + 1 / *n(Field::n2i)));
        }
        const double j = HedgesJ(df).value_or(1);
        const std::size_t plain = factors.size();
        for (std::size_t i = 0; i < plain; ++i) factors.push_back(factors[i] * j);
        double lo = INFINITY, hi = -INFINITY;
        for (double f : factors) {
          for (double t : {tlo, thi}) {
            const double v = f * t;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
        }
        // Most papers print |d| beside a negative t: a d without its sign is no error.
        if (sign == 0 || (thi < 0 && part.value.value > 0)) {
          lo = std::abs(lo);
          hi = std::abs(hi);
          if (lo > hi) std::swap(lo, hi);
        }
        Join(all, PartAgainst(r, part, lo, hi, "as t √(1/n1 + 1/n2), 2t/√df or Hedges' g"));
        break;
      }
      case Part::Kind::r: {
        const auto of = [&](double t) { return t / std::sqrt(t * t + df); };
        double lo = of(tlo), hi = of(thi);
        if (sign == 0 || r.statistic == Statistic::F) {
          lo = std::abs(lo);
          hi = std::abs(hi);
          if (lo > hi) std::swap(lo, hi);
          if (tlo <= 0 && thi >= 0) lo = 0;
        }
        Join(all, PartAgainst(r, part, lo, hi, "as t / √(t² + df)"));
        break;
      }
      case Part::Kind::eta2: {
        // Partial η² of one effect df: t² / (t² + df), which η² equals with two groups.
        const double a = std::min(std::abs(tlo), std::abs(thi));
        const double b = std::max(std::abs(tlo), std::abs(thi));
        const double lo0 = (tlo <= 0 && thi >= 0) ? 0 : a;
        const auto of = [&](double t) { return t * t / (t * t + df); };
        Join(all, PartAgainst(r, part, of(lo0), of(b), "as t² / (t² + df)"));
        break;
      }
      default:
        break;
    }
  }
  return all;
}

// An MSE printed beside a t or an F of one effect df, against the row's means and sizes: the F
// they give, F = (m1 - m2)² / (MSE (1/n1 + 1/n2)), over the rounding of the means and the MSE.
std::string MseAgainstRow(const Reported& r, const Study& study, const Decimals& decimals) {
  const auto n = [&](Field f) { return study[At(f)]; };
  if (!n(Field::m1i) || !n(Field::m2i) || !n(Field::n1i) || !n(Field::n2i) || !r.df2) return "";
  if (!(r.statistic == Statistic::t || (r.statistic == Statistic::F && r.df1 == 1.0))) return "";
  const auto mse = std::find_if(r.parts.begin(), r.parts.end(),
                                [](const Part& p) { return p.kind == Part::Kind::mse; });
  if (mse == r.parts.end() || !(mse->value.value > 0)) return "";
  const double k = 1 / *n(Field::n1i) + 1 / *n(Field::n2i);
  const double gap = std::abs(*n(Field::m1i) - *n(Field::m2i));
  const double slack = 0.5 * std::pow(10.0, -decimals[At(Field::m1i)]) +
                       0.5 * std::pow(10.0, -decimals[At(Field::m2i)]);
  const double lo = std::pow(std::max(0.0, gap - slack), 2) / (mse->value.Hi() * k);
  const double hi = std::pow(gap + slack, 2) / (std::max(mse->value.Lo(), 1e-300) * k);
  // The F printed, or t², over its rounding.
  double flo = std::max(0.0, r.value.Lo()), fhi = r.value.Hi();
  if (r.statistic == Statistic::t) {
    const double a = std::abs(r.value.Lo()), b = std::abs(r.value.Hi());
    flo = (r.value.Lo() <= 0 && r.value.Hi() >= 0) ? 0 : std::min(a, b) * std::min(a, b);
    fhi = std::max(a, b) * std::max(a, b);
  }
  if (fhi >= lo && flo <= hi) return "";
  const double f = gap * gap / (mse->value.value * k);
  return "MSE = " + Figure(mse->value.value, mse->value.decimals) + " reported beside " + r.Text() +
         ": with the row's means and sizes it gives " +
         (r.statistic == Statistic::t ? "t = " + Figure(std::sqrt(f), r.value.decimals)
                                      : "F = " + Figure(f, r.value.decimals));
}

// A row of two independent groups, whose d gives their t with the groups' sizes.
bool TwoGroups(const Study& study, const Effects& e) {
  return e.d && !e.phi && !e.Change() && !e.table && study[At(Field::n1i)] && study[At(Field::n2i)];
}

// t of two groups from d: t = d / sqrt(1/n1 + 1/n2).
std::optional<double> TwoGroupsT(const Study& study, const Effects& x) {
  if (!x.d) return std::nullopt;
  return *x.d / std::sqrt(1 / *study[At(Field::n1i)] + 1 / *study[At(Field::n2i)]);
}

}  // namespace

std::string IntervalCentred(const Route& route, const Study& study, const Decimals& decimals) {
  const auto filled = [&](Field f) { return study[At(f)].has_value(); };
  if (!filled(Field::ci_lo) || !filled(Field::ci_hi)) return "";
  const auto v = [&](Field f) { return *study[At(f)]; };
  const auto half = [&](Field f) { return 0.5 * std::pow(10.0, -decimals[At(f)]); };
  // The scale the interval is symmetric on, and the estimate it belongs to.
  enum class Scale { linear, log, z } scale = Scale::linear;
  double estimate = 0, estimate_half = 0;
  std::string name;
  if (route.compute == FromMeanDifferenceCi) {
    estimate = v(Field::m1i) - v(Field::m2i);
    estimate_half = half(Field::m1i) + half(Field::m2i);
    name = "m1 - m2";
  } else if (route.compute == FromMdCi) {
    estimate = v(Field::mdi), estimate_half = half(Field::mdi), name = "the mean difference";
  } else if (route.compute == FromOddsRatioCi || route.compute == FromRiskRatioCi) {
    const Field f = route.compute == FromOddsRatioCi ? Field::ori : Field::rri;
    estimate = v(f), estimate_half = half(f), scale = Scale::log;
    name = route.compute == FromOddsRatioCi ? "the odds ratio" : "the risk ratio";
  } else if (route.compute == FromCorrelationCi || route.compute == FromCorrelation) {
    estimate = v(Field::ri), estimate_half = half(Field::ri), scale = Scale::z, name = "r";
  } else {
    return "";
  }
  const auto to = [&](double x) {
    switch (scale) {
      case Scale::log:
        return x > 0 ? std::log(x) : -HUGE_VAL;
      case Scale::z:
        return std::atanh(std::clamp(x, -1.0, 1.0));
      case Scale::linear:
        break;
    }
    return x;
  };
  // The interval's middle less the estimate, over every value the printed digits stand for: it
  // grows with either end and falls with the estimate, so its extremes are at the corners.
  const double lo = v(Field::ci_lo), hi = v(Field::ci_hi);
  const double hl = half(Field::ci_lo), hh = half(Field::ci_hi);
  const double least = (to(lo - hl) + to(hi - hh)) / 2 - to(estimate + estimate_half);
  const double most = (to(lo + hl) + to(hi + hh)) / 2 - to(estimate - estimate_half);
  const double tolerance = 1e-9 * (std::abs(to(estimate)) + 1);
  if (!(least > tolerance || most < -tolerance)) return "";
  const int places = std::max({decimals[At(Field::ci_lo)], decimals[At(Field::ci_hi)], 2});
  const std::string interval = "the CI [" + Figure(lo, decimals[At(Field::ci_lo)]) + ", " +
                               Figure(hi, decimals[At(Field::ci_hi)]) + "]";
  const double middle = (to(lo) + to(hi)) / 2;
  switch (scale) {
    case Scale::linear:
      return interval + " is centred on " + Figure(middle, places) + ", not on " + name + " = " +
             Figure(estimate, places) + ": an interval on another scale (a ratio's), or a typo";
    case Scale::log:
      return interval + " is centred, on the log scale, on " + Figure(std::exp(middle), places) +
             ", not on " + name + " " + Figure(estimate, places) +
             ": an interval on another scale, a log value, or a typo";
    case Scale::z:
      return interval + " is centred, on Fisher's z, on r = " + Figure(std::tanh(middle), places) +
             ", not on r = " + Figure(estimate, places) +
             ": an interval on another scale (of d, or untransformed), or a typo";
  }
  return "";
}

std::string ResultChecks(const Reported& r) {
  std::string all = CheckP(r);
  Join(all, Parts(r, Study{}));
  return all;
}

std::string PAgainstRow(const PAlone& printed, const Route& route, const Study& study,
                        const Decimals& decimals, const Effects& e) {
  const auto n1 = study[At(Field::n1i)], n2 = study[At(Field::n2i)], n = study[At(Field::ni)];
  double df = 0, total = 0;
  std::function<std::optional<double>(const Effects&)> t_of;
  if (route.compute == FromCorrelation && e.r && n) {
    total = *n;
    df = total - 2;
    t_of = [&](const Effects& x) -> std::optional<double> {
      if (!x.r || !(std::abs(*x.r) < 1)) return std::nullopt;
      return *x.r * std::sqrt(df / (1 - *x.r * *x.r));
    };
  } else if (TwoGroups(study, e)) {
    total = *n1 + *n2;
    df = total - 2;
    t_of = [&](const Effects& x) { return TwoGroupsT(study, x); };
  } else {
    return "";
  }
  std::string all;
  if (printed.n && *printed.n != total) {
    all = "N = " + Shortest(*printed.n) + " reported beside p, the row's sizes give N = " +
          Shortest(total);
  }
  const auto range = Range(route, study, decimals, t_of);
  const auto t = t_of(e);
  if (!(df > 0) || !range || !t) return all;
  Reported test;
  test.statistic = Statistic::t;
  test.df2 = df;
  const double near = range->first <= 0 && range->second >= 0
                          ? 0
                          : std::min(std::abs(range->first), std::abs(range->second));
  const double far = std::max(std::abs(range->first), std::abs(range->second));
  const ReportedP& p = printed.p;
  // A p printed as one-sided is held against the row's one-sided p.
  const double sides = p.one_sided ? 0.5 : 1;
  const double p_max = sides * PValue(Statistic::t, near, test);
  const double p_min = sides * PValue(Statistic::t, far, test);
  if (p_max >= p.Lo() && p_min <= p.Hi()) return all;
  const double row_p = sides * PValue(Statistic::t, *t, test);
  const char* one_sided = p.one_sided ? " (one-sided)" : "";
  std::string text = p.Text() + one_sided + " reported, the row's columns give p = " +
                     PText(row_p) + one_sided;
  if (!p.one_sided && p_max / 2 >= p.Lo() && p_min / 2 <= p.Hi()) {
    text += " (one-sided, p = " + PText(row_p / 2) + ", they agree)";
  }
  Join(all, text);
  return all;
}

std::string RowChecks(const Reported& r, bool filled, const Route& route, const Study& study,
                      const Decimals& decimals, const Effects& e) {
  std::string all = CheckP(r);
  Join(all, SizesAgainstRow(r, study, e));
  Join(all, Parts(r, study));
  Join(all, MseAgainstRow(r, study, decimals));
  if (filled) return all;  // the text made the row: nothing else to hold it against
  const bool table = e.table;
  const bool two_groups = TwoGroups(study, e);
  const auto check = [&](const std::function<std::optional<double>(const Effects&)>& value,
                         const char* source) {
    const std::optional<double> computed = value(e);
    if (!computed) return;
    const auto range = Range(route, study, decimals, value);
    if (!range) return;
    Join(all, CheckValue(r, range->first, range->second, *computed, source));
  };
  // t from two groups' d; an F of one effect df is t².
  const auto t_of = [&](const Effects& x) { return TwoGroupsT(study, x); };
  switch (r.statistic) {
    case Statistic::t:
      if (two_groups) check(t_of, "the row's columns");
      break;
    case Statistic::F:
      if (two_groups && *r.df1 == 1) {
        check(
            [&](const Effects& x) -> std::optional<double> {
              const auto t = t_of(x);
              if (!t) return std::nullopt;
              return *t * *t;
            },
            "the row's columns");
      }
      break;
    case Statistic::chisq:
      if (e.phi && e.r && *r.df1 == 1) {
        double total = 0;
        if (table) {
          const double a = *study[At(Field::ai)], c = *study[At(Field::ci)];
          const auto other = [&](Field cell, Field size, double first) {
            return study[At(cell)] ? *study[At(cell)] : *study[At(size)] - first;
          };
          total = a + other(Field::bi, Field::n1i, a) + c + other(Field::di, Field::n2i, c);
        } else {
          total = *study[At(Field::ni)];
        }
        // Pearson's chi-square without correction: N phi². A 2 x 2 table's chi-square printed
        // with Yates' continuity correction (R's chisq.test and SPSS print it) is as right.
        const std::string before = all;
        check(
            [total](const Effects& x) -> std::optional<double> {
              if (!x.r) return std::nullopt;
              return total * *x.r * *x.r;
            },
            table ? "the table's counts" : "the row's columns");
        if (table && all != before) {
          const double a = *study[At(Field::ai)], c = *study[At(Field::ci)];
          const double b = study[At(Field::bi)] ? *study[At(Field::bi)] : *study[At(Field::n1i)] - a;
          const double d = study[At(Field::di)] ? *study[At(Field::di)] : *study[At(Field::n2i)] - c;
          const double margins = (a + b) * (c + d) * (a + c) * (b + d);
          const double excess = std::max(0.0, std::abs(a * d - b * c) - total / 2);
          const double yates = total * excess * excess / margins;
          if (margins > 0 && CheckValue(r, yates, yates, yates, "the table's counts").empty()) {
            all = before;
          } else if (margins > 0) {
            all += " (" + Figure(yates, std::max(r.value.decimals, 2)) +
                   " with Yates' continuity correction)";
          }
        }
      }
      break;
    case Statistic::r:
      check([](const Effects& x) { return x.r; }, "the row's columns");
      break;
    case Statistic::d:
      check([](const Effects& x) { return x.d; }, "the row's columns");
      break;
    case Statistic::g:
      check([](const Effects& x) { return x.g; }, "the row's columns");
      break;
    case Statistic::z:
    case Statistic::Q:
      break;
  }
  return all;
}

}  // namespace quorvane::meta
