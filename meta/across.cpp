#include "across.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <utility>

#include "pool.h"

namespace quorvane::meta {

namespace {

// The keys that find a row entered twice: FNV-1a over what is mixed in, a double by its bits
// (Emscripten's C++ library has no std::bit_cast).
struct Key {
  std::uint64_t value = 1469598103934665603ull;
  void Mix(std::uint64_t v) { value = (value ^ v) * 1099511628211ull; }
  void Mix(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Mix(bits);
  }
};

// A number to `decimals` places (at least `least`), as a message shows it.
std::string Fig(double v, int decimals, int least = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, least, 6), v);
  return text;
}
// A whole number or a size.
std::string Whole(double v) {
  // Most are counts: written as integers, without printf's formatting (GRIM says hundreds of
  // thousands of them in a long table).
  if (v == std::floor(v) && std::abs(v) < 1e15 && (v != 0 || !std::signbit(v))) {
    return std::to_string(static_cast<long long>(v));
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}
// A figure to two significant digits or more: "0.41", "3.2", "120".
std::string Two(double v) {
  const double a = std::abs(v);
  const int decimals = a >= 10 ? 0 : a >= 1 ? 1 : a > 0 ? 1 - static_cast<int>(std::floor(std::log10(a))) : 2;
  return Fig(v, decimals, 0);
}

bool Given(double v) {
  return std::isfinite(v);
}

double Half(int decimals) {
  return 0.5 * std::pow(10.0, -decimals);
}

// Whether a mean printed to `d` decimals can be that of n people's scores that are whole
// multiples of 1/k (GRIM: Brown and Heathers 2017): some whole total T has T / (n k) round to it.
// Said only where it can fail, n k below 10^d; rounding either way at the half.
bool Grim(double mean, int d, double n, double k) {
  const double units = n * k;
  if (d <= 0 || units >= std::pow(10.0, d)) return true;
  const double lo = std::ceil((mean - Half(d)) * units - 1e-9);
  const double hi = std::floor((mean + Half(d)) * units + 1e-9);
  return lo <= hi;
}

// Whether an SD printed to `dsd` decimals can be that of those scores with that mean (GRIMMER:
// Anaya 2016): with scores s = k x whole, their sum T and sum of squares Q are whole, Q has T's
// parity (s² and s are both odd or both even), and SD² = (Q − T²/n) / (n − 1) in s's units / k².
bool Grimmer(double mean, int dm, double sd, int dsd, double n, double k) {
  const double units = n * k;
  const double t_lo = std::ceil((mean - Half(dm)) * units - 1e-9);
  const double t_hi = std::floor((mean + Half(dm)) * units + 1e-9);
  if (t_hi - t_lo > 1000) return true;  // the mean leaves too much open to say anything
  const double s_lo = std::max(0.0, sd - Half(dsd)) * k, s_hi = (sd + Half(dsd)) * k;
  for (double t = t_lo; t <= t_hi; ++t) {
    const double base = t * t / n;
    const double q_lo = (n - 1) * s_lo * s_lo + base, q_hi = (n - 1) * s_hi * s_hi + base;
    const double slack = 1e-9 * std::max(1.0, q_hi);
    double q = std::ceil(q_lo - slack);
    if (std::fmod(std::abs(q - t), 2.0) != 0) q += 1;
    if (q <= q_hi + slack) return true;
  }
  return false;
}

// The largest SD that n scores within [a, b] with a mean in [lo, hi] can have:
// √(n / (n − 1) (m − a)(b − m)) at the m of the interval nearest the scale's middle.
double LargestSd(double lo, double hi, double a, double b, double n) {
  const double m = std::clamp((a + b) / 2, lo, hi);
  return std::sqrt(n / (n - 1) * std::max(0.0, (m - a) * (b - m)));
}

// Rows' words, joined as the check column joins them.
struct Words {
  std::vector<std::string>& text;
  void Add(std::size_t row, const std::string& words) {
    text[row] += (text[row].empty() ? "" : "; ") + words;
  }
};

const char* SdName(int arm) {
  return arm == 1 ? "sd1i" : "sd2i";
}
const char* MeanName(int arm) {
  return arm == 1 ? "m1i" : "m2i";
}

// GRIM, GRIMMER and the scale's ends, for the rows that say their scores are whole numbers.
void WholeScores(const std::vector<Facts>& rows, Words& said, AcrossCounts& counts,
                 std::vector<bool>& flagged) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Facts& f = rows[i];
    if (!Given(f.items) || !(f.items >= 1) || f.items != std::floor(f.items)) continue;
    bool grim = false, grimmer = false, scale = false;
    for (int arm = 1; arm <= 2; ++arm) {
      const double m = arm == 1 ? f.m1 : f.m2, sd = arm == 1 ? f.sd1 : f.sd2;
      const double n = arm == 1 ? f.n1 : f.n2;
      const int dm = arm == 1 ? f.dm1 : f.dm2, dsd = arm == 1 ? f.dsd1 : f.dsd2;
      if (!Given(m) || !Given(n) || !(n >= 2) || n != std::floor(n)) continue;
      // Words made only for an arm that has something said of it.
      const auto n_text = [&] { return std::string(arm == 1 ? "n1i" : "n2i") + " = " + Whole(n); };
      const auto items = [&] {
        return f.items == 1 ? std::string("whole-number scores")
                            : "scores averaging " + Whole(f.items) + " whole-number items";
      };
      if (Given(f.scale_min) && Given(f.scale_max) && f.scale_min < f.scale_max) {
        if (m + Half(dm) < f.scale_min || m - Half(dm) > f.scale_max) {
          said.Add(i, std::string(MeanName(arm)) + " = " + Fig(m, dm, 0) + " lies outside the scale, " +
                          Two(f.scale_min) + " to " + Two(f.scale_max));
          scale = true;
          continue;
        }
        if (Given(sd)) {
          const double most = LargestSd(m - Half(dm), m + Half(dm), f.scale_min, f.scale_max, n);
          if (sd - Half(dsd) > most) {
            said.Add(i, std::string(SdName(arm)) + " = " + Fig(sd, dsd, 0) + " is larger than " +
                            n_text() + " scores from " + Two(f.scale_min) + " to " +
                            Two(f.scale_max) + " with a mean of " + Fig(m, dm, 0) +
                            " allow (at most " + Fig(most, dsd) + ")");
            scale = true;
            continue;
          }
        }
      }
      if (dm > 3) continue;  // a mean printed to more places was worked out, not printed
      if (!Grim(m, dm, n, f.items)) {
        said.Add(i, std::string(MeanName(arm)) + " = " + Fig(m, dm, 0) + " cannot be the mean of " +
                        n_text() + " " + items() + " (GRIM: no whole total / " +
                        Whole(n * f.items) + " rounds to it)");
        grim = true;
      } else if (Given(sd) && dsd <= 3 && !Grimmer(m, dm, sd, dsd, n, f.items)) {
        said.Add(i, std::string(SdName(arm)) + " = " + Fig(sd, dsd, 0) + " cannot be the SD of " +
                        n_text() + " " + items() + " with a mean of " + Fig(m, dm, 0) +
                        " (GRIMMER: no whole sum of squares fits)");
        grimmer = true;
      }
    }
    counts.grim += grim;
    counts.grimmer += grimmer;
    counts.scale += scale;
    if (grim || grimmer || scale) flagged[i] = true;
  }
}

