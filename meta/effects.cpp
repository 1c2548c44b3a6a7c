// The formulas of every route, each with its source.
#include "effects.h"

#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <numbers>

namespace quorvane::meta {

namespace {

constexpr double kPi = std::numbers::pi;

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

// Hedges' (1981) exact small-sample correction J(m) = Γ(m/2) / (√(m/2) Γ((m−1)/2)), in logs as
// metafor's escalc computes it; defined for m > 1.
// In double throughout: promoting to long double buys nothing at the 1e-10 that escalc itself
// wanders by, and costs most of a row's time.
using InDouble = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
std::optional<double> HedgesJ(double m) {
  if (!(m > 1)) return std::nullopt;
  return std::exp(boost::math::lgamma(m / 2, InDouble()) - std::log(std::sqrt(m / 2)) -
                  boost::math::lgamma((m - 1) / 2, InDouble()));
}

// g = J(m) d, with its variance as `variance(g, J)` gives it; no g where J is undefined.
template <typename Variance>
void HedgesG(Effects& e, double m, Variance variance) {
  if (const auto j = HedgesJ(m)) {
    e.g = *j * *e.d;
    e.vg = variance(*e.g, *j);
  }
}

// Conversions between metrics (Borenstein, Hedges, Higgins and Rothstein 2009, ch. 7).
// d to r, with a = (n1 + n2)² / (n1 n2) from the groups' sizes (4 for equal groups).
Pair DToR(double d, double vd, double a) {
  return {d / std::sqrt(d * d + a), a * a * vd / std::pow(d * d + a, 3)};
}
// r to d: d = 2r / √(1 − r²), Vd = 4 Vr / (1 − r²)³.
Pair RToD(double r, double vr) {
  return {2 * r / std::sqrt(1 - r * r), 4 * vr / std::pow(1 - r * r, 3)};
}
Pair LogOddsToD(double logor, double vlogor) {
  return {logor * std::sqrt(3.0) / kPi, vlogor * 3 / (kPi * kPi)};
}

// Fisher's z = atanh(r) with Vz = 1 / (n − 3), for n above 3.
void FisherZ(Effects& e, double n) {
  e.z = std::atanh(*e.r);
  if (n > 3) e.vz = 1 / (n - 3);
}

// Two independent groups, from their d (Borenstein et al. 2009, ch. 4): Vd = 1/n1 + 1/n2 +
// d² / (2 (n1 + n2)); g = J(n1 + n2 − 2) d with escalc's large-sample variance 1/n1 + 1/n2 +
// g² / (2 (n1 + n2)); r by the conversion with the groups' sizes.
Effects TwoGroups(double d, double n1, double n2) {
  Effects e;
  const double n = n1 + n2;
  e.d = d;
  e.vd = 1 / n1 + 1 / n2 + d * d / (2 * n);
  HedgesG(e, n - 2, [&](double g, double) { return 1 / n1 + 1 / n2 + g * g / (2 * n); });
  const Pair r = DToR(d, *e.vd, n * n / (n1 * n2));
  e.r = r.y;
  e.vr = r.v;
  FisherZ(e, n);
  return e;
}

// A correlation (or phi) with n: Vr = (1 − r²)² / (n − 1) as escalc's COR; z; d and g by the
// conversion, g with J(n − 2) and Vg = J² Vd.
Effects FromR(double r, double n) {
  Effects e;
  e.r = r;
  e.vr = (1 - r * r) * (1 - r * r) / (n - 1);
  FisherZ(e, n);
  const Pair d = RToD(r, *e.vr);
  e.d = d.y;
  e.vd = d.v;
  HedgesG(e, n - 2, [&](double, double j) { return j * j * d.v; });
  return e;
}

}  // namespace

Pair DToLogOdds(double d, double vd) {
  return {d * kPi / std::sqrt(3.0), vd * kPi * kPi / 3};
}

Effects MeansWithSds(const Study& s) {
  const double n1 = Count(s, Field::n1i), n2 = Count(s, Field::n2i);
  const double sd1 = Positive(s, Field::sd1i), sd2 = Positive(s, Field::sd2i);
  // The pooled standard deviation.
  const double sp = std::sqrt(((n1 - 1) * sd1 * sd1 + (n2 - 1) * sd2 * sd2) / (n1 + n2 - 2));
  return TwoGroups((Value(s, Field::m1i) - Value(s, Field::m2i)) / sp, n1, n2);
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

Effects FromCorrelation(const Study& s) {
  return FromR(Correlation(s, Field::ri), Count(s, Field::ni));
}

// A chi-square with one df: phi = sign √(X² / N).
Effects FromChiSquare(const Study& s) {
  const double n = Count(s, Field::ni);
  const double x2 = NonNegative(s, Field::x2i, "0 or more");
  if (!(x2 < n)) throw RowError("x2i must be less than ni");
  Effects e = FromR(Sign(s) * std::sqrt(x2 / n), n);
  e.phi = true;
  return e;
}

// A 2 x 2 table (ai bi / ci di): the log odds ratio with Woolf's variance, 1/2 added to every
// cell where one is 0 (escalc's default); phi with escalc's large-sample variance (Yule 1912);
// d and g from the log odds ratio by the logistic factor.
Effects FromTable(const Study& s) {
  const char* count = "a count of 0 or more";
  const double a = NonNegative(s, Field::ai, count), b = NonNegative(s, Field::bi, count);
  const double c = NonNegative(s, Field::ci, count), d = NonNegative(s, Field::di, count);
  const double n = a + b + c + d;
  if (a + b == 0 || c + d == 0 || a + c == 0 || b + d == 0) {
    throw RowError("a row or a column of the table holds only zeros");
  }
  Effects e;
  e.phi = true;
  const double add = (a == 0 || b == 0 || c == 0 || d == 0) ? 0.5 : 0;
  const double a2 = a + add, b2 = b + add, c2 = c + add, d2 = d + add;
  e.logor = std::log(a2 * d2 / (b2 * c2));
  e.vlogor = 1 / a2 + 1 / b2 + 1 / c2 + 1 / d2;
  const Pair dd = LogOddsToD(*e.logor, *e.vlogor);
  e.d = dd.y;
  e.vd = dd.v;
  HedgesG(e, n - 2, [&](double, double j) { return j * j * dd.v; });
  const double p1 = (a + b) / n, p2 = (c + d) / n, q1 = (a + c) / n, q2 = (b + d) / n;
  const double phi = (a * d - b * c) / std::sqrt((a + b) * (c + d) * (a + c) * (b + d));
  e.r = phi;
  e.vr =
      1 / n *
      (1 - phi * phi +
       phi * (1 + phi * phi / 2) * (p1 - p2) * (q1 - q2) / std::sqrt(p1 * p2 * q1 * q2) -
       0.75 * phi * phi * ((p1 - p2) * (p1 - p2) / (p1 * p2) + (q1 - q2) * (q1 - q2) / (q1 * q2)));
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
  e.change = true;
  e.d = (Value(s, Field::m1i) - Value(s, Field::m2i)) / sdd;
  e.vd = 1 / n + *e.d * *e.d / (2 * n);
  HedgesG(e, n - 1, [&](double g, double) { return 1 / n + g * g / (2 * n); });
  return e;
}

}  // namespace quorvane::meta
