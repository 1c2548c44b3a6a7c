#include "row_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "checks.h"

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
      return true;
    case di:  // Cohen's d, unless it is a cell of a table
      return std::find(route.required.begin(), route.required.end(), ai) == route.required.end();
    default:
      return false;
  }
}

void Join(std::string& all, const std::string& one) {
  if (one.empty()) return;
  all += (all.empty() ? "" : "; ") + one;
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
  switch (r.statistic) {
    case Statistic::t:
      put(Field::ti, r.value.value, r.value.decimals);
      groups(*r.df2);
      break;
    case Statistic::F:
      if (*r.df1 != 1) break;  // more than one effect df gives no d
      put(Field::fi, r.value.value, r.value.decimals);
      groups(*r.df2);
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
      break;
  }
  if (!taken.empty()) {
    c.note = "from reported:";
    for (const std::string& name : taken) c.note += " " + name;
    if (assumed_equal) c.note += " (equal groups assumed from df)";
  }
  return c;
}

std::optional<std::pair<double, double>> Range(
    const Route& route, const Study& study, const Decimals& decimals,
    const std::function<std::optional<double>(const Effects&)>& value) {
  std::vector<Field> rounded;
  for (const auto* fields : {&route.required, &route.optional}) {
    for (Field f : *fields) {
      if (study[At(f)] && Rounded(f, route)) rounded.push_back(f);
    }
  }
  std::optional<std::pair<double, double>> range;
  Study corner = study;
  for (unsigned mask = 0; mask < (1u << rounded.size()); ++mask) {
    for (std::size_t i = 0; i < rounded.size(); ++i) {
      const Printed printed{*study[At(rounded[i])], decimals[At(rounded[i])]};
      corner[At(rounded[i])] = (mask >> i & 1) ? printed.Hi() : printed.Lo();
    }
    try {
      const std::optional<double> v = value(route.compute(corner));
      if (!v || !std::isfinite(*v)) continue;
      if (!range) range = std::pair{*v, *v};
      range->first = std::min(range->first, *v);
      range->second = std::max(range->second, *v);
    } catch (const RowError&) {
      // A corner outside what the route accepts (an SD of 0, say) bounds nothing.
    }
  }
  return range;
}

std::string RowChecks(const Reported& r, bool filled, const Route& route, const Study& study,
                      const Decimals& decimals, const Effects& e) {
  std::string all = CheckP(r);
  if (filled) return all;  // the text made the row: nothing else to hold it against
  const bool table = e.table;
  const bool two_groups =
      e.d && !e.phi && !e.change && !table && study[At(Field::n1i)] && study[At(Field::n2i)];
  const auto check = [&](const std::function<std::optional<double>(const Effects&)>& value,
                         const char* source) {
    const std::optional<double> computed = value(e);
    if (!computed) return;
    const auto range = Range(route, study, decimals, value);
    if (!range) return;
    Join(all, CheckValue(r, range->first, range->second, *computed, source));
  };
  // t from two groups' d: t = d / sqrt(1/n1 + 1/n2); an F of one effect df is t².
  const auto t_of = [&](const Effects& x) -> std::optional<double> {
    if (!x.d) return std::nullopt;
    return *x.d / std::sqrt(1 / *study[At(Field::n1i)] + 1 / *study[At(Field::n2i)]);
  };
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
        // Pearson's chi-square without correction: N phi².
        check(
            [total](const Effects& x) -> std::optional<double> {
              if (!x.r) return std::nullopt;
              return total * *x.r * *x.r;
            },
            table ? "the table's counts" : "the row's columns");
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
      break;
  }
  return all;
}

}  // namespace quorvane::meta
