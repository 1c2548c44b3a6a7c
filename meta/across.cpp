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

std::uint64_t GroupOf(const Facts& f) {
  return (std::uint64_t{f.outcome} << 32) | f.route;
}

// For each (outcome, route) group of `wanted`: how many of its pairs of rows would agree on all
// their values by chance alone. Over the group's rows, each repeat counted once (`again` marks
// the later copies), the chance that two share a column's value is Σ c (c − 1) / (m (m − 1))
// over its values' counts c, at least 1 / m² (no tie among a few rows does not make one
// impossible); the product over the route's columns (taken as independent) the chance they share
// them all; times the m (m − 1) / 2 pairs.
std::unordered_map<std::uint64_t, double> ChancePairs(const std::vector<Facts>& rows,
                                                      const std::vector<std::uint64_t>& wanted,
                                                      const std::vector<char>& again) {
  std::unordered_map<std::uint64_t, double> size;
  for (std::uint64_t g : wanted) size.emplace(g, 0);
  struct Count {
    std::uint64_t group;
    std::uint8_t place;
    double n;
  };
  std::unordered_map<std::uint64_t, Count> counts;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Facts& f = rows[i];
    const auto found = size.find(GroupOf(f));
    if (!f.route || found == size.end() || again[i]) continue;
    found->second += 1;
    for (std::uint8_t at = 0; at < f.value_count; ++at) {
      Key key;
      key.Mix(found->first);
      key.Mix(std::uint64_t{at});
      key.Mix(std::uint64_t{f.values[at]});
      counts.try_emplace(key.value, Count{found->first, at, 0}).first->second.n += 1;
    }
  }
  // Σ c (c − 1) per place, and which places the group's rows have.
  std::unordered_map<std::uint64_t, std::array<double, 8>> ties, seen;
  for (const auto& [key, c] : counts) {
    ties[c.group][c.place] += c.n * (c.n - 1);
    seen[c.group][c.place] = 1;
  }
  std::unordered_map<std::uint64_t, double> expected;
  for (const auto& [g, m] : size) {
    double chance = 1;
    for (std::size_t at = 0; at < 8; ++at) {
      if (seen[g][at]) chance *= std::max(m > 1 ? ties[g][at] / (m * (m - 1)) : 1.0, 1 / (m * m));
    }
    expected[g] = m * (m - 1) / 2 * chance;
  }
  return expected;
}

// How likely a coincidence is, in words: "about 1 in 4000" (no thousands' mark: a CSV field).
std::string OneIn(double chance) {
  if (!(chance > 1e-6)) return "under 1 in a million";
  const double n = 1 / chance;
  const double unit = std::pow(10.0, std::max(0.0, std::floor(std::log10(n)) - 1));
  return "about 1 in " + Whole(std::round(n / unit) * unit);
}