// Two rows read from the same values, or with the same yi and vi: one study entered twice.
// Found by sorting keys, so that equal ones lie side by side (a million rows in a blink, where a
// hash table's lookups would miss the cache on every row).
void Twice(const std::vector<Facts>& rows, Words& said, AcrossCounts& counts,
           std::vector<bool>& flagged) {
  struct Keyed {
    std::uint64_t key;
    std::size_t row;
    bool operator<(const Keyed& o) const { return key != o.key ? key < o.key : row < o.row; }
  };
  std::vector<Keyed> by_values, by_result;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Facts& f = rows[i];
    if (f.key) by_values.push_back({f.key, i});
    if (Given(f.yi) && Given(f.vi)) {
      Key key;
      key.Mix(f.yi);
      key.Mix(f.vi);
      by_result.push_back({key.value, i});
    }
  }
  std::sort(by_values.begin(), by_values.end());
  std::sort(by_result.begin(), by_result.end());
  // Per row, the rows it repeats or is repeated by, and whether by its values.
  std::vector<std::pair<std::size_t, std::vector<std::size_t>>> same;  // (row, others)
  std::vector<char> by_key(rows.size());
  const auto runs = [&](const std::vector<Keyed>& sorted, bool values) {
    for (std::size_t a = 0; a < sorted.size();) {
      std::size_t b = a + 1;
      while (b < sorted.size() && sorted[b].key == sorted[a].key) ++b;
      if (b - a > 1) {
        for (std::size_t x = a; x < b; ++x) {
          const std::size_t row = sorted[x].row;
          // A pair found by its values is not said again by its result.
          if (!values && by_key[row]) continue;
          if (!values && rows[row].yi != rows[sorted[a].row].yi) continue;
          // Up to five of the others named (a run of thousands is one repeated row).
          std::vector<std::size_t> others;
          for (std::size_t y = a; y < b && others.size() < 6; ++y) {
            if (y != x) others.push_back(sorted[y].row);
          }
          same.emplace_back(row, std::move(others));
          if (values) by_key[row] = 1;
        }
      }
      a = b;
    }
  };
  runs(by_values, true);
  runs(by_result, false);
  std::sort(same.begin(), same.end());
  for (const auto& [i, others] : same) {
    std::string list;
    for (std::size_t j = 0; j < std::min<std::size_t>(others.size(), 5); ++j) {
      list += (list.empty() ? "" : ", ") + std::to_string(others[j] + 1);
    }
    if (others.size() > 5) list += " and more";
    said.Add(i, std::string(by_key[i] ? "the same values as row " : "the same yi and vi as row ") +
                    list + ": one study entered twice?");
    ++counts.twice;
    flagged[i] = true;
  }
}

