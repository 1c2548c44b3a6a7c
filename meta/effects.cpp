// The formulas of every route, each with its source.
#include "effects.h"

#include "doubles.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/tanh_sinh.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace quorvane::meta {

namespace {

constexpr double kPi = std::numbers::pi;

double NormalAt(double p);  // the normal quantile below which p lies (below)

}  // namespace

namespace read {

std::string Name(Field f) {
  return kFieldNames[static_cast<std::size_t>(f)];
}

double Value(const Study& s, Field f) {
  return *s[static_cast<std::size_t>(f)];
}

bool Filled(const Study& s, Field f) {
  return s[static_cast<std::size_t>(f)].has_value();
}

// A sample size: a whole number of at least 2.
double Count(const Study& s, Field f) {
  const double n = Value(s, f);
  if (!(n >= 2) || n != std::floor(n)) throw RowError(Name(f) + " must be a count of at least 2");
  return n;
}

double Positive(const Study& s, Field f) {
  const double v = Value(s, f);
  if (!(v > 0)) throw RowError(Name(f) + " must be greater than 0");
  return v;
}

double NonNegative(const Study& s, Field f, const char* what) {
  const double v = Value(s, f);
  if (!(v >= 0)) throw RowError(Name(f) + " must be " + what);
  return v;
}

double Correlation(const Study& s, Field f) {
  const double r = Value(s, f);
  if (!(std::abs(r) < 1)) throw RowError(Name(f) + " must lie strictly between -1 and 1");
  return r;
}

// The direction an F or a chi-square does not carry: +1 unless the sign column says -1.
double Sign(const Study& s) {
  if (!Filled(s, Field::sign)) return 1;
  const double v = Value(s, Field::sign);
  if (v != 1 && v != -1) throw RowError("sign must be 1 or -1");
  return v;
}

}  // namespace read

using namespace read;

// Hedges' (1981) exact small-sample correction J(m) = Γ(m/2) / (√(m/2) Γ((m−1)/2)), in logs as
// metafor's escalc computes it; defined for m > 1.
std::optional<double> HedgesJ(double m) {
  if (!(m > 1)) return std::nullopt;
  return std::exp(boost::math::lgamma(m / 2) - std::log(std::sqrt(m / 2)) -
                  boost::math::lgamma((m - 1) / 2));
}

