#include "checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pvalues.h"

namespace quorvane::meta {

namespace {

constexpr double kAlpha = 0.05;

bool TwoSided(Statistic s) {
  return s == Statistic::t || s == Statistic::r || s == Statistic::z;
}

// "2.31": as many decimals as the reported value has, at least two.
std::string Like(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::max(2, decimals), v);
  return text;
}

}  // namespace

std::string PText(double p) {
  if (p < 0.001) return "< .001";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", p);
  std::string s = text;
  if (s.starts_with("0.")) s.erase(0, 1);
  return s;
}

std::string CheckP(const Reported& r) {
  if (!r.p || r.statistic == Statistic::d || r.statistic == Statistic::g) return "";
  double lo = r.value.Lo(), hi = r.value.Hi();
  if (TwoSided(r.statistic)) {
    const double far = std::max(std::abs(lo), std::abs(hi));
    const double near = (lo <= 0 && hi >= 0) ? 0 : std::min(std::abs(lo), std::abs(hi));
    lo = near;
    hi = far;
    if (r.statistic == Statistic::r) hi = std::min(hi, 1.0);
  } else {
    lo = std::max(lo, 0.0);
  }
  // p falls as the statistic grows.
  const double p_min = PValue(r.statistic, hi, r), p_max = PValue(r.statistic, lo, r);
  const double want_lo = r.p->Lo(), want_hi = r.p->Hi();
  if (p_max >= want_lo && p_min <= want_hi) return "";
  const double p = PValue(r.statistic, r.value.value, r);
  std::string text =
      r.p->Text() + " reported, " + r.Text() + " gives p " + (p < 0.001 ? "" : "= ") + PText(p);
  const bool reported_significant =
      r.p->relation != ReportedP::Relation::Greater && r.p->value.value <= kAlpha;
  if (reported_significant != (p < kAlpha)) text += " (a decision error: across .05)";
  if (TwoSided(r.statistic) && p_max / 2 >= want_lo && p_min / 2 <= want_hi) {
    text += " (one-sided, p = " + PText(p / 2) + ", they agree)";
  }
  return text;
}

std::string CheckValue(const Reported& r, double lo, double hi, double computed,
                       const std::string& source) {
  if (hi >= r.value.Lo() && lo <= r.value.Hi()) return "";
  return r.Text() + " reported, " + source + " give " + NameOf(r.statistic) + " = " +
         Like(computed, r.value.decimals);
}

}  // namespace quorvane::meta