// The arms of a group's rows: each arm's value with the row it belongs to, and once settled,
// their median and the few least and greatest, without sorting them all (a million rows).
struct Arms {
  using Value = std::pair<double, std::size_t>;
  std::vector<Value> values;
  // A row has two arms, so the least value of the other rows is among the three least.
  std::vector<Value> least, greatest;
  Value middle{NAN, 0}, below{NAN, 0};  // the values at n/2 and n/2 - 1 in order

  void Settle() {
    const std::size_t n = values.size(), k = std::min<std::size_t>(3, n);
    least.resize(k);
    greatest.resize(k);
    std::partial_sort_copy(values.begin(), values.end(), least.begin(), least.end());
    std::partial_sort_copy(values.begin(), values.end(), greatest.begin(), greatest.end(),
                           std::greater<>());
    if (!n) return;
    const auto mid = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(values.begin(), mid, values.end());
    middle = *mid;
    if (n > 1) below = *std::max_element(values.begin(), mid);
  }
  // The smallest and largest values of rows other than `row`.
  std::pair<double, double> Others(std::size_t row) const {
    double lo = NAN, hi = NAN;
    for (const auto& [v, r] : least) {
      if (r != row) {
        lo = v;
        break;
      }
    }
    for (const auto& [v, r] : greatest) {
      if (r != row) {
        hi = v;
        break;
      }
    }
    return {lo, hi};
  }
  double Median() const {
    return values.size() % 2 ? middle.first : (below.first + middle.first) / 2;
  }
};