namespace {

// g = J d, with its variance as `variance(g, J)` gives it; no g where J is undefined.
template <typename Variance>
void HedgesG(Effects& e, std::optional<double> j, Variance variance) {
  if (j) {
    e.g = *j * *e.d;
    e.vg = variance(*e.g, *j);
  }
}
template <typename Variance>
void HedgesG(Effects& e, double m, Variance variance) {
  HedgesG(e, HedgesJ(m), variance);
}

// d of two groups to the point-biserial r, as escalc's RPB: r = d / √(d² + h), h = m/n1 + m/n2
// with m = n1 + n2 − 2, exact (it is t / √(t² + m)); Vr = h² / (h + d²)³ Vd, Vd the
// large-sample 1/n1 + 1/n2 + d² / (2 (n1 + n2)) (Tate 1954; Jacobs and Viechtbauer 2017).
Pair PointBiserial(double d, double vd, double n1, double n2) {
  const double m = n1 + n2 - 2;
  const double h = m / n1 + m / n2;
  return {d / std::sqrt(d * d + h), h * h / std::pow(h + d * d, 3) * vd};
}
// Conversions between metrics (Borenstein, Hedges, Higgins and Rothstein 2009, ch. 7).
// r to d: d = 2r / √(1 − r²), Vd = 4 Vr / (1 − r²)³.
Pair RToD(double r, double vr) {
  return {2 * r / std::sqrt(1 - r * r), 4 * vr / std::pow(1 - r * r, 3)};
}
Pair LogOddsToD(double logor, double vlogor) {
  return {logor * std::sqrt(3.0) / kPi, vlogor * 3 / (kPi * kPi)};
}

// Adds `text` to the row's note.
void Note(Effects& e, const std::string& text) {
  e.note += (e.note.empty() ? "" : "; ") + text;
}

// Fisher's z = atanh(r) with Vz = 1 / (n − 3), for n above 3; none for r = ±1.
void FisherZ(Effects& e, double n) {
  if (!(std::abs(*e.r) < 1)) {
    // An r that is not a number (from a d that overflowed) is said as such, with the others.
    if (std::abs(*e.r) == 1) Note(e, "z is infinite for r = " + std::string(*e.r > 0 ? "1" : "-1"));
    return;
  }
  e.z = std::atanh(*e.r);
  if (n > 3) e.vz = 1 / (n - 3);
}

// Two independent groups, from their d (Borenstein et al. 2009, ch. 4): Vd = 1/n1 + 1/n2 +
// d² / (2 (n1 + n2)); g = J(n1 + n2 − 2) d with escalc's large-sample variance 1/n1 + 1/n2 +
// g² / (2 (n1 + n2)); r point-biserial.
Effects TwoGroups(double d, double n1, double n2, std::optional<double> j) {
  Effects e;
  const double n = n1 + n2;
  e.sizes_of = std::pair{n1, n2};
  e.d = d;
  e.vd = 1 / n1 + 1 / n2 + d * d / (2 * n);
  HedgesG(e, j, [&](double g, double) { return 1 / n1 + 1 / n2 + g * g / (2 * n); });
  const Pair r = PointBiserial(d, *e.vd, n1, n2);
  e.r = r.y;
  e.vr = r.v;
  FisherZ(e, n);
  return e;
}
Effects TwoGroups(double d, double n1, double n2) {
  return TwoGroups(d, n1, n2, HedgesJ(n1 + n2 - 2));
}

// A correlation (or phi) with n: Vr = (1 − r²)² / (n − 1) as escalc's COR; z; d and g by the
// conversion, g with J(n − 2) and Vg = J² Vd.
Effects FromR(double r, double n) {
  Effects e;
  e.from_r = true;
  e.r = r;
  const double vr = (1 - r * r) * (1 - r * r) / (n - 1);
  // As escalc's COR: no variance of r below 4 cases (d's and g's are made from it all the same).
  if (n > 3) e.vr = vr;
  FisherZ(e, n);
  const Pair d = RToD(r, vr);
  e.d = d.y;
  e.vd = d.v;
  HedgesG(e, n - 2, [&](double, double j) { return j * j * d.v; });
  return e;
}

// Two groups' means, SDs and sizes in their own metrics (escalc's defaults): the raw mean
// difference MD = m1 − m2, V = sd1²/n1 + sd2²/n2; the log ratio of means ROM = log(m1/m2),
// V = sd1²/(n1 m1²) + sd2²/(n2 m2²), for means above 0 (Hedges, Gurevitch and Curtis 1999); and
// SMDH = J(n1 + n2 − 2) (m1 − m2) / √((sd1² + sd2²)/2) with Bonett's (2009) variance,
// J² (SMDH² (sd1⁴/(n1−1) + sd2⁴/(n2−1)) / (2 (sd1² + sd2²)²) + (sd1²/(n1−1) + sd2²/(n2−1)) /
// ((sd1² + sd2²)/2)).
void RawMeasures(Effects& e, double m1, double m2, double sd1, double sd2, double n1, double n2,
                 std::optional<double> j) {
  const double v1 = sd1 * sd1, v2 = sd2 * sd2;
  e.md = m1 - m2;
  e.vmd = v1 / n1 + v2 / n2;
  if (m1 > 0 && m2 > 0) {
    e.rom = std::log(m1 / m2);
    e.vrom = v1 / (n1 * m1 * m1) + v2 / (n2 * m2 * m2);
  }
  if (j) {
    const double y = *j * (m1 - m2) / std::sqrt((v1 + v2) / 2);
    e.smdh = y;
    e.vsmdh = *j * *j *
              (y * y * (v1 * v1 / (n1 - 1) + v2 * v2 / (n2 - 1)) / (2 * (v1 + v2) * (v1 + v2)) +
               (v1 / (n1 - 1) + v2 / (n2 - 1)) / ((v1 + v2) / 2));
  }
}

}  // namespace

// Each group's own SD against the other's (Nakagawa et al. 2015; escalc's VR and CVR): the log
// ratio of the SDs, log(sd1/sd2) + 1/(2(n1−1)) − 1/(2(n2−1)), V = 1/(2(n1−1)) + 1/(2(n2−1)); of
// the coefficients of variation, log(sd1/m1) + 1/(2(n1−1)) − log(sd2/m2) − 1/(2(n2−1)),
// V = 1/(2(n1−1)) + sd1²/(n1 m1²) + 1/(2(n2−1)) + sd2²/(n2 m2²), for means above 0.
Pair LogVr(const std::array<double, 6>& of) {
  const auto [m1, m2, sd1, sd2, n1, n2] = of;
  const double b1 = 1 / (2 * (n1 - 1)), b2 = 1 / (2 * (n2 - 1));
  return {std::log(sd1 / sd2) + b1 - b2, b1 + b2};
}
std::optional<Pair> LogCvr(const std::array<double, 6>& of) {
  const auto [m1, m2, sd1, sd2, n1, n2] = of;
  if (!(m1 > 0 && m2 > 0)) return std::nullopt;
  const double b1 = 1 / (2 * (n1 - 1)), b2 = 1 / (2 * (n2 - 1));
  return Pair{std::log(sd1 / m1) + b1 - std::log(sd2 / m2) - b2,
              b1 + sd1 * sd1 / (n1 * m1 * m1) + b2 + sd2 * sd2 / (n2 * m2 * m2)};
}

// The probit difference Φ⁻¹(p1) − Φ⁻¹(p2), V = 2π p (1 − p) exp(z²) / n for each group (escalc's
// PBIT; the cells with 1/2 added as for the odds ratio).
Pair Probit(const std::array<double, 4>& of) {
  const auto [p1, p2, n1, n2] = of;
  const double z1 = NormalAt(p1), z2 = NormalAt(p2);
  return {z1 - z2, 2 * kPi * p1 * (1 - p1) * std::exp(z1 * z1) / n1 +
                       2 * kPi * p2 * (1 - p2) * std::exp(z2 * z2) / n2};
}

