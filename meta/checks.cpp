/*
 * Turns the rounding range of a reported statistic into a range of p values, or sets it beside a
 * computed range, and words a disagreement only where the two ranges share no point. An empty
 * string means agreement or nothing to compare, and Join drops it without leaving a separator. In
 * CheckP the ranges decide whether there is a failure, while the p it quotes comes from the
 * statistic as printed. The functions share no state and can be called in any order.
 */
#include "checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pvalues.h"

namespace quorvane::meta {

void Join(std::string& all, const std::string& one, const char* between) {
  if (one.empty()) return;
  all += (all.empty() ? "" : between) + one;
}

namespace {

constexpr double kAlpha = 0.05;

bool TwoSided(Statistic s) {
  return s == Statistic::t || s == Statistic::r || s == Statistic::z;
}

}  // namespace

std::string Figure(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 2, 17), v);
  return text;
}

std::string PText(double p) {
  if (p < 0.001) return "< .001";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", p);
  std::string s = text;
  if (s.starts_with("0.")) s.erase(0, 1);
  return s;
}

std::string CheckP(const Reported& r) {
  if (!r.p || !IsTest(r.statistic)) return "";
  double lo = r.value.Lo(), hi = r.value.Hi();
  if (TwoSided(r.statistic)) {
    const double far = std::max(std::abs(lo), std::abs(hi));
    // Folds the range onto magnitudes: -2.10 spans [-2.105, -2.095] and becomes [2.095, 2.105]. A
    // range across zero must start at 0, where p is largest.
    const double near = (lo <= 0 && hi >= 0) ? 0 : std::min(std::abs(lo), std::abs(hi));
    lo = near;
    hi = far;
    // r = 1.00 rounds from as much as 1.005, which no correlation can reach.
    if (r.statistic == Statistic::r) hi = std::min(hi, 1.0);
  } else {
    lo = std::max(lo, 0.0);
  }
  // A p said to be one-sided is held against half the two-sided p.
  const double sides = r.p->one_sided && TwoSided(r.statistic) ? 0.5 : 1;
  // p falls as the statistic grows.
  const double p_min = sides * PValue(r.statistic, hi, r);
  const double p_max = sides * PValue(r.statistic, lo, r);
  const double want_lo = r.p->Lo(), want_hi = r.p->Hi();
  if (!std::isfinite(p_min) || !std::isfinite(p_max)) return "";  // no p to hold it against
  if (p_max >= want_lo && p_min <= want_hi) return "";
  const double p = sides * PValue(r.statistic, r.value.value, r);
  std::string text = r.p->Text() + (sides < 1 ? " (one-sided)" : "") + " reported, " + r.Text() +
                     " gives " + (sides < 1 ? "one-sided " : "") + "p " + (p < 0.001 ? "" : "= ") +
                     PText(p);
  // Only a claim about .05 can be wrong about .05: "p > .01" claims neither side of it.
  const double printed = r.p->value.value;
  using Relation = ReportedP::Relation;
  // A printed .05 counts as significant here, yet a computed p of exactly .05 does not.
  const bool claims_significant = r.p->relation != Relation::Greater && printed <= kAlpha;
  const bool claims_not = (r.p->relation == Relation::Greater && printed >= kAlpha) ||
                          (r.p->relation == Relation::Equal && printed > kAlpha);
  if ((claims_significant && p >= kAlpha) || (claims_not && p < kAlpha)) {
    text += " (a decision error: across .05)";
  }
  // Halving the two-sided range tests the other reading: .03 reported against a computed .06
  // agrees once halved.
  if (sides == 1 && TwoSided(r.statistic) && p_max / 2 >= want_lo && p_min / 2 <= want_hi) {
    text += " (one-sided, p = " + PText(p / 2) + ", they agree)";
  }
  return text;
}

std::string PrintedZero(const Reported& r) {
  if (!r.p || r.p->relation != ReportedP::Relation::Equal || r.p->value.value != 0) return "";
  char bound[32];
  // Half a unit of the last printed place needs one more decimal: .00 has two, so the bound is
  // 0.005.
  std::snprintf(bound, sizeof bound, "%.*f", std::max(0, r.p->value.decimals) + 1,
                0.5 * std::pow(10.0, -r.p->value.decimals));
  std::string text = bound;
  if (text.starts_with("0.")) text.erase(0, 1);
  return r.p->Text() + " is printed as zero: it stands for p < " + text;
}

std::string CheckValue(const Reported& r, double lo, double hi, double computed,
                       const std::string& source) {
  // Ranges that only touch at an end still count as agreeing.
  if (hi >= r.value.Lo() && lo <= r.value.Hi()) return "";
  return r.Text() + " reported, " + source + " give " + NameOf(r.statistic) + " = " +
         Figure(computed, r.value.decimals);
}

}  // namespace quorvane::meta