// An SE typed as the SD: a row's SDs far below the other studies' (as shares of their means
// where every mean of the outcome is above 0: a scale of ratios), while SD × √n fits them; or
// one group's SD far below the other's while SD × √n fits it.
void SeAsSd(const std::vector<Facts>& rows, const std::vector<std::size_t>& group, Words& said,
            AcrossCounts& counts, std::vector<bool>& flagged) {
  std::vector<std::size_t> with;
  bool ratio = true;
  for (std::size_t i : group) {
    const Facts& f = rows[i];
    if (!(f.sd1 > 0 && f.sd2 > 0 && f.n1 >= 2 && f.n2 >= 2)) continue;
    with.push_back(i);
    ratio = ratio && f.m1 > 0 && f.m2 > 0;
  }
  const auto value = [&](const Facts& f, int arm) {
    const double sd = arm == 1 ? f.sd1 : f.sd2;
    return ratio ? sd / (arm == 1 ? f.m1 : f.m2) : sd;
  };
  Arms arms;
  for (std::size_t i : with) {
    for (int arm = 1; arm <= 2; ++arm) arms.values.emplace_back(value(rows[i], arm), i);
  }
  arms.Settle();
  const bool across = with.size() >= 5;
  const double median = across ? arms.Median() : NAN;
  for (std::size_t i : with) {
    const Facts& f = rows[i];
    // An SE is told from an SD only where √n is 3 or more.
    if (!(f.n1 >= 9 && f.n2 >= 9)) continue;
    const double v1 = value(f, 1), v2 = value(f, 2);
    const double w1 = v1 * std::sqrt(f.n1), w2 = v2 * std::sqrt(f.n2);
    if (across) {
      const auto [lo, hi] = arms.Others(i);
      // Far below: under half the least of the others' and a quarter of the middle one; and
      // SD × √n among the others'.
      const bool far_below = std::max(v1, v2) < lo / 2 && std::max(v1, v2) < median / 4;
      const bool fits = w1 >= lo / 2 && w1 <= hi * 2 && w2 >= lo / 2 && w2 <= hi * 2;
      if (far_below && fits) {
        std::string words = "SDs look like standard errors: " + Two(f.sd1) + " and " + Two(f.sd2);
        if (ratio) {
          words += " (" + Two(v1) + " and " + Two(v2) + " of their means, where the other " +
                   "studies' are " + Two(lo) + " to " + Two(hi) + ")";
        } else {
          words += ", where the other studies' SDs are " + Two(lo) + " to " + Two(hi);
        }
        words += "; SD \u00d7 \u221an would be " + Two(f.sd1 * std::sqrt(f.n1)) + " and " +
                 Two(f.sd2 * std::sqrt(f.n2));
        said.Add(i, words);
        ++counts.se_as_sd;
        flagged[i] = true;
        continue;
      }
    }
    // One group's SD against the other's.
    const int small = f.sd1 < f.sd2 ? 1 : 2;
    const double s = small == 1 ? f.sd1 : f.sd2, big = small == 1 ? f.sd2 : f.sd1;
    const double n = small == 1 ? f.n1 : f.n2;
    const double grown = s * std::sqrt(n);
    if (s < big / 3 && grown > big / 1.3 && grown < big * 1.3) {
      said.Add(i, std::string(SdName(small)) + " looks like a standard error: " + Two(s) +
                      " beside " + SdName(3 - small) + " = " + Two(big) + "; " + Two(s) +
                      " \u00d7 \u221a" + Whole(n) + " = " + Two(grown));
      ++counts.se_as_sd;
      flagged[i] = true;
    }
  }
}