namespace {

// Two groups of means and SDs, d as the route pools them: every effect, with J(n1 + n2 − 2)
// worked out once for g and SMDH alike.
Effects MeanGroups(double d, double m1, double m2, double sd1, double sd2, double n1, double n2) {
  const auto j = HedgesJ(n1 + n2 - 2);
  Effects e = TwoGroups(d, n1, n2, j);
  RawMeasures(e, m1, m2, sd1, sd2, n1, n2, j);
  return e;
}

// Gauss's 2F1(1/2, 1/2; c; x) for c > 1 and 0 <= x <= 1. Where c is large (n above 202) its
// series, whose terms fall at once by about x / (4c) each: Σ (1/2)_k² x^k / ((c)_k k!). Else from
// Euler's integral with t = u²: Γ(c) / (Γ(1/2) Γ(c − 1/2)) · 2 ∫₀¹ (1 − u²)^(c − 3/2)
// (1 − x u²)^(−1/2) du, by tanh-sinh quadrature, which takes the ends' singularities in its
// stride (the series converges slowly there, as x nears 1). The ratio of gammas is taken whole
// (tgamma_delta_ratio): as a difference of lgammas it lost digits from n of about 10⁴ and was
// wrong from about 10⁶.
double HalfHalf2F1(double c, double x) {
  if (c > 100) {
    double sum = 1, term = 1;
    for (int k = 0; k < 200 && term > sum * 1e-17; ++k) {
      term *= (k + 0.5) * (k + 0.5) / ((c + k) * (k + 1)) * x;
      sum += term;
    }
    return sum;
  }
  static boost::math::quadrature::tanh_sinh<double> integrator;  // (its integrate is not const)
  const double integral = integrator.integrate(
      [&](double u) {
        const double w = 1 - u * u;
        return std::pow(w, c - 1.5) / std::sqrt(1 - x * u * u);
      },
      0.0, 1.0, 1e-15);  // well past the default √ε: a small r puts a thin layer at u = 1
  // Γ(c − 1/2) / Γ(c), and Γ(1/2) = √π.
  return 2 * integral / (std::sqrt(kPi) * boost::math::tgamma_delta_ratio(c - 0.5, 0.5));
}

}  // namespace

Pair Ucor(double r, double n) {
  const double u = r * HalfHalf2F1((n - 2) / 2, 1 - r * r);
  return {u, (1 - u * u) * (1 - u * u) / (n - 1)};
}

Pair DToLogOdds(double d, double vd) {
  return {d * kPi / std::sqrt(3.0), vd * kPi * kPi / 3};
}

Effects MeansWithSds(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  const double sd1 = Positive(s, Field::sd1i), sd2 = Positive(s, Field::sd2i);
  // The pooled standard deviation.
  const double sp = std::sqrt(((n1 - 1) * sd1 * sd1 + (n2 - 1) * sd2 * sd2) / (n1 + n2 - 2));
  const double m1 = Value(s, Field::m1i), m2 = Value(s, Field::m2i);
  Effects e = MeanGroups((m1 - m2) / sp, m1, m2, sd1, sd2, n1, n2);
  e.spread_of = std::array<double, 6>{m1, m2, sd1, sd2, n1, n2};
  return e;
}

// Standard errors of the means to SDs: SD = SE √n.
Effects MeansWithSes(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  const double sd1 = Positive(s, Field::se1i) * std::sqrt(n1);
  const double sd2 = Positive(s, Field::se2i) * std::sqrt(n2);
  const double sp = std::sqrt(((n1 - 1) * sd1 * sd1 + (n2 - 1) * sd2 * sd2) / (n1 + n2 - 2));
  const double m1 = Value(s, Field::m1i), m2 = Value(s, Field::m2i);
  Effects e = MeanGroups((m1 - m2) / sp, m1, m2, sd1, sd2, n1, n2);
  e.spread_of = std::array<double, 6>{m1, m2, sd1, sd2, n1, n2};
  return e;
}

// Cohen's d as reported, as escalc reads di under SMD.
Effects FromD(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  return TwoGroups(Value(s, Field::di), n1, n2);
}

// A signed two-sided p value of Student's t with n1 + n2 − 2 df: |t| = t quantile at 1 − |p|/2,
// the sign of p its direction (as metafor 4 reads pi).
Effects FromP(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  const double p = Value(s, Field::pi);
  if (!(std::abs(p) > 0 && std::abs(p) <= 1)) {
    throw RowError("pi must be a p value above 0 and at most 1 (signed)");
  }
  const boost::math::students_t_distribution<double> t_of(n1 + n2 - 2);
  const double t = std::copysign(boost::math::quantile(complement(t_of, std::abs(p) / 2)), p);
  return TwoGroups(t * std::sqrt(1 / n1 + 1 / n2), n1, n2);
}

