// The route table: one row per way a study's statistics are read.
#include "routes.h"

#include <algorithm>

namespace quorvane::meta {

namespace {

bool Filled(const Study& s, Field f) {
  return s[static_cast<std::size_t>(f)].has_value();
}

bool AllFilled(const Study& s, const std::vector<Field>& fields) {
  return std::all_of(fields.begin(), fields.end(), [&](Field f) { return Filled(s, f); });
}

// Whether every column `inner` needs is also needed by `outer`, and `outer` needs more.
bool StrictlyWithin(const Route& inner, const Route& outer) {
  return inner.required.size() < outer.required.size() &&
         std::all_of(inner.required.begin(), inner.required.end(), [&](Field f) {
           return std::find(outer.required.begin(), outer.required.end(), f) !=
                  outer.required.end();
         });
}

// The columns of a route as the usage text and --explain show them: "fi n1i n2i [sign]".
std::string Columns(const Route& route) {
  std::string text;
  for (Field f : route.required) {
    if (!text.empty()) text += ' ';
    text += kFieldNames[static_cast<std::size_t>(f)];
  }
  for (Field f : route.optional)
    text += std::string(" [") + kFieldNames[static_cast<std::size_t>(f)] + "]";
  return text;
}

// "  COLUMNS" padded so that what follows starts in the 31st column.
std::string Indented(const std::string& columns) {
  std::string line = "  " + columns;
  line.resize(std::max<std::size_t>(line.size() + 1, 30), ' ');
  return line;
}

}  // namespace

std::span<const Route> Routes() {
  using enum Field;
  // clang-format off
  static const std::vector<Route> kRoutes = {
      {"two groups from means and SDs", {m1i, m2i, sd1i, sd2i, n1i, n2i}, {},
       "two groups, means and SDs", MeansWithSds,
       {"two groups: d = (m1 - m2) / sp,",
        "sp = sqrt(((n1-1) sd1^2 + (n2-1) sd2^2) / (n1 + n2 - 2))"}, {}},
      {"two groups from means and MSerror", {m1i, m2i, mse, n1i, n2i}, {},
       "two groups, means and the ANOVA's MSerror", MeansWithMse,
       {"two groups: d = (m1 - m2) / sqrt(MSerror)"}, {}},
      {"two groups from t", {ti, n1i, n2i}, {},
       "two groups, t (signed)", FromT,
       {"two groups: d = t sqrt(1/n1 + 1/n2)"}, {}},
      {"two groups from F", {fi, n1i, n2i}, {sign},
       "two groups, F with one effect df; sign 1 or -1", FromF,
       {"two groups: d = sign sqrt(F) sqrt(1/n1 + 1/n2) (F with one df)"},
       {"    for all four: Vd = 1/n1 + 1/n2 + d^2 / (2 (n1 + n2))   [Borenstein et al. 2009, ch. 4]",
        "    g = J(n1 + n2 - 2) d, Vg = 1/n1 + 1/n2 + g^2 / (2 (n1 + n2))   [Hedges 1981; escalc]",
        "    r = d / sqrt(d^2 + a), a = (n1 + n2)^2 / (n1 n2), Vr = a^2 Vd / (d^2 + a)^3   [ch. 7]"}},
      {"a 2 x 2 table", {ai, bi, ci, di}, {},
       "a 2 x 2 table of counts", FromTable,
       {"a 2 x 2 table: log OR = log(ai di / (bi ci)),",
        "V = 1/ai + 1/bi + 1/ci + 1/di, 1/2 added to every cell where",
        "one is 0   [Woolf 1955; ch. 5]",
        "d = log OR sqrt(3) / pi, Vd = V 3 / pi^2   [ch. 7]",
        "g = J(N - 2) d, Vg = J^2 Vd",
        "r = phi = (ai di - bi ci) / sqrt(row and column sums'",
        "product), with escalc's large-sample variance   [Yule 1912]"}, {}},
      {"a chi-square with one df", {x2i, ni}, {sign},
       "a chi-square with one df", FromChiSquare,
       {"a chi-square with one df: r = sign sqrt(X2 / N)"}, {}},
      {"a correlation", {ri, ni}, {},
       "a correlation", FromCorrelation,
       {"a correlation"},
       {"    for both: Vr = (1 - r^2)^2 / (n - 1)   [ch. 6]; d = 2r / sqrt(1 - r^2),",
        "    Vd = 4 Vr / (1 - r^2)^3   [ch. 7]; g = J(n - 2) d, Vg = J^2 Vd"}},
      {"one group measured twice", {m1i, m2i, sd1i, sd2i, ni, ri}, {},
       "one group measured twice (change-score standardised)", FromChange,
       {"one group measured twice (change scores):",
        "d = (m1 - m2) / sqrt(sd1^2 + sd2^2 - 2 r sd1 sd2),",
        "g = J(n - 1) d, Vg = 1/n + g^2 / (2n)   [Gibbons et al. 1993]"}, {}},
  };
  // clang-format on
  return kRoutes;
}

const Route& RouteFor(const Study& s) {
  const auto all = Routes();
  std::vector<const Route*> fits;
  for (const Route& route : all) {
    if (AllFilled(s, route.required)) fits.push_back(&route);
  }
  // A route whose columns are all part of a larger one that fits is that one's, not its own (a
  // correlation with n inside one group measured twice).
  std::erase_if(fits, [&](const Route* inner) {
    return std::any_of(fits.begin(), fits.end(),
                       [&](const Route* outer) { return StrictlyWithin(*inner, *outer); });
  });
  if (fits.size() == 1) return *fits.front();
  if (fits.size() > 1) {
    throw RowError(std::string("the filled columns fit two conversions: ") + fits[0]->name +
                   " and " + fits[1]->name);
  }
  // None fits: name what the nearest one lacks.
  const Route* nearest = nullptr;
  std::size_t most = 0;
  for (const Route& route : all) {
    const auto filled = static_cast<std::size_t>(std::count_if(
        route.required.begin(), route.required.end(), [&](Field f) { return Filled(s, f); }));
    if (filled > most) most = filled, nearest = &route;
  }
  if (!nearest) throw RowError("no effect-size columns are filled");
  for (Field f : nearest->required) {
    if (!Filled(s, f)) {
      throw RowError(std::string(kFieldNames[static_cast<std::size_t>(f)]) + " is missing (for " +
                     nearest->name + ")");
    }
  }
  throw RowError("no conversion fits the filled columns");
}

std::string RouteList() {
  std::string text;
  for (const Route& route : Routes()) text += Indented(Columns(route)) + route.caption + "\n";
  return text;
}

std::string RouteFormulas() {
  std::string text;
  const std::string continuation(30, ' ');
  for (const Route& route : Routes()) {
    bool first = true;
    for (const char* line : route.formulas) {
      text += (first ? Indented(Columns(route)) : continuation) + line + "\n";
      first = false;
    }
    for (const char* line : route.notes) text += std::string(line) + "\n";
  }
  return text;
}

}  // namespace quorvane::meta