// Two rows of one outcome read from the same values, where chance at the printed precision does
// not explain it (fewer than 1 in 100 tables like it would hold such a pair): one study entered
// twice. A row filled from its reported text alone has no values of its own: the same yi and vi
// as another row's then say it. Found by sorting keys, so that equal ones lie side by side (a
// million rows in a blink, where a hash table's lookups would miss the cache on every row).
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
    if (f.key && !f.no_events) {
      Key key;
      key.Mix(f.key);
      key.Mix(std::uint64_t{f.outcome});
      by_values.push_back({key.value, i});
    }
    if (Given(f.yi) && Given(f.vi)) {
      Key key;
      key.Mix(f.yi);
      key.Mix(f.vi);
      key.Mix(std::uint64_t{f.outcome});
      by_result.push_back({key.value, i});
    }
  }
  std::sort(by_values.begin(), by_values.end());
  std::sort(by_result.begin(), by_result.end());
  // The runs of equal keys: [begin, end) in the sorted list.
  const auto runs_of = [](const std::vector<Keyed>& sorted) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t a = 0; a < sorted.size();) {
      std::size_t b = a + 1;
      while (b < sorted.size() && sorted[b].key == sorted[a].key) ++b;
      if (b - a > 1) runs.emplace_back(a, b);
      a = b;
    }
    return runs;
  };
  const auto value_runs = runs_of(by_values), result_runs = runs_of(by_result);
  std::vector<std::uint64_t> wanted;
  std::vector<char> again(value_runs.empty() ? 0 : rows.size());
  for (const auto& [a, b] : value_runs) {
    wanted.push_back(GroupOf(rows[by_values[a].row]));
    for (std::size_t x = a + 1; x < b; ++x) again[by_values[x].row] = 1;
  }
  const auto expected = value_runs.empty() ? std::unordered_map<std::uint64_t, double>{}
                                           : ChancePairs(rows, wanted, again);
  // Per row, the rows it repeats or is repeated by, and how likely by chance (NaN: by its result).
  struct Same {
    std::size_t row;
    std::vector<std::size_t> others;
    double chance;
    bool operator<(const Same& o) const { return row < o.row; }
  };
  std::vector<Same> same;
  std::vector<char> by_key(rows.size());
  const auto add = [&](const std::vector<Keyed>& sorted, std::size_t a, std::size_t b, double chance) {
    for (std::size_t x = a; x < b; ++x) {
      const std::size_t row = sorted[x].row;
      // Up to five of the others named (a run of thousands is one repeated row).
      std::vector<std::size_t> others;
      for (std::size_t y = a; y < b && others.size() < 6; ++y) {
        if (y != x) others.push_back(sorted[y].row);
      }
      same.push_back({row, std::move(others), chance});
      by_key[row] = 1;
    }
  };
  for (const auto& [a, b] : value_runs) {
    const double chance = expected.at(GroupOf(rows[by_values[a].row]));
    if (chance < 0.01) add(by_values, a, b, chance);
  }
  for (const auto& [a, b] : result_runs) {
    // Said by its result only where a row of it has no values of its own, and none is said yet.
    bool reported = false, said_already = false;
    for (std::size_t x = a; x < b; ++x) {
      reported = reported || !rows[by_result[x].row].key;
      said_already = said_already || by_key[by_result[x].row];
    }
    if (reported && !said_already && rows[by_result[a].row].yi == rows[by_result[b - 1].row].yi) {
      add(by_result, a, b, NAN);
    }
  }
  std::sort(same.begin(), same.end());
  for (const Same& s : same) {
    std::string list;
    for (std::size_t j = 0; j < std::min<std::size_t>(s.others.size(), 5); ++j) {
      list += (list.empty() ? "" : ", ") + std::to_string(s.others[j] + 1);
    }
    if (s.others.size() > 5) list += " and more";
    said.Add(s.row, std::isnan(s.chance)
                        ? "the same yi and vi as row " + list + ": one study entered twice?"
                        : "the same values as row " + list + ": one study entered twice? (two " +
                              "studies of this table agree so by chance " + OneIn(s.chance) + ")");
    ++counts.twice;
    flagged[s.row] = true;
  }
}

// The arms of a group's rows: each arm's value with the row it belongs to, and once settled,
// their median and the few least and greatest, without sorting them all (a million rows).
struct Arms {
  using Value = std::pair<double, std::size_t>;
  std::vector<Value> values;
  // A row has two arms, so the least value of the other rows is among the three least.
  std::vector<Value> least, greatest;
  // The values at the 10th percentile's place q of the others and the two after it, from below
  // and from above: the other rows' q-th is among them (found in linear time, not by sorting).
  std::array<double, 3> low{NAN, NAN, NAN}, high{NAN, NAN, NAN};
  Value middle{NAN, 0}, below{NAN, 0};  // the values at n/2 and n/2 - 1 in order