Effects MeansWithMse(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  const double mse = Positive(s, Field::mse);  // the ANOVA's MSerror: the pooled variance
  return TwoGroups((Value(s, Field::m1i) - Value(s, Field::m2i)) / std::sqrt(mse), n1, n2);
}

// d = t √(1/n1 + 1/n2).
Effects FromT(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  return TwoGroups(Value(s, Field::ti) * std::sqrt(1 / n1 + 1 / n2), n1, n2);
}

// An F with one effect df is t²: |t| = √F, its sign from the sign column.
Effects FromF(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  const double f = NonNegative(s, Field::fi, "0 or more");
  return TwoGroups(Sign(s) * std::sqrt(f) * std::sqrt(1 / n1 + 1 / n2), n1, n2);
}

// With it the bias-corrected r of Olkin and Pratt (1958), escalc's UCOR:
// r 2F1(1/2, 1/2; (n − 2)/2; 1 − r²), V = (1 − UCOR²)² / (n − 1), for n above 4.
Effects FromCorrelation(const Study& s) {
  const double r = Correlation(s, Field::ri), n = Count(s, Field::ni);
  Effects e = FromR(r, n);
  if (n > 4) e.ucor_of = std::pair{r, n};
  return e;
}

// A chi-square with one df: phi = sign √(X² / N).
Effects FromChiSquare(const Study& s) {
  const double n = Count(s, Field::ni);
  const double x2 = NonNegative(s, Field::chisq, "0 or more");
  if (!(x2 < n)) throw RowError("chisq must be less than ni");
  Effects e = FromR(Sign(s) * std::sqrt(x2 / n), n);
  e.phi = true;
  return e;
}

// A 2 x 2 table (ai bi / ci di, or ai and ci of groups of n1i and n2i): the log odds ratio with
// Woolf's variance, 1/2 added to every cell of a table with a 0 in it (escalc's default, also
// where a row or a column is all zeros); d by the logistic factor (escalc's OR2DL) and g = J d;
// phi with escalc's large-sample variance (Yule 1912), unadjusted, undefined where a row or a
// column holds only zeros.
Effects FromTable(const Study& s) {
  const char* count = "a count of 0 or more";
  const double a = NonNegative(s, Field::ai, count), c = NonNegative(s, Field::ci, count);
  const auto other = [&](Field cell, Field size, double first) {
    if (Filled(s, cell)) {
      const double v = NonNegative(s, cell, count);
      if (Filled(s, size) && Value(s, size) != first + v) {
        throw RowError(Name(size) + " is not " + (cell == Field::bi ? "ai + bi" : "ci + di"));
      }
      return v;
    }
    const double n = Value(s, size);
    if (!(n >= first)) {
      throw RowError(Name(size) + " must be no smaller than " + (size == Field::n1i ? "ai" : "ci"));
    }
    return n - first;
  };
  const double b = other(Field::bi, Field::n1i, a), d = other(Field::di, Field::n2i, c);
  const double n = a + b + c + d;
  if (n == 0) throw RowError("the table holds only zeros");
  Effects e;
  e.phi = true;
  e.table = true;
  const double add = (a == 0 || b == 0 || c == 0 || d == 0) ? 0.5 : 0;
  // Said whatever the measure: the log risk ratio and the risk difference take the 1/2 too.
  if (add > 0) Note(e, "a cell is 0: 1/2 added to every cell for the odds ratio, the risk ratio and the risk difference");
  const double a2 = a + add, b2 = b + add, c2 = c + add, d2 = d + add;
  e.family = Effects::Family::table;
  e.of = {a2, b2, c2, d2};
  // As escalc writes it, from the two groups' proportions, so that both round alike.
  const double p1 = a2 / (a2 + b2), p2 = c2 / (c2 + d2);
  e.logor = std::log(p1 / (1 - p1)) - std::log(p2 / (1 - p2));
  e.vlogor = 1 / a2 + 1 / b2 + 1 / c2 + 1 / d2;
  // The log risk ratio and the risk difference, from the same cells (1/2 added as for the odds
  // ratio, as escalc adds it to all three): log(p1) − log(p2), V = 1/a − 1/n1 + 1/c − 1/n2
  // (Katz et al. 1978); p1 − p2, V = p1 (1 − p1)/n1 + p2 (1 − p2)/n2.
  e.logrr = std::log(p1) - std::log(p2);
  e.vlogrr = 1 / a2 - 1 / (a2 + b2) + 1 / c2 - 1 / (c2 + d2);
  e.rd = p1 - p2;
  e.vrd = p1 * (1 - p1) / (a2 + b2) + p2 * (1 - p2) / (c2 + d2);
  // Peto's one-step log odds ratio (Yusuf et al. 1985): (a − E) / V, V = 1 / its variance, E and
  // V the hypergeometric mean and variance of a given the margins (cells as for the odds ratio).
  const double n1c = a2 + b2, n2c = c2 + d2, nc = n1c + n2c, events = a2 + c2, others = b2 + d2;
  const double expected = events * n1c / nc;
  const double hv = events * others * (n1c / nc) * (n2c / nc) / (nc - 1);
  if (hv > 0) {
    e.peto = (a2 - expected) / hv;
    e.vpeto = 1 / hv;
  }
  // Yule's Q = (OR − 1)/(OR + 1), V = (1 − Q²)²/4 V(log OR); Y = (√OR − 1)/(√OR + 1),
  // V = (1 − Y²)²/16 V(log OR)   [Yule 1912; Bishop, Fienberg and Holland 1975].
  const double odds = (a2 / b2) / (c2 / d2);
  if (std::isfinite(odds)) {
    const double q = (odds - 1) / (odds + 1), y = (std::sqrt(odds) - 1) / (std::sqrt(odds) + 1);
    e.yuq = q;
    e.vyuq = 0.25 * (1 - q * q) * (1 - q * q) * *e.vlogor;
    e.yuy = y;
    e.vyuy = (1 - y * y) * (1 - y * y) / 16 * *e.vlogor;
  }
  e.probit_of = std::array<double, 4>{p1, p2, n1c, n2c};
  // The arcsine risk difference from the counts as they are (escalc adds nothing for it):
  // asin √p1 − asin √p2, V = 1/(4 n1) + 1/(4 n2)   [Rücker et al. 2009].
  if (a + b > 0 && c + d > 0) {
    e.as = std::asin(std::sqrt(a / (a + b))) - std::asin(std::sqrt(c / (c + d)));
    e.vas = 1 / (4 * (a + b)) + 1 / (4 * (c + d));
  }
  const Pair dd = LogOddsToD(*e.logor, *e.vlogor);
  e.d = dd.y;
  e.vd = dd.v;
  HedgesG(e, n - 2, [&](double, double j) { return j * j * dd.v; });
  if (a + b == 0 || c + d == 0 || a + c == 0 || b + d == 0) {
    Note(e, "r, phi and z are undefined: a row or a column of the table holds only zeros");
    return e;
  }
  const double r1 = (a + b) / n, r2 = (c + d) / n, k1 = (a + c) / n, k2 = (b + d) / n;
  const double phi = (a * d - b * c) / std::sqrt((a + b) * (c + d) * (a + c) * (b + d));
  e.r = phi;
  if (std::abs(phi) == 1) {
    // The large-sample variance vanishes at the bounds: no interval can be made from it.
    Note(e, "r has no variance at " + std::string(phi > 0 ? "1" : "-1"));
    Note(e, "z is infinite for r = " + std::string(phi > 0 ? "1" : "-1"));
    return e;
  }
  e.vr =
      1 / n *
      (1 - phi * phi +
       phi * (1 + phi * phi / 2) * (r1 - r2) * (k1 - k2) / std::sqrt(r1 * r2 * k1 * k2) -
       0.75 * phi * phi * ((r1 - r2) * (r1 - r2) / (r1 * r2) + (k1 - k2) * (k1 - k2) / (k1 * k2)));
  FisherZ(e, n);
  return e;
}