// A mean a power of ten away from the other studies' means of the outcome, where those agree
// within a factor of eight: a decimal slip, or another unit.
void Slips(const std::vector<Facts>& rows, const std::vector<std::size_t>& group, Words& said,
           AcrossCounts& counts, std::vector<bool>& flagged) {
  Arms arms;
  for (std::size_t i : group) {
    const Facts& f = rows[i];
    if (!Given(f.m1) || !Given(f.m2)) continue;
    if (!(f.m1 > 0 && f.m2 > 0)) return;  // not a scale of ratios: a power of ten means nothing
    arms.values.emplace_back(std::log10(f.m1), i);
    arms.values.emplace_back(std::log10(f.m2), i);
  }
  if (arms.values.size() < 10) return;
  arms.Settle();
  // The two groups' means of a study, one against the other: in the others, how far apart.
  Arms apart;
  for (std::size_t i : group) {
    const Facts& f = rows[i];
    if (f.m1 > 0 && f.m2 > 0) apart.values.emplace_back(std::abs(std::log10(f.m1 / f.m2)), i);
  }
  apart.Settle();
  for (std::size_t i : group) {
    const Facts& f = rows[i];
    if (!(f.m1 > 0 && f.m2 > 0)) continue;
    const auto [lo, hi] = arms.Others(i);
    // A mean a power of ten from its own study's other mean, where the other studies' two
    // means lie close together (the middle of them within a factor of 1.4): the one of the two
    // farther from the other studies' means is said.
    const double gap = std::log10(f.m1 / f.m2), power = std::round(gap);
    const double typical = apart.middle.second == i && apart.values.size() > 1
                               ? apart.below.first
                               : apart.middle.first;
    if (power != 0 && std::abs(gap - power) <= 0.25 && std::abs(gap) >= 0.75 &&
        typical < std::log10(1.4)) {
      const double middle = (lo + hi) / 2;
      const int arm = std::abs(std::log10(f.m1) - middle) > std::abs(std::log10(f.m2) - middle) ? 1 : 2;
      const double m = arm == 1 ? f.m1 : f.m2, other = arm == 1 ? f.m2 : f.m1;
      const double times = std::pow(10.0, std::abs(power));
      said.Add(i, std::string(MeanName(arm)) + " = " + Fig(m, arm == 1 ? f.dm1 : f.dm2, 0) +
                      " is about " + (m > other ? Whole(times) + " times " : "1/" + Whole(times) + " of ") +
                      MeanName(3 - arm) + " = " + Fig(other, arm == 1 ? f.dm2 : f.dm1, 0) +
                      ", where the other studies' two means are close: a decimal slip, or another "
                      "unit?");
      ++counts.slip;
      flagged[i] = true;
      continue;
    }
    if (hi - lo > std::log10(8.0)) continue;
    const double middle = (lo + hi) / 2;
    std::string words;
    for (int arm = 1; arm <= 2; ++arm) {
      const double m = arm == 1 ? f.m1 : f.m2;
      const double away = std::log10(m) - middle;
      const double power = std::round(away);
      if (power == 0 || std::abs(away - power) > 0.25 || std::abs(away) < 0.75) continue;
      const char* how = power == 1 ? "about 10 times" : power == 2 ? "about 100 times"
                        : power == -1 ? "about a tenth of" : power == -2 ? "about a hundredth of"
                                                             : "powers of ten away from";
      words += (words.empty() ? "" : "; ") + std::string(MeanName(arm)) + " = " +
               Fig(m, arm == 1 ? f.dm1 : f.dm2, 0) + " is " + how + " the other studies' means (" +
               Two(std::pow(10.0, lo)) + " to " + Two(std::pow(10.0, hi)) +
               "): a decimal slip, or another unit?";
    }
    if (words.empty()) continue;
    said.Add(i, words);
    ++counts.slip;
    flagged[i] = true;
  }
}

// A study far from the rest: its externally studentized residual beyond 3.
void Far(const std::vector<Facts>& rows, const std::vector<std::size_t>& group, Words& said,
         AcrossCounts& counts, std::vector<bool>& flagged) {
  std::vector<std::size_t> with;
  std::vector<Pair> all;
  for (std::size_t i : group) {
    if (Given(rows[i].yi) && rows[i].vi > 0 && Given(rows[i].vi)) {
      with.push_back(i);
      all.push_back({rows[i].yi, rows[i].vi});
    }
  }
  if (all.size() < 5) return;
  const std::vector<double> z = Rstudent(all);
  for (std::size_t at = 0; at < all.size(); ++at) {
    if (!(std::abs(z[at]) > 3)) continue;
    const std::size_t i = with[at];
    said.Add(i, "yi = " + Fig(all[at].y, 2) + " lies far from the other studies (studentized " +
                    "residual " + Fig(z[at], 1, 1) + " under the random-effects model): look " +
                    "for a decimal slip, another unit, an SE taken for an SD, or a sign");
    ++counts.far;
    flagged[i] = true;
  }
}

}  // namespace

bool GrimHolds(double mean, int decimals, double n, double k) {
  return Grim(mean, decimals, n, k);
}

bool GrimmerHolds(double mean, int decimals, double sd, int sd_decimals, double n, double k) {
  return Grimmer(mean, decimals, sd, sd_decimals, n, k);
}

