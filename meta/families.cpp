// The measures a route has of its own beyond d, r and the 2 x 2 table's: one group's proportion
// or incidence rate, two groups' incidence rates, a regression's partial correlation, one group's
// mean, one group measured twice and Cronbach's alpha; and what escalc makes beside d of two
// groups. Each as escalc (metafor 3.8.1) makes it with its defaults: 1/2 added to the counts of a
// row with a zero for the measures escalc adds it for (none for the arcsine, root and
// Freeman-Tukey ones), the large-sample variances.
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <numbers>

#include "effects.h"

namespace quorvane::meta {

using namespace read;

namespace {

constexpr double kPi = std::numbers::pi;

// What a measure of a family needs, for the row of another route; none for other measures.
const char* Needs(Measure measure) {
  using enum Measure;
  switch (measure) {
    case PR: case PLN: case PLO: case PAS: case PFT:
      return "one group's events and size (xi, ni)";
    case IR: case IRLN: case IRS: case IRFT:
      return "one group's events and person-time (xi, ti)";
    case IRR: case IRD: case IRSD:
      return "two groups' events and person-time (x1i, x2i, t1i, t2i)";
    case PCOR: case ZPCOR:
      return "a regression's t, its sample size and number of predictors (ti, ni, mi)";
    case SPCOR:
      return "a regression's t, sample size, number of predictors and R squared (ti, ni, mi, r2i)";
    case MN: case MNLN: case CVLN: case SDLN: case SMN:
      return "one group's mean, SD and size (mi, sdi, ni)";
    case MC: case SMCR: case SMCRH: case ROMC: case CVRC: case VRC:
      return "one group measured twice (m1i, m2i, sd1i, sd2i, ni, ri)";
    case ARAW: case AHW: case ABT:
      return "a Cronbach's alpha with its items and sample size (ai, mi, ni)";
    case REH:
      return "genotype counts (ai, bi, ci: the two homozygotes' and the heterozygotes')";
    case MPRD: case MPRR: case MPOR: case MPORC: case MPPETO:
      return "a paired 2 x 2 table (ai both, bi the first only, ci the second only, di neither)";
    default:
      return nullptr;
  }
}

[[noreturn]] void Undefined(Measure measure, const std::string& why) {
  throw RowError(std::string(NameOf(measure)) + " " + why, Problem::Undefined);
}

// One group's x events of n: escalc's PR, PLN, PLO (1/2 added to events and non-events where
// either is 0), PAS and PFT (as counted).
std::optional<Pair> OfProportion(const std::array<double, 6>& of, Measure measure) {
  using enum Measure;
  const double x0 = of[0], n0 = of[1];
  const bool zero = x0 == 0 || x0 == n0;
  const double x = zero ? x0 + 0.5 : x0, n = zero ? n0 + 1 : n0, m = n - x, p = x / n;
  switch (measure) {
    case PR: return Pair{p, p * (1 - p) / n};
    case PLN: return Pair{std::log(p), 1 / x - 1 / n};
    case PLO: return Pair{std::log(p / (1 - p)), 1 / x + 1 / m};
    case PAS: return Pair{std::asin(std::sqrt(x0 / n0)), 1 / (4 * n0)};
    case PFT:
      return Pair{(std::asin(std::sqrt(x0 / (n0 + 1))) + std::asin(std::sqrt((x0 + 1) / (n0 + 1)))) / 2,
                  1 / (4 * n0 + 2)};
    default: return std::nullopt;
  }
}

// One group's x events over person-time t: escalc's IR and IRLN (1/2 added to no events), IRS
// and IRFT (as counted).
std::optional<Pair> OfRate(const std::array<double, 6>& of, Measure measure) {
  using enum Measure;
  const double x0 = of[0], t = of[1];
  const double x = x0 == 0 ? 0.5 : x0, ir = x / t;
  switch (measure) {
    case IR: return Pair{ir, ir / t};
    case IRLN: return Pair{std::log(ir), 1 / x};
    case IRS: return Pair{std::sqrt(x0 / t), 1 / (4 * t)};
    case IRFT: return Pair{(std::sqrt(x0 / t) + std::sqrt(x0 / t + 1 / t)) / 2, 1 / (4 * t)};
    default: return std::nullopt;
  }
}

// Two groups' events over person-time: escalc's IRR and IRD (1/2 added to both counts where one
// is 0), IRSD (as counted).
std::optional<Pair> OfRates(const std::array<double, 6>& of, Measure measure) {
  using enum Measure;
  const auto [x1u, x2u, t1, t2, unused1, unused2] = of;
  const bool zero = x1u == 0 || x2u == 0;
  const double x1 = zero ? x1u + 0.5 : x1u, x2 = zero ? x2u + 0.5 : x2u;
  switch (measure) {
    case IRR: return Pair{std::log(x1 / t1) - std::log(x2 / t2), 1 / x1 + 1 / x2};
    case IRD: return Pair{x1 / t1 - x2 / t2, x1 / t1 / t1 + x2 / t2 / t2};
    case IRSD:
      return Pair{std::sqrt(x1u / t1) - std::sqrt(x2u / t2), 1 / (4 * t1) + 1 / (4 * t2)};
    default: return std::nullopt;
  }
}

// A regression's t for one predictor with n cases and m predictors, df = n − m − 1: the partial
// r = t / √(t² + df), V = (1 − r²)² / df; its z with V = 1 / df (as escalc 3.8.1); the
// semi-partial t √(1 − R²) / √df with Aloe and Becker's (2012) variance.
std::optional<Pair> OfPartial(const std::array<double, 6>& of, Measure measure) {
  using enum Measure;
  const auto [t, n, m, r2, has_r2, unused] = of;
  const double df = n - m - 1;
  const double r = t / std::sqrt(t * t + df);
  switch (measure) {
    case PCOR: return Pair{r, (1 - r * r) * (1 - r * r) / df};
    case ZPCOR:
      if (!(std::abs(r) < 1)) Undefined(measure, "is infinite for a partial r of 1 or -1");
      return Pair{std::atanh(r), 1 / df};
    case SPCOR: {
      if (!has_r2) Undefined(measure, "needs the regression's R squared (r2i)");
      const double y = t * std::sqrt(1 - r2) / std::sqrt(df);
      return Pair{y, (r2 * r2 - 2 * r2 + (r2 - y * y) + 1 - (r2 - y * y) * (r2 - y * y)) / n};
    }
    default: return std::nullopt;
  }
}

// One group's mean m, SD sd and size n: escalc's MN, MNLN, CVLN, SDLN (the logs with their
// small-sample terms) and SMN (m / sd with Hedges' J(n − 1)).
std::optional<Pair> OfMean(const std::array<double, 6>& of, Measure measure) {
  using enum Measure;
  const auto [m, sd, n, unused1, unused2, unused3] = of;
  const double b = 1 / (2 * (n - 1));
  if ((measure == MNLN || measure == CVLN) && !(m > 0)) Undefined(measure, "needs a mean above 0");
  if ((measure == CVLN || measure == SDLN || measure == SMN) && !(sd > 0)) {
    Undefined(measure, "needs an SD above 0");
  }
  switch (measure) {
    case MN: return Pair{m, sd * sd / n};
    case MNLN: return Pair{std::log(m), sd * sd / (n * m * m)};
    case CVLN: return Pair{std::log(sd / m) + b, b + sd * sd / (n * m * m)};
    case SDLN: return Pair{std::log(sd) + b, b};
    case SMN: {
      const double y = *HedgesJ(n - 1) * m / sd;
      return Pair{y, 1 / n + y * y / (2 * n)};
    }
    default: return std::nullopt;
  }
}

// One group measured twice (m1, sd1 before or in one condition, m2, sd2 after, r between them):
// escalc's MC, SMCR and SMCRH (standardised by the first SD, J(n − 1)), ROMC, CVRC and VRC.
std::optional<Pair> OfChange(const std::array<double, 6>& of, Measure measure) {
  using enum Measure;
  const auto [m1, m2, sd1, sd2, n, r] = of;
  const double vard = sd1 * sd1 + sd2 * sd2 - 2 * r * sd1 * sd2;
  if ((measure == ROMC || measure == CVRC) && !(m1 > 0 && m2 > 0)) {
    Undefined(measure, "needs both means above 0");
  }
  switch (measure) {
    case MC: return Pair{m1 - m2, vard / n};
    case SMCR: {
      const double y = *HedgesJ(n - 1) * (m1 - m2) / sd1;
      return Pair{y, 2 * (1 - r) / n + y * y / (2 * n)};
    }
    case SMCRH: {
      const double j = *HedgesJ(n - 1), y = j * (m1 - m2) / sd1;
      return Pair{y, j * j * (vard / (sd1 * sd1 * (n - 1)) + y * y / (2 * (n - 1)))};
    }
    case ROMC:
      return Pair{std::log(m1 / m2), sd1 * sd1 / (n * m1 * m1) + sd2 * sd2 / (n * m2 * m2) -
                                         2 * r * sd1 * sd2 / (m1 * m2 * n)};
    case CVRC:
      return Pair{std::log(sd1 / m1) - std::log(sd2 / m2),
                  (1 - r * r) / (n - 1) +
                      (m1 * m1 * sd2 * sd2 + m2 * m2 * sd1 * sd1 - 2 * m1 * m2 * r * sd1 * sd2) /
                          (m1 * m1 * m2 * m2 * n)};
    case VRC: return Pair{std::log(sd1 / sd2), (1 - r * r) / (n - 1)};
    default: return std::nullopt;
  }
}

// Cronbach's alpha a of m items in n cases: raw (ARAW), Hakstian and Whalen's (1976) cube root
// (AHW) and Bonett's (2002) log (ABT), with their variances.
std::optional<Pair> OfAlpha(const std::array<double, 6>& of, Measure measure) {
  using enum Measure;
  const auto [a, m, n, unused1, unused2, unused3] = of;
  switch (measure) {
    case ARAW: return Pair{a, 2 * m * (1 - a) * (1 - a) / ((m - 1) * (n - 2))};
    case AHW:
      return Pair{1 - std::pow(1 - a, 1.0 / 3),
                  18 * m * (n - 1) * std::pow(1 - a, 2.0 / 3) / ((m - 1) * (9 * n - 11) * (9 * n - 11))};
    case ABT: return Pair{-std::log(1 - a), 2 * m / ((m - 1) * (n - 2))};
    default: return std::nullopt;
  }
}

// A paired table's cells (a both, b the first only, c the second only, d neither; 1/2 added to
// every cell where one is 0): the difference, log ratio and log odds ratio of the two
// proportions (Fleiss, Levin and Paik 2003, ch. 13), the conditional log odds ratio b / c, and
// Peto's (escalc's MPRD, MPRR, MPOR, MPORC, MPPETO).
std::optional<Pair> OfPaired(const std::array<double, 6>& of, Measure measure) {
  using enum Measure;
  const auto [a, b, c, d, unused1, unused2] = of;
  const double n = a + b + c + d, p12 = b / n, p21 = c / n, p1 = (a + b) / n, p2 = (a + c) / n;
  switch (measure) {
    case MPRD:
      return Pair{p1 - p2, p12 * (1 - p12) / n + 2 * p12 * p21 / n + p21 * (1 - p21) / n};
    case MPRR: return Pair{std::log(p1) - std::log(p2), (p12 + p21) / (n * p1 * p2)};
    case MPOR:
      return Pair{std::log(p1 / (1 - p1)) - std::log(p2 / (1 - p2)),
                  (p12 * (1 - p12) + p21 * (1 - p21) + 2 * p12 * p21) /
                      (n * p1 * (1 - p1) * p2 * (1 - p2))};
    case MPORC: return Pair{std::log(b) - std::log(c), 1 / b + 1 / c};
    case MPPETO: {
      const double v = (b + c) / 4;
      return Pair{(b - (b + c) / 2) / v, 1 / v};
    }
    default: return std::nullopt;
  }
}

// Genotype counts a (one homozygote), b (heterozygotes), c (the other homozygote): the log ratio
// of the heterozygotes' share to its Hardy-Weinberg expectation 2 sqrt(p0 p2), escalc's REH.
std::optional<Pair> OfGenotypes(const std::array<double, 6>& of, Measure measure) {
  if (measure != Measure::REH) return std::nullopt;
  const auto [a, b, c, unused1, unused2, unused3] = of;
  const double n = a + b + c, p0 = a / n, p1 = b / n, p2 = c / n;
  return Pair{std::log(p1) - std::log(2 * std::sqrt(p0 * p2)), ((1 - p1) / (4 * p0 * p2) + 1 / p1) / n};
}

}  // namespace

std::optional<Pair> OfFamily(const Effects& e, Measure measure) {
  using F = Effects::Family;
  std::optional<Pair> got;
  switch (e.family) {
    case F::proportion: got = OfProportion(e.of, measure); break;
    case F::rate: got = OfRate(e.of, measure); break;
    case F::rates: got = OfRates(e.of, measure); break;
    case F::partial: got = OfPartial(e.of, measure); break;
    case F::mean: got = OfMean(e.of, measure); break;
    case F::change: got = OfChange(e.of, measure); break;
    case F::alpha: got = OfAlpha(e.of, measure); break;
    case F::table: got = OfPaired(e.of, measure); break;
    case F::genotypes: got = OfGenotypes(e.of, measure); break;
    case F::hazard:
      if (measure == Measure::GEN) got = Pair{e.of[0], e.of[1]};
      break;
    case F::none: break;
  }
  if (got) return got;
  const char* needs = Needs(measure);
  if (!needs) return std::nullopt;
  if (e.only) throw RowError(e.only, Problem::Undefined);
  Undefined(measure, std::string("needs ") + needs);
}

// Beside d of two groups (Jacobs and Viechtbauer 2017 for the biserial r; Chinn 2000 and Cox 1970
// for the log odds ratios; Glass's standardiser for SMD1).
std::optional<Pair> OfTwoGroups(const Effects& e, Measure measure) {
  using enum Measure;
  if (measure != RPB && measure != RBIS && measure != D2ORL && measure != D2ORN &&
      measure != SMD1 && measure != SMD1H) {
    return std::nullopt;
  }
  if (e.table || e.from_r || e.Change() || !e.sizes_of || !e.d || !e.vd) {
    if (e.only) throw RowError(e.only, Problem::Undefined);
    Undefined(measure, "needs two groups (means and SDs, t, F, p or d, with n1i and n2i)");
  }
  const auto [n1, n2] = *e.sizes_of;
  const double d = *e.d, vd = *e.vd;
  switch (measure) {
    case RPB: return Pair{*e.r, *e.vr};
    case RBIS: {
      const double n = n1 + n2, p1 = n1 / n, p2 = n2 / n;
      const double z = -boost::math::quantile(boost::math::normal_distribution<double>(), p1);
      const double fz = std::exp(-z * z / 2) / std::sqrt(2 * kPi);
      const double y = std::sqrt(p1 * p2) / fz * *e.r;
      const double yt = std::abs(y) > 1 ? std::copysign(1.0, y) : y;
      return Pair{y, (p1 * p2 / (fz * fz) - (1.5 + (1 - p1 * z / fz) * (1 + p2 * z / fz)) * yt * yt +
                      yt * yt * yt * yt) /
                         (n - 1)};
    }
    case D2ORL: return DToLogOdds(d, vd);
    case D2ORN: return Pair{1.65 * d, 1.65 * 1.65 * vd};
    default: break;
  }
  // SMD1, SMD1H: standardised by the second group's own SD, which only means and SDs give.
  if (!e.spread_of) Undefined(measure, "needs two groups' means with their own SDs (or SEs, or medians)");
  const auto [m1, m2, sd1, sd2, gn1, gn2] = *e.spread_of;
  const auto j = HedgesJ(gn2 - 1);
  if (!j) Undefined(measure, "needs a second group of more than 2");
  const double y = *j * (m1 - m2) / sd2;
  const double first = measure == SMD1 ? 1 / gn1 : sd1 * sd1 / (sd2 * sd2) / gn1;
  return Pair{y, first + 1 / gn2 + y * y / (2 * gn2)};
}

// One group's events of n (n a whole number; the events at most n).
Effects OneProportion(const Study& s) {
  const double x = NonNegative(s, Field::xi, "a count of 0 or more");
  const double n = Positive(s, Field::ni);
  if (!(x <= n)) throw RowError("xi must not exceed ni");
  Effects e;
  e.family = Effects::Family::proportion;
  e.of = {x, n};
  e.only = "one group's proportion gives only PR, PLN, PLO, PAS and PFT";
  if (x == 0 || x == n) e.note = "a count of 0: 1/2 added to events and non-events for PR, PLN and PLO";
  return e;
}

Effects OneRate(const Study& s) {
  const double x = NonNegative(s, Field::xi, "a count of 0 or more");
  Effects e;
  e.family = Effects::Family::rate;
  e.of = {x, Positive(s, Field::ti)};
  e.only = "one group's incidence rate gives only IR, IRLN, IRS and IRFT";
  if (x == 0) e.note = "no events: 1/2 added for IR and IRLN";
  return e;
}

Effects IncidenceRates(const Study& s) {
  const char* count = "a count of 0 or more";
  const double x1 = NonNegative(s, Field::x1i, count), x2 = NonNegative(s, Field::x2i, count);
  Effects e;
  e.family = Effects::Family::rates;
  e.of = {x1, x2, Positive(s, Field::t1i), Positive(s, Field::t2i)};
  e.only = "two groups' incidence rates give only IRR, IRD and IRSD";
  if (x1 == 0 || x2 == 0) e.note = "a count of 0: 1/2 added to both groups' events for IRR and IRD";
  return e;
}

Effects PartialCorrelation(const Study& s) {
  const double n = Positive(s, Field::ni), m = NonNegative(s, Field::mi, "0 or more predictors");
  if (!(n - m - 1 > 0)) throw RowError("ni must exceed mi + 1 (the regression's df)");
  Effects e;
  e.family = Effects::Family::partial;
  e.of = {Value(s, Field::ti), n, m, 0, 0};
  if (Filled(s, Field::r2i)) {
    const double r2 = Value(s, Field::r2i);
    if (!(r2 >= 0 && r2 <= 1)) throw RowError("r2i must lie between 0 and 1");
    e.of[3] = r2;
    e.of[4] = 1;
  }
  e.only = "a regression's t gives only PCOR, ZPCOR and SPCOR";
  return e;
}

Effects OneMean(const Study& s) {
  Effects e;
  e.family = Effects::Family::mean;
  e.of = {Value(s, Field::mi), NonNegative(s, Field::sdi, "0 or more"), Count(s, Field::ni)};
  e.only = "one group's mean gives only MN, MNLN, CVLN, SDLN and SMN";
  return e;
}

Effects Genotypes(const Study& s) {
  const char* count = "a count of 0 or more";
  const double a = NonNegative(s, Field::ai, count), b = NonNegative(s, Field::bi, count),
               c = NonNegative(s, Field::ci, count);
  if (!(a > 0 && b > 0 && c > 0)) {
    throw RowError("REH needs every genotype count above 0 (its log is infinite)", Problem::Undefined);
  }
  Effects e;
  e.family = Effects::Family::genotypes;
  e.of = {a, b, c};
  e.only = "genotype counts give only REH";
  return e;
}

Effects Alpha(const Study& s) {
  const double a = Value(s, Field::ai);
  if (!(a < 1)) throw RowError("ai (Cronbach's alpha) must be below 1");
  const double m = Value(s, Field::mi), n = Value(s, Field::ni);
  if (!(m >= 2)) throw RowError("mi (the number of items) must be 2 or more");
  if (!(n > 2)) throw RowError("ni must be above 2");
  Effects e;
  e.family = Effects::Family::alpha;
  e.of = {a, m, n};
  e.only = "a Cronbach's alpha gives only ARAW, AHW and ABT";
  return e;
}

}  // namespace quorvane::meta