// One group measured twice, standardised by the SD of the change scores (Gibbons, Hedeker and
// Davis 1993; escalc's SMCC): d = (m1 − m2) / √(sd1² + sd2² − 2 r sd1 sd2), Vd = 1/n + d²/(2n);
// g = J(n − 1) d with Vg = 1/n + g²/(2n).
Effects FromChange(const Study& s) {
  const double n = Count(s, Field::ni);
  const double sd1 = Positive(s, Field::sd1i), sd2 = Positive(s, Field::sd2i);
  const double r = Correlation(s, Field::ri);
  const double sdd = std::sqrt(sd1 * sd1 + sd2 * sd2 - 2 * r * sd1 * sd2);
  if (!(sdd > 0)) throw RowError("the change scores have no spread (sd1i, sd2i and ri)");
  Effects e;
  e.family = Effects::Family::change;
  e.of = {Value(s, Field::m1i), Value(s, Field::m2i), sd1, sd2, n, r};
  e.d = (Value(s, Field::m1i) - Value(s, Field::m2i)) / sdd;
  e.vd = 1 / n + *e.d * *e.d / (2 * n);
  HedgesG(e, n - 1, [&](double g, double) { return 1 / n + g * g / (2 * n); });
  return e;
}

}  // namespace quorvane::meta