// Viechtbauer and Cheung (2010): yi against the estimate of the other studies, over
// √(vi + tau² of the others + the variance of that estimate). Above `refit_up_to` studies, tau²
// of the others is one Fisher scoring step of REML from tau² of them all, with the sums it needs
// taken over all the studies less the one left out: O(k) in place of O(k²).
std::vector<double> Rstudent(const std::vector<Pair>& all, std::size_t refit_up_to) {
  const std::size_t k = all.size();
  std::vector<double> z(k, NAN);
  if (k < 3) return z;
  const bool refit = k <= refit_up_to;
  const double tau2_all = refit ? NAN : Tau2Reml(all);
  // Sums over all the studies at tau² of them all: w, w², w³, wy, w²y, w²y².
  double s1 = 0, s2 = 0, s3 = 0, sy = 0, s2y = 0, s2yy = 0;
  if (!refit) {
    if (!std::isfinite(tau2_all)) return z;
    for (const Pair& p : all) {
      const double w = 1 / (p.v + tau2_all);
      s1 += w;
      s2 += w * w;
      s3 += w * w * w;
      sy += w * p.y;
      s2y += w * w * p.y;
      s2yy += w * w * p.y * p.y;
    }
  }
  std::vector<Pair> others;
  others.reserve(k);
  for (std::size_t at = 0; at < k; ++at) {
    double tau2 = tau2_all;
    if (refit) {
      others.clear();
      for (std::size_t j = 0; j < k; ++j) {
        if (j != at) others.push_back(all[j]);
      }
      tau2 = Tau2Reml(others);
      if (!std::isfinite(tau2)) continue;
    } else {
      const double w = 1 / (all[at].v + tau2_all), y = all[at].y;
      const double w1 = s1 - w, w2 = s2 - w * w, w3 = s3 - w * w * w;
      const double mu = (sy - w * y) / w1;
      const double ypy = (s2yy - w * w * y * y) - 2 * mu * (s2y - w * w * y) + mu * mu * w2;
      const double tr_p = w1 - w2 / w1;
      const double tr_pp = w2 - 2 * w3 / w1 + w2 * w2 / (w1 * w1);
      const double step = (ypy - tr_p) / tr_pp;
      tau2 = std::max(0.0, tau2_all + (std::isfinite(step) ? step : 0));
    }
    double sw = 0, swy = 0;
    if (refit) {
      for (const Pair& p : others) {
        sw += 1 / (p.v + tau2);
        swy += p.y / (p.v + tau2);
      }
    } else {
      // The estimate of the others at their own tau²: their sums at it, one pass would be
      // O(k); at tau² of them all less the study's own term is what a large table affords.
      const double w = 1 / (all[at].v + tau2_all);
      sw = s1 - w;
      swy = sy - w * all[at].y;
    }
    const double mu = swy / sw;
    z[at] = (all[at].y - mu) / std::sqrt(all[at].v + tau2 + 1 / sw);
  }
  return z;
}

Facts FactsOf(const Study& s, const std::array<int, kFieldCount>& decimals, const Result& r) {
  Facts f;
  const auto get = [&](Field field) {
    const auto& v = s[static_cast<std::size_t>(field)];
    return v ? *v : NAN;
  };
  const auto places = [&](Field field) {
    return static_cast<std::int8_t>(std::clamp(decimals[static_cast<std::size_t>(field)], -9, 9));
  };
  f.m1 = get(Field::m1i);
  f.m2 = get(Field::m2i);
  f.sd1 = get(Field::sd1i);
  f.sd2 = get(Field::sd2i);
  f.n1 = get(Field::n1i);
  f.n2 = get(Field::n2i);
  f.ni = get(Field::ni);
  f.dm1 = places(Field::m1i);
  f.dm2 = places(Field::m2i);
  f.dsd1 = places(Field::sd1i);
  f.dsd2 = places(Field::sd2i);
  if (r.error.empty()) {
    const auto& yi = r.values[static_cast<std::size_t>(Output::yi)];
    const auto& vi = r.values[static_cast<std::size_t>(Output::vi)];
    if (yi && vi) {
      f.yi = *yi;
      f.vi = *vi;
    }
  }
  // The route and the values it read (its columns as the route column names them).
  if (!r.route.empty()) {
    Key key;
    for (char c : r.route) key.Mix(std::uint64_t{static_cast<unsigned char>(c)});
    std::string_view rest = r.route;
    bool any = false;  // a row filled from its reported text alone has none of its own
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find(' '), rest.size());
      std::string_view name = rest.substr(0, end);
      if (name.starts_with('[')) name.remove_prefix(1);
      if (name.ends_with(']')) name.remove_suffix(1);
      for (std::size_t i = 0; i < kFieldCount; ++i) {
        if (s[i] && name == kFieldNames[i]) {  // filled first: few are
          key.Mix(*s[i]);
          any = true;
        }
      }
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    if (any) f.key = key.value ? key.value : 1;
  }
  return f;
}