  void Settle() {
    const std::size_t n = values.size(), k = std::min<std::size_t>(3, n);
    least.resize(k);
    greatest.resize(k);
    std::partial_sort_copy(values.begin(), values.end(), least.begin(), least.end());
    std::partial_sort_copy(values.begin(), values.end(), greatest.begin(), greatest.end(),
                           std::greater<>());
    if (!n) return;
    const std::size_t q = n > 2 ? (n - 3) / 10 : 0;
    const auto from = [&](std::size_t place, auto order, std::array<double, 3>& out) {
      const auto at = values.begin() + static_cast<std::ptrdiff_t>(place);
      std::nth_element(values.begin(), at, values.end(), order);
      const auto end = std::min(at + 3, values.end());
      std::partial_sort(at + 1, end, values.end(), order);
      for (auto it = at; it != end; ++it) out[static_cast<std::size_t>(it - at)] = it->first;
    };
    from(q, std::less<>(), low);
    from(q, std::greater<>(), high);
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
  // The 10th and 90th percentiles of the other rows' values, given the row's own two: one odd
  // study moves neither. Each own value at or beyond the place moves it on by one.
  std::pair<double, double> Percentiles(double a, double b) const {
    const auto kth = [](const std::array<double, 3>& next, double first, double second, auto beyond) {
      std::size_t at = 0;
      for (double v : {first, second}) {
        if (at < 2 && beyond(v, next[at])) ++at;
      }
      return next[at];
    };
    return {kth(low, std::min(a, b), std::max(a, b), [](double v, double x) { return v <= x; }),
            kth(high, std::max(a, b), std::min(a, b), [](double v, double x) { return v >= x; })};
  }
  double Median() const {
    return values.size() % 2 ? middle.first : (below.first + middle.first) / 2;
  }
};

// What an SD typed in place of another figure is, with the factor that undoes it: an SE
// (SD = SE √n) or a 95% CI's half-width (SD = half-width √n / 1.96).
struct Mistaken {
  const char* what;
  double factor;  // SD = s √n / factor
  // The undoing in words, after s: " × √40" or " × √40 / 1.96".
  std::string Undo(double n) const {
    return " \u00d7 \u221a" + Whole(n) + (factor == 1 ? "" : " / 1.96");
  }
};
const Mistaken kSe{"a standard error", 1};
const Mistaken kHalfWidth{"a 95% CI's half-width (1.96 SE)", 1.96};

// Of an SE or a half-width, the one whose undoing brings s √n / factor nearest `target` (within
// a factor of `within`), if either does.
const Mistaken* Nearest(double s, double n, double target, double within) {
  const Mistaken* best = nullptr;
  double closest = std::log(within);
  for (const Mistaken* m : {&kSe, &kHalfWidth}) {
    const double off = std::abs(std::log(s * std::sqrt(n) / m->factor / target));
    if (off < closest) closest = off, best = m;
  }
  return best;
}

// SDs that are other figures: an SE or a 95% CI's half-width (far below the other studies' SDs,
// or the other group's, while undone it fits them), a variance (far above, while its root fits),
// or an SD far too large for its mean. Against the other studies as shares of their means where
// every mean of the outcome is above 0 (a scale of ratios; SDs of counts grow with their means),
// against their 10th and 90th percentiles (one odd study hides no error), and within a row as
// shares of its own means where both are above 0.
void SpreadErrors(const std::vector<Facts>& rows, const std::vector<std::size_t>& group, Words& said,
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
    // Plain doubles: clang 14 (Emscripten's) captures no structured binding in a lambda.
    const std::pair<double, double> percentiles = arms.Percentiles(value(f, 1), value(f, 2));
    const double lo = percentiles.first, hi = percentiles.second;
    const auto others = [&] {
      return "the other studies' SDs are " + Two(lo) + " to " + Two(hi) +
             (ratio ? " of their means" : "") + " (10th to 90th percentile)";
    };
    const double v[3] = {0, value(f, 1), value(f, 2)};
    const double n[3] = {0, f.n1, f.n2}, sd[3] = {0, f.sd1, f.sd2};
    const bool told = f.n1 >= 9 && f.n2 >= 9;  // an SE is told from an SD where √n is 3 or more
    if (!told) ++counts.small_groups;
    if (across) {
      // Both groups far below: under half the 10th percentile and a quarter of the median,
      // while undone both fit the others.
      const auto fits = [&](int arm, const Mistaken& m) {
        const double w = v[arm] * std::sqrt(n[arm]) / m.factor;
        return w >= lo / 2 && w <= hi * 2;
      };
      const auto below = [&](int arm) { return v[arm] < lo / 2 && v[arm] < median / 4; };
      if (told && below(1) && below(2)) {
        const Mistaken& m = fits(1, kSe) && fits(2, kSe) ? kSe : kHalfWidth;
        if (fits(1, m) && fits(2, m)) {
          said.Add(i, "SDs look like " + std::string(m.factor == 1 ? "standard errors" : "95% CI half-widths") +
                          ": " + Two(f.sd1) + " and " + Two(f.sd2) +
                          (ratio ? " (" + Two(v[1]) + " and " + Two(v[2]) + " of their means)" : "") +
                          ", where " + others() + "; SD \u00d7 \u221an" +
                          (m.factor == 1 ? "" : " / 1.96") + " would be " +
                          Two(f.sd1 * std::sqrt(f.n1) / m.factor) + " and " +
                          Two(f.sd2 * std::sqrt(f.n2) / m.factor));
          ++counts.se_as_sd;
          flagged[i] = true;
          continue;
        }
      }
      // One group far below (the other not), while undone it fits the others.
      bool one = false;
      for (int arm = 1; arm <= 2 && !one; ++arm) {
        if (!told || !below(arm) || below(3 - arm)) continue;
        const Mistaken* m = fits(arm, kSe) ? &kSe : fits(arm, kHalfWidth) ? &kHalfWidth : nullptr;
        if (!m) continue;
        said.Add(i, std::string(SdName(arm)) + " looks like " + m->what + ": " + Two(sd[arm]) +
                        (ratio ? " (" + Two(v[arm]) + " of its mean)" : "") + ", where " + others() +
                        "; " + Two(sd[arm]) + m->Undo(n[arm]) + " = " +
                        Two(sd[arm] * std::sqrt(n[arm]) / m->factor));
        ++counts.se_as_sd;
        flagged[i] = one = true;
      }
      if (one) continue;
      // One group's SD far above the others while its root fits them: a variance.
      bool done = false;
      for (int arm = 1; arm <= 2 && !done; ++arm) {
        const double root = std::sqrt(sd[arm]), root_v = ratio ? root / (arm == 1 ? f.m1 : f.m2) : root;
        if (sd[arm] > 1.5 && v[arm] > 3 * hi && root_v >= lo / 1.5 && root_v <= hi * 1.5) {
          said.Add(i, std::string(SdName(arm)) + " = " + Fig(sd[arm], arm == 1 ? f.dsd1 : f.dsd2, 0) +
                          " looks like a variance: its root, " + Two(root) + ", fits where " +
                          others());
          ++counts.variance;
          flagged[i] = done = true;
        } else if (ratio && v[arm] > 10 * hi && v[arm] > 2) {
          said.Add(i, std::string(SdName(arm)) + " = " + Fig(sd[arm], arm == 1 ? f.dsd1 : f.dsd2, 0) +
                          " is " + Two(v[arm]) + " times its mean, where " + others() +
                          ": an SD far too large (a typing error?)");
          ++counts.too_large;
          flagged[i] = done = true;
        }
      }
      if (done) continue;
    }
    // One group's SD far below the other's, and as a share of its mean too where both means
    // are above 0 (SDs of counts grow with their means), while undone it fits the other's.
    const int small = f.sd1 < f.sd2 ? 1 : 2;
    const double s = sd[small], big = sd[3 - small];
    const bool shares = f.m1 > 0 && f.m2 > 0;
    const double share_s = shares ? s / (small == 1 ? f.m1 : f.m2) : 0;
    const double share_big = shares ? big / (small == 1 ? f.m2 : f.m1) : 1;
    // The larger SD the smaller's square: a variance (SDs above 1.5, so that squares grow),
    // where that explains the two better than an SE or a half-width would.
    const double root = std::sqrt(big), as_variance = std::abs(std::log(root / s));
    const bool variance = s > 1.5 && big > 3 * s && as_variance < std::log(1.1);
    const Mistaken* m = told && s < big / 3 && share_s < share_big / 2 ? Nearest(s, n[small], big, 1.3) : nullptr;
    if (m && variance &&
        as_variance < std::abs(std::log(s * std::sqrt(n[small]) / m->factor / big))) {
      m = nullptr;
    }
    if (m) {
      {
        said.Add(i, std::string(SdName(small)) + " looks like " + m->what + ": " + Two(s) + " beside " +
                        SdName(3 - small) + " = " + Two(big) + "; " + Two(s) + m->Undo(n[small]) + " = " +
                        Two(s * std::sqrt(n[small]) / m->factor));
        ++counts.se_as_sd;
        flagged[i] = true;
        continue;
      }
    }
    if (variance) {
      said.Add(i, std::string(SdName(3 - small)) + " looks like a variance: " + Two(big) + " beside " +
                      SdName(small) + " = " + Two(s) + "; its root is " + Two(root));
      ++counts.variance;
      flagged[i] = true;
    }
  }
}