namespace quorvane::meta {

namespace {

// A printed interval's level (percent, 95 where none is given) and its ends, checked.
struct Interval {
  double lo, hi, level, tail;  // tail: the share of one side, 0.025 for 95 %
};
Interval IntervalOf(const Study& s) {
  Interval i{Value(s, Field::ci_lo), Value(s, Field::ci_hi),
             Filled(s, Field::ci_level) ? Value(s, Field::ci_level) : 95, 0};
  if (!(i.level > 0 && i.level < 100)) {
    throw RowError("ci.level must be a percentage above 0 and below 100");
  }
  if (!(i.hi > i.lo)) throw RowError("ci.hi must be above ci.lo");
  i.tail = 0.5 - i.level / 200;
  return i;
}

// The normal quantile above which `tail` lies, and the one below which `p` lies.
double NormalQuantile(double tail) {
  return boost::math::quantile(
      boost::math::complement(boost::math::normal_distribution<double>(), tail));
}
double NormalAt(double p) {
  return boost::math::quantile(boost::math::normal_distribution<double>(), p);
}

std::string Shown(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

// A mean difference's interval to the SD of both groups: the SE of the difference is the
// interval's width over 2 q, and the SD of each group (taken as one) SE / √(1/n1 + 1/n2)
// (Cochrane Handbook, 6.5.2.3); q is Student's t with n1 + n2 − 2 df where either group has fewer
// than 60, the normal quantile otherwise, as the Handbook advises.
double SdFromInterval(const Study& s, double n1, double n2, Effects& e) {
  const Interval i = IntervalOf(s);
  const bool small = n1 < 60 || n2 < 60;
  const double q = small ? boost::math::quantile(boost::math::complement(
                               boost::math::students_t_distribution<double>(n1 + n2 - 2), i.tail))
                         : NormalQuantile(i.tail);
  const double se = (i.hi - i.lo) / (2 * q);
  const double sd = se / std::sqrt(1 / n1 + 1 / n2);
  e.worked.push_back("SE = (ci.hi - ci.lo) / (2 q) = (" + Shortest(i.hi) + " - " + Operand(i.lo) +
                     ") / (2 × " + Shortest(q) + ") = " + Shortest(se) + ", q = " +
                     (small ? "qt(" + Shortest(1 - i.tail) + ", " + Shortest(n1 + n2 - 2) + ")"
                            : "qnorm(" + Shortest(1 - i.tail) + ")"));
  e.worked.push_back("sd1 = sd2 = SE / sqrt(1/n1 + 1/n2) = " + Shortest(se) + " / sqrt(1/" +
                     Shortest(n1) + " + 1/" + Shortest(n2) + ") = " + Shortest(sd));
  Note(e, "SD " + Shown(sd) + " of both groups from the " + Shown(i.level) + "% CI of " +
              (Filled(s, Field::mdi) && !Filled(s, Field::m1i) ? "the mean difference" : "m1 - m2") +
              " (" +
              (small ? "t with " + std::to_string(static_cast<long long>(n1 + n2 - 2)) + " df"
                     : std::string("normal: both groups 60 or more")) +
              ")");
  return sd;
}

}  // namespace

// Two groups' means with the confidence interval of their difference, as trials print them.
Effects FromMeanDifferenceCi(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  Effects note;
  const double sd = SdFromInterval(s, n1, n2, note);
  const double m1 = Value(s, Field::m1i), m2 = Value(s, Field::m2i);
  Effects e = MeanGroups((m1 - m2) / sd, m1, m2, sd, sd, n1, n2);
  Note(e, note.note);
  e.worked = std::move(note.worked);
  return e;
}

// A mean difference printed with its interval and no means: d and MD as from the means, but no
// ratio of means and no SMDH, which need the means or two SDs.
Effects FromMdCi(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  Effects note;
  const double sd = SdFromInterval(s, n1, n2, note);
  const double md = Value(s, Field::mdi);
  Effects e = TwoGroups(md / sd, n1, n2);
  e.md = md;
  e.vmd = sd * sd * (1 / n1 + 1 / n2);
  e.only = "a mean difference with its CI gives SMD, MD, COR and ZCOR (ROM and SMDH need the means)";
  Note(e, note.note);
  e.worked = std::move(note.worked);
  return e;
}

namespace {

// A ratio printed with its interval, both on the ratio scale: the log ratio, and its SE from the
// interval's width on the log scale over 2 z (Cochrane Handbook, 6.3.2; a ratio's interval is
// made on the normal scale of its log).
Pair LogRatio(const Study& s, Field estimate, Effects& e) {
  const double ratio = Positive(s, estimate);
  const Interval i = IntervalOf(s);
  if (!(i.lo > 0)) throw RowError("ci.lo must be greater than 0 for a ratio");
  const double q = NormalQuantile(i.tail);
  const double se = (std::log(i.hi) - std::log(i.lo)) / (2 * q);
  e.worked.push_back("log ratio = log(" + Shortest(ratio) + ") = " + Shortest(std::log(ratio)) +
                     "; SE = (log(ci.hi) - log(ci.lo)) / (2 z) = (log(" + Shortest(i.hi) +
                     ") - log(" + Shortest(i.lo) + ")) / (2 × " + Shortest(q) + ") = " +
                     Shortest(se) + "; V = SE^2 = " + Shortest(se * se));
  Note(e, "SE " + Shown(se) + " of the log ratio from its " + Shown(i.level) +
              "% CI (normal, on the log scale)");
  return {std::log(ratio), se * se};
}

}  // namespace

// An odds ratio with its interval: the log odds ratio, and d from it by the logistic factor, as
// from a table (escalc's OR2DL).
Effects FromOddsRatioCi(const Study& s) {
  Effects e;
  const Pair lor = LogRatio(s, Field::ori, e);
  e.logor = lor.y;
  e.vlogor = lor.v;
  e.table = true;
  const Pair d = LogOddsToD(lor.y, lor.v);
  e.d = d.y;
  e.vd = d.v;
  e.only = "an odds ratio with its CI gives OR and SMD (as d, escalc's OR2DL)";
  return e;
}

// A hazard ratio with its interval: its log with the interval's variance, pooled under GEN
// (escalc has no measure of hazard ratios: reviews pool their logs as given).
Effects FromHazardRatioCi(const Study& s) {
  Effects e;
  const Pair lhr = LogRatio(s, Field::hri, e);
  e.family = Effects::Family::hazard;
  e.of = {lhr.y, lhr.v};
  e.only = "a hazard ratio with its CI gives only GEN (its log, pooled with other hazard ratios)";
  return e;
}

Effects FromRiskRatioCi(const Study& s) {
  Effects e;
  const Pair lrr = LogRatio(s, Field::rri, e);
  e.logrr = lrr.y;
  e.vlogrr = lrr.v;
  e.only = "a risk ratio with its CI gives only RR";
  return e;
}

// A correlation with its interval and no n: the interval's width on Fisher's z gives
// SE = 1 / √(n − 3), so n = 3 + 1 / SE²; then as a correlation with that n.
Effects FromCorrelationCi(const Study& s) {
  const double r = Correlation(s, Field::ri);
  const Interval i = IntervalOf(s);
  if (!(i.lo > -1 && i.hi < 1)) throw RowError("a correlation's CI must lie between -1 and 1");
  const double q = NormalQuantile(i.tail);
  const double se = (std::atanh(i.hi) - std::atanh(i.lo)) / (2 * q);
  const double n = 3 + 1 / (se * se);
  Effects e = FromR(r, n);
  e.worked.push_back("SE of z = (atanh(ci.hi) - atanh(ci.lo)) / (2 z) = (atanh(" + Shortest(i.hi) +
                     ") - atanh(" + Operand(i.lo) + ")) / (2 × " + Shortest(q) + ") = " +
                     Shortest(se) + "; n = 3 + 1 / SE^2 = " + Shortest(n));
  if (n > 4) e.ucor_of = std::pair{r, n};
  Note(e, "n " + Shown(n) + " from the " + Shown(i.level) +
              "% CI on Fisher's z (SE 1 / sqrt(n - 3))");
  return e;
}

namespace {

// One group's five-number summary, or the part of it printed, to a mean and an SD: the mean by
// Luo et al. (2018), the SD by Wan et al. (2014) from a range or quartiles alone and by Shi et
// al. (2020) from both; with the skewness test of Shi et al. (2023), whose failing says the
// data are too skewed for a normal-based conversion.
struct FromFive {
  double mean, sd;
  std::optional<std::string> skew;  // the test's words where it fails
  std::string worked;               // the arithmetic, for an audit
  const char* sd_method = "Wan et al. 2014";
};

FromFive FiveToMeanSd(const Study& s, Field med, Field q1f, Field q3f, Field minf, Field maxf,
                      double n, const char* group) {
  const double m = Value(s, med);
  const bool quartiles = Filled(s, q1f) && Filled(s, q3f);
  const bool range = Filled(s, minf) && Filled(s, maxf);
  if (!quartiles && !range) {
    throw RowError(std::string(group) + " needs its quartiles (" + Name(q1f) + ", " + Name(q3f) +
                       ") or its range (" + Name(minf) + ", " + Name(maxf) + ")",
                   Problem::Missing);
  }
  // min <= q1 <= median <= q3 <= max, over what is given.
  std::vector<double> order;
  if (range) order.push_back(Value(s, minf));
  if (quartiles) order.push_back(Value(s, q1f));
  order.push_back(m);
  if (quartiles) order.push_back(Value(s, q3f));
  if (range) order.push_back(Value(s, maxf));
  if (!std::is_sorted(order.begin(), order.end())) {
    throw RowError(std::string(group) + "'s summary is out of order (min <= q1 <= median <= q3 <= max)");
  }
  if (order.front() == order.back()) {
    throw RowError(std::string(group) + "'s summary has no spread");
  }
  // ξ(n) and η(n): the expected range and interquartile range of n standard normal values, by
  // Wan et al.'s approximations (their equations 9 and 16).
  const double xi = 2 * NormalAt((n - 0.375) / (n + 0.25));
  const double eta = 2 * NormalAt((0.75 * n - 0.125) / (n + 0.25));
  FromFive f{};
  double t = 0, critical = 0;
  const char* which = "";
  if (quartiles && range) {
    const double a = Value(s, minf), b = Value(s, maxf), q1 = Value(s, q1f), q3 = Value(s, q3f);
    const double w1 = 2.2 / (2.2 + std::pow(n, 0.75)), w2 = 0.7 - 0.72 / std::pow(n, 0.55);
    f.mean = w1 * (a + b) / 2 + w2 * (q1 + q3) / 2 + (1 - w1 - w2) * m;
    const double w = 1 / (1 + 0.07 * std::pow(n, 0.6));
    f.sd = w * (b - a) / xi + (1 - w) * (q3 - q1) / eta;
    f.worked = "mean = w1 (min + max)/2 + w2 (q1 + q3)/2 + (1 - w1 - w2) median, w1 = " +
               Shortest(w1) + ", w2 = " + Shortest(w2) + ": " + Shortest(f.mean) +
               "; SD = w (max - min) / xi + (1 - w) (q3 - q1) / eta, w = " + Shortest(w) +
               ", xi = " + Shortest(xi) + ", eta = " + Shortest(eta) + ": " + Shortest(f.sd);
    const double t1 = std::abs((a + b - 2 * m) / (b - a));
    const double t2 = q3 > q1 ? std::abs((q1 + q3 - 2 * m) / (q3 - q1)) : 0;
    t = std::max(2.65 * std::log(0.6 * n) / std::sqrt(n) * t1, t2);
    critical = 3 / std::sqrt(n) - 40 / std::pow(n, 3);
    f.sd_method = "Shi et al. 2020";
    which = "of its quartiles and range";
  } else if (quartiles) {
    const double q1 = Value(s, q1f), q3 = Value(s, q3f);
    if (!(q3 > q1)) throw RowError(std::string(group) + "'s quartiles have no spread");
    const double w = 0.7 + 0.39 / n;
    f.mean = w * (q1 + q3) / 2 + (1 - w) * m;
    f.sd = (q3 - q1) / eta;
    f.worked = "mean = w (q1 + q3)/2 + (1 - w) median, w = 0.7 + 0.39/n = " + Shortest(w) + ": " +
               Shortest(f.mean) + "; SD = (q3 - q1) / eta = (" + Shortest(q3) + " - " + Operand(q1) +
               ") / " + Shortest(eta) + " = " + Shortest(f.sd);
    t = std::abs((q1 + q3 - 2 * m) / (q3 - q1));  // Bowley's skewness
    critical = 2.65 / std::sqrt(n) - 6 / (n * n);
    which = "of its quartiles (Bowley's)";
  } else {
    const double a = Value(s, minf), b = Value(s, maxf);
    const double w = 4 / (4 + std::pow(n, 0.75));
    f.mean = w * (a + b) / 2 + (1 - w) * m;
    f.sd = (b - a) / xi;
    f.worked = "mean = w (min + max)/2 + (1 - w) median, w = 4 / (4 + n^0.75) = " + Shortest(w) +
               ": " + Shortest(f.mean) + "; SD = (max - min) / xi = (" + Shortest(b) + " - " +
               Operand(a) + ") / " + Shortest(xi) + " = " + Shortest(f.sd);
    t = std::abs((a + b - 2 * m) / (b - a));
    critical = 1 / std::log(n + 9) + 2.5 / (n + 1);
    which = "of its range";
  }
  if (t >= critical) {
    f.skew = std::string(group) + " looks skewed: the skewness " + which + " is " + Shown(t) +
             ", at or beyond " + Shown(critical) +
             " (Shi et al. 2023): its mean and SD from the median are doubtful";
  }
  return f;
}

}  // namespace

// Two groups' medians with their quartiles, their ranges or both, to means and SDs, then as from
// means and SDs.
Effects FromMedians(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  // The methods were made and tried for samples of 5 or more.
  if (n1 < 5 || n2 < 5) throw RowError("medians are converted for groups of 5 or more", Problem::Undefined);
  const FromFive g1 = FiveToMeanSd(s, Field::med1i, Field::q1_1i, Field::q3_1i, Field::min1i,
                                   Field::max1i, n1, "group 1");
  const FromFive g2 = FiveToMeanSd(s, Field::med2i, Field::q1_2i, Field::q3_2i, Field::min2i,
                                   Field::max2i, n2, "group 2");
  const double sp = std::sqrt(((n1 - 1) * g1.sd * g1.sd + (n2 - 1) * g2.sd * g2.sd) / (n1 + n2 - 2));
  Effects e = MeanGroups((g1.mean - g2.mean) / sp, g1.mean, g2.mean, g1.sd, g2.sd, n1, n2);
  e.spread_of = std::array<double, 6>{g1.mean, g2.mean, g1.sd, g2.sd, n1, n2};
  Note(e, "means " + Shown(g1.mean) + " and " + Shown(g2.mean) + ", SDs " + Shown(g1.sd) + " and " +
              Shown(g2.sd) + " from the medians (mean: Luo et al. 2018; SD: " + g1.sd_method +
              (g1.sd_method == g2.sd_method ? std::string() : std::string(" and ") + g2.sd_method) +
              ")");
  for (const auto* g : {&g1, &g2}) {
    if (g->skew) e.skew += (e.skew.empty() ? "" : "; ") + *g->skew;
  }
  e.worked = {"group 1 (n = " + Shortest(n1) + "): " + g1.worked,
              "group 2 (n = " + Shortest(n2) + "): " + g2.worked,
              "sp = sqrt(((n1 - 1) sd1^2 + (n2 - 1) sd2^2) / (n1 + n2 - 2)) = " + Shortest(sp) +
                  "; d = (mean1 - mean2) / sp = " + Shortest(*e.d)};
  return e;
}

}  // namespace quorvane::meta