std::string AcrossCounts::Text() const {
  std::string text;
  const auto add = [&](std::size_t n, const char* one, const char* many) {
    if (!n) return;
    text += (text.empty() ? "" : ", ") + std::to_string(n) + " " + (n == 1 ? one : many);
  };
  add(se_as_sd, "row with SDs like SEs", "rows with SDs like SEs");
  add(twice, "row entered twice", "rows entered twice");
  add(far, "row far from the rest", "rows far from the rest");
  add(slip, "row with a mean a power of ten away", "rows with a mean a power of ten away");
  add(grim, "row with a mean no whole-number scores give (GRIM)",
      "rows with a mean no whole-number scores give (GRIM)");
  add(grimmer, "row with an SD no whole-number scores give (GRIMMER)",
      "rows with an SD no whole-number scores give (GRIMMER)");
  add(scale, "row beyond its scale", "rows beyond their scale");
  add(sizes, "row whose group sizes do not add up to ni", "rows whose group sizes do not add up to ni");
  return text;
}

std::vector<std::string> CheckAcross(const std::vector<Facts>& rows, AcrossCounts& counts) {
  counts = AcrossCounts{};
  std::vector<std::string> text(rows.size());
  std::vector<bool> flagged(rows.size());
  Words said{text};
  // Group sizes against the total.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Facts& f = rows[i];
    if (Given(f.n1) && Given(f.n2) && Given(f.ni) && f.n1 + f.n2 != f.ni) {
      said.Add(i, "ni = " + Whole(f.ni) + ", but n1i + n2i = " + Whole(f.n1 + f.n2) + " (" +
                      Whole(f.n1) + " + " + Whole(f.n2) + ")");
      ++counts.sizes;
      flagged[i] = true;
    }
  }
  WholeScores(rows, said, counts, flagged);
  Twice(rows, said, counts, flagged);
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < rows.size(); ++i) groups[rows[i].outcome].push_back(i);
  for (const auto& [outcome, group] : groups) {
    SeAsSd(rows, group, said, counts, flagged);
    Slips(rows, group, said, counts, flagged);
    Far(rows, group, said, counts, flagged);
  }
  counts.flagged = static_cast<std::size_t>(std::count(flagged.begin(), flagged.end(), true));
  return text;
}

std::string ExplainAcross() {
  return "Checks across the studies of a table (the check column; none fails a row):\n"
         "  SDs like standard errors: a row's SDs far below the other studies' (as shares of their\n"
         "    means where every mean is above 0), while SD x sqrt(n) fits them, or one group's SD\n"
         "    far below the other's; the extraction error audits of meta-analyses find most often\n"
         "    (Gotzsche, Hrobjartsson, Maric and Tendal 2007, JAMA 298:430-437; Cochrane Handbook\n"
         "    6.5.2.2: SD = SE sqrt(n)).\n"
         "  A study entered twice: the same route values, or the same yi and vi (Tramer, Reynolds,\n"
         "    Moore and McQuay 1997, BMJ 315:635-640, on duplicate data in meta-analyses).\n"
         "  Far from the rest: an externally studentized residual beyond 3 under the REML model,\n"
         "    each study against a model fitted without it (Viechtbauer and Cheung 2010, Research\n"
         "    Synthesis Methods 1:112-125; metafor's rstudent); above 2,000 studies tau^2 without\n"
         "    each is one REML scoring step from that of them all.\n"
         "  A mean a power of ten from its study's other mean, where the other studies' two means\n"
         "    lie close, or from the other studies' means, where those agree within a factor of\n"
         "    eight (means above 0): a decimal slip or another unit.\n"
         "  With a column items (and scale.min, scale.max): GRIM, a mean that no n whole-number\n"
         "    scores give at its printed decimals (Brown and Heathers 2017, Social Psychological and\n"
         "    Personality Science 8:363-369); GRIMMER, an SD that none give with that mean, by the\n"
         "    whole sum of squares and its parity (Anaya 2016, PeerJ Preprints 4:e2400); a mean\n"
         "    outside the scale, an SD larger than scores on the scale allow.\n"
         "  ni against n1i + n2i where a row gives all three.\n";
}

}  // namespace quorvane::meta