// A mean a power of ten away from its study's other mean, where the other studies' two means lie
// close, or from the other studies' means, where those agree within a factor of eight: a decimal
// slip, or another unit. By the means' sizes, so that change scores below 0 are checked too (a
// zero mean has no power of ten, and is passed over). A power of ten is 10 within a factor of
// 1.26 of the study's other mean (7.9 to 12.6 times), 1.41 of the other studies' (7.1 to 14.1):
// real effects of 6 or 16 times are no slips.
void Slips(const std::vector<Facts>& rows, const std::vector<std::size_t>& group, Words& said,
           AcrossCounts& counts, std::vector<bool>& flagged) {
  constexpr double kNear = 0.1, kNearOthers = 0.15;  // log10(1.26), log10(1.41)
  const auto usable = [](const Facts& f) {
    return Given(f.m1) && Given(f.m2) && f.m1 != 0 && f.m2 != 0;
  };
  Arms arms;
  for (std::size_t i : group) {
    const Facts& f = rows[i];
    if (!usable(f)) continue;
    arms.values.emplace_back(std::log10(std::abs(f.m1)), i);
    arms.values.emplace_back(std::log10(std::abs(f.m2)), i);
  }
  if (arms.values.size() < 10) return;
  arms.Settle();
  // The two groups' means of a study, one against the other: in the others, how far apart.
  Arms apart;
  for (std::size_t i : group) {
    const Facts& f = rows[i];
    if (usable(f)) apart.values.emplace_back(std::abs(std::log10(std::abs(f.m1 / f.m2))), i);
  }
  apart.Settle();
  for (std::size_t i : group) {
    const Facts& f = rows[i];
    if (!usable(f)) continue;
    const auto [lo, hi] = arms.Others(i);
    // A mean a power of ten from its own study's other mean (of the same sign), where the other
    // studies' two means lie close together (the middle of them within a factor of 1.4): the one
    // of the two farther from the other studies' means is said.
    const double gap = std::log10(std::abs(f.m1 / f.m2)), power = std::round(gap);
    const double typical = apart.middle.second == i && apart.values.size() > 1
                               ? apart.below.first
                               : apart.middle.first;
    if (power != 0 && f.m1 / f.m2 > 0 && std::abs(gap - power) <= kNear && typical < std::log10(1.4)) {
      const double middle = (lo + hi) / 2;
      const int arm = std::abs(std::log10(std::abs(f.m1)) - middle) >
                              std::abs(std::log10(std::abs(f.m2)) - middle) ? 1 : 2;
      const double m = arm == 1 ? f.m1 : f.m2, other = arm == 1 ? f.m2 : f.m1;
      const double times = std::pow(10.0, std::abs(power));
      said.Add(i, std::string(MeanName(arm)) + " = " + Fig(m, arm == 1 ? f.dm1 : f.dm2, 0) +
                      " is about " + (std::abs(m) > std::abs(other) ? Whole(times) + " times " : "1/" + Whole(times) + " of ") +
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
      const double away = std::log10(std::abs(m)) - middle;
      const double power = std::round(away);
      // Against the middle of the others' range, which spreads by itself: within a factor of 1.4.
      if (power == 0 || std::abs(away - power) > kNearOthers) continue;
      const char* how = power == 1 ? "about 10 times" : power == 2 ? "about 100 times"
                        : power == -1 ? "about a tenth of" : power == -2 ? "about a hundredth of"
                                                             : "powers of ten away from";
      words += (words.empty() ? "" : "; ") + std::string(MeanName(arm)) + " = " +
               Fig(m, arm == 1 ? f.dm1 : f.dm2, 0) + " is " + how + " the other studies' means (" +
               Two(std::pow(10.0, lo)) + " to " + Two(std::pow(10.0, hi)) +
               (arms.values.size() < 2 * group.size() || f.m1 < 0 ? " in size" : "") +
               "): a decimal slip, or another unit?";
    }
    if (words.empty()) continue;
    said.Add(i, words);
    ++counts.slip;
    flagged[i] = true;
  }
}

// A column filled down by dragging in a spreadsheet: five or more rows in a row whose values rise
// or fall by the same step (770.05, 771.05, 772.05, ...), which measured values hardly ever do.
void FilledDown(const std::vector<Facts>& rows, const std::vector<std::size_t>& group, Words& said,
                AcrossCounts& counts, std::vector<bool>& flagged) {
  constexpr std::size_t kLeast = 5;
  struct Column {
    const char* name;
    double Facts::*value;
    std::int8_t Facts::*decimals;
  };
  static constexpr Column kColumns[] = {{"m1i", &Facts::m1, &Facts::dm1},
                                        {"m2i", &Facts::m2, &Facts::dm2},
                                        {"sd1i", &Facts::sd1, &Facts::dsd1},
                                        {"sd2i", &Facts::sd2, &Facts::dsd2}};
  for (const Column& c : kColumns) {
    for (std::size_t a = 0; a + 1 < group.size();) {
      const auto value = [&](std::size_t at) { return rows[group[at]].*c.value; };
      const double step = value(a + 1) - value(a);
      std::size_t b = a + 1;
      const auto same_step = [&](std::size_t at) {
        const double d = value(at) - value(at - 1);
        return Given(d) && std::abs(d - step) <= 1e-9 * (std::abs(value(at)) + std::abs(step));
      };
      if (Given(step) && step != 0) {
        while (b + 1 < group.size() && same_step(b + 1)) ++b;
      }
      if (step != 0 && Given(step) && b - a + 1 >= kLeast) {
        const int d = rows[group[a]].*c.decimals;
        for (std::size_t at = a; at <= b; ++at) {
          said.Add(group[at], std::string(c.name) + " = " + Fig(value(at), d, 0) +
                                  " is one of a series down rows " + std::to_string(group[a] + 1) +
                                  " to " + std::to_string(group[b] + 1) + " (" + Fig(value(a), d, 0) +
                                  ", " + Fig(value(a + 1), d, 0) + ", ... a step of " +
                                  Fig(step, d, 0) + "): filled down by dragging?");
          ++counts.filled_down;
          flagged[group[at]] = true;
        }
      }
      a = b;
    }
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
  if (all.size() < 5) {
    counts.few_studies += all.size();
    return;
  }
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
  {
    const double a = get(Field::ai), c = get(Field::ci);
    const double b = Given(get(Field::bi)) ? get(Field::bi) : get(Field::n1i) - a;
    const double d = Given(get(Field::di)) ? get(Field::di) : get(Field::n2i) - c;
    f.no_events = (a == 0 && c == 0) || (b == 0 && d == 0);
  }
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
    f.route = static_cast<std::uint32_t>(key.value ^ (key.value >> 32)) | 1;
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
          if (f.value_count < f.values.size()) {
            Key one;
            one.Mix(*s[i]);
            f.values[f.value_count++] = static_cast<std::uint32_t>(one.value ^ (one.value >> 32));
          }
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
  add(variance, "row with a variance as its SD", "rows with a variance as their SD");
  add(too_large, "row with an SD far too large", "rows with an SD far too large");
  add(filled_down, "value filled down", "values filled down");
  return text;
}

std::string AcrossCounts::Unchecked() const {
  std::string text;
  if (few_studies) {
    text += std::to_string(few_studies) + (few_studies == 1 ? " study" : " studies") +
            " in outcomes of fewer than 5 (none can be told far from the rest)";
  }
  if (small_groups) {
    text += std::string(text.empty() ? "" : ", ") + std::to_string(small_groups) +
            (small_groups == 1 ? " row" : " rows") +
            " with a group under 9 (an SE typed as its SD cannot be told from an SD)";
  }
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
    SpreadErrors(rows, group, said, counts, flagged);
    Slips(rows, group, said, counts, flagged);
    FilledDown(rows, group, said, counts, flagged);
    Far(rows, group, said, counts, flagged);
  }
  counts.flagged = static_cast<std::size_t>(std::count(flagged.begin(), flagged.end(), true));
  return text;
}

std::string ExplainAcross() {
  return "Checks across the studies of a table (the check column; none fails a row):\n"
         "  SDs like standard errors or 95% CI half-widths: a row's SDs below half the other\n"
         "    studies' 10th percentile and a quarter of their median (as shares of their means\n"
         "    where every mean is above 0), while SD x sqrt(n) (or / 1.96) fits them, or one\n"
         "    group's SD (as a share of its mean where both are above 0) below a third of the\n"
         "    other's while undone it fits within 30%; the extraction error audits of\n"
         "    meta-analyses find these most often (Gotzsche, Hrobjartsson, Maric and Tendal 2007,\n"
         "    JAMA 298:430-437; Cochrane Handbook 6.5.2.2: SD = SE sqrt(n), half-width = 1.96 SE).\n"
         "    Only where both groups have 9 or more (sqrt(n) of 3): below, an SE is within the\n"
         "    spread of SDs, and standard error counts such rows.\n"
         "  SDs like variances: one above 3 times the others' 90th percentile whose root fits\n"
         "    them, or the square of the other group's SD (SDs above 1.5); an SD above 10 times the\n"
         "    others' 90th percentile of SD/mean (and twice its mean): far too large.\n"
         "  A study entered twice: the same route values within an outcome, where chance does not\n"
         "    explain it: the chance two rows share each value, sum of (count/m)^2 over the\n"
         "    outcome's rows, multiplied over the values and the m(m-1)/2 pairs, is below 1 in 100\n"
         "    (said with it); a row filled from its reported text alone, by the same yi and vi\n"
         "    (Tramer, Reynolds, Moore and McQuay 1997, BMJ 315:635-640, on duplicate data in\n"
         "    meta-analyses).\n"
         "  A series filled down: five or more rows in a row whose mean or SD rises or falls by\n"
         "    the same step.\n"
         "  Far from the rest (outcomes of 5 studies or more; standard error counts the others):\n"
         "    an externally studentized residual beyond 3 under the REML model,\n"
         "    each study against a model fitted without it (Viechtbauer and Cheung 2010, Research\n"
         "    Synthesis Methods 1:112-125; metafor's rstudent); above 2,000 studies tau^2 without\n"
         "    each is one REML scoring step from that of them all.\n"
         "  A mean a power of ten (within a factor of 1.26) from its study's other mean, where the\n"
         "    other studies' two means lie close, or from the other studies' means, where those\n"
         "    agree within a factor of eight (by size: changes below 0 too): a decimal slip or\n"
         "    another unit.\n"
         "  With a column items (and scale.min, scale.max): GRIM, a mean that no n whole-number\n"
         "    scores give at its printed decimals (Brown and Heathers 2017, Social Psychological and\n"
         "    Personality Science 8:363-369); GRIMMER, an SD that none give with that mean, by the\n"
         "    whole sum of squares and its parity (Anaya 2016, PeerJ Preprints 4:e2400); a mean\n"
         "    outside the scale, an SD larger than scores on the scale allow.\n"
         "  ni against n1i + n2i where a row gives all three.\n";
}

}  // namespace quorvane::meta
