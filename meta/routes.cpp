// The route table: one row per way a study's statistics are read.
#include "routes.h"

#include <algorithm>
#include <array>

namespace quorvane::meta {

namespace {

// A Study and kFieldNames are both indexed by a Field's numeric value, so the order of the Field
// enumerators and of those two has to stay in step. Filled asks only whether the cell holds a
// value: a 0 counts as filled.
bool Filled(const Study& s, Field f) {
  return s[static_cast<std::size_t>(f)].has_value();
}

// True for an empty list too, so a route with no required columns would fit every row.
bool AllFilled(const Study& s, const std::vector<Field>& fields) {
  return std::all_of(fields.begin(), fields.end(), [&](Field f) { return Filled(s, f); });
}

// Whether every column `inner` needs is also needed by `outer`, and `outer` needs more.
bool StrictlyWithin(const Route& inner, const Route& outer) {
  // The size test is what makes this strict: RouteFor compares each fitting route with all of
  // them, itself included, and without the test every route would lie within itself and be
  // dropped. Example: ai, bi, ci (3 columns) lie within ai, bi, ci, di (4), but not the other way
  // round. Comparing sizes relies on a route naming each required column once.
  return inner.required.size() < outer.required.size() &&
         std::all_of(inner.required.begin(), inner.required.end(), [&](Field f) {
           return std::find(outer.required.begin(), outer.required.end(), f) !=
                  outer.required.end();
         });
}

// Required columns stand bare, separated by single blanks, and optional ones follow in brackets:
// the partial correlation, with ti, ni, mi required and r2i optional, gives the four names with
// only the last one bracketed. Excluded columns are not shown, so where they matter the route's
// caption has to say so, as that of Cohen's d does.
std::string ColumnsText(const Route& route) {
  std::string text;
  for (Field f : route.required) {
    // The blank goes before each name but the first, so the text neither begins nor ends with one;
    // the optional names below bring their own leading blank.
    if (!text.empty()) text += ' ';
    text += kFieldNames[static_cast<std::size_t>(f)];
  }
  for (Field f : route.optional) {
    text += std::string(" [") + kFieldNames[static_cast<std::size_t>(f)] + "]";
  }
  return text;
}

}  // namespace

// The argument must be an element of the table Routes() returns, not a copy of one, because its
// place is found from its address. The reference returned stays valid for the rest of the program,
// as the texts are static and never changed after the first call.
const std::string& ColumnsOf(const Route& route) {
  // Worked out once for each route: every row's route column repeats one of them.
  static const std::vector<std::string> kColumns = [] {
    std::vector<std::string> all;
    // One text is added for each route, in table order, so that a route's index in the table is
    // also the index of its text.
    for (const Route& r : Routes()) all.push_back(ColumnsText(r));
    return all;
  }();
  // The distance between the route's address and the table's start is its index. For a copied
  // Route this subtraction would be undefined.
  return kColumns[static_cast<std::size_t>(&route - Routes().data())];
}

namespace {

// "  COLUMNS" padded so that what follows starts in the 31st column.
std::string Indented(const std::string& columns) {
  // The width doubles as a signal to RouteList and RouteFormulas: a result longer than 30
  // characters means the columns do not fit their place. Column text of 27 characters makes 29
  // with the two leading blanks and is padded to 30, which fits; text of 28 makes 30, becomes 31,
  // and is too long.
  std::string line = "  " + columns;
  // The + 1 keeps at least one blank after the columns, even when they run past the padded width.
  line.resize(std::max<std::size_t>(line.size() + 1, 30), ' ');
  return line;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so spans, references and
// pointers into it can be kept. Its order carries meaning: in RouteFor the earlier route wins
// among equal precedences, and where no fitting route has the measure as native, the first that
// fits is taken. RouteList and RouteFormulas print in the same order, and notes such as "for both"
// refer to the routes just above them, so moving a row can change both the choice made and what
// the help text says.
std::span<const Route> Routes() {
  using enum Field;
  using enum Measure;
  // clang-format off
  static const std::vector<Route> kRoutes = {
      {"two groups from means and SDs", {m1i, m2i, sd1i, sd2i, n1i, n2i}, {}, {}, {SMD, MD, ROM, SMDH, CVR, VR, RPB, RBIS, D2ORL, D2ORN, SMD1, SMD1H},
       "two groups, means and SDs", MeansWithSds,
       {"two groups: d = (m1 - m2) / sp,",
        "sp = sqrt(((n1-1) sd1^2 + (n2-1) sd2^2) / (n1 + n2 - 2))"}, {}},
      {"two groups from means and SEs", {m1i, m2i, se1i, se2i, n1i, n2i}, {}, {}, {SMD, MD, ROM, SMDH, CVR, VR, RPB, RBIS, D2ORL, D2ORN, SMD1, SMD1H},
       "two groups, means and their standard errors", MeansWithSes,
       {"two groups: as from SDs, sd = se sqrt(n)   [Cochrane Handbook, 6.5.2.2]"}, {}},
      {"two groups from means and the CI of their difference", {m1i, m2i, n1i, n2i, ci_lo, ci_hi},
       {ci_level}, {}, {SMD, MD, ROM, SMDH},
       "two groups, means and the confidence interval of m1 - m2", FromMeanDifferenceCi,
       {"two groups: SE = (ci.hi - ci.lo) / (2 q), q of t with n1 + n2 - 2 df where a group",
        "has fewer than 60, else normal; sd1 = sd2 = SE / sqrt(1/n1 + 1/n2); then as from SDs",
        "[Cochrane Handbook, 6.5.2.3]"}, {}},
      {"two groups from a mean difference and its CI", {mdi, n1i, n2i, ci_lo, ci_hi},
       {ci_level}, {}, {SMD, MD},
       "two groups, a mean difference and its confidence interval", FromMdCi,
       {"two groups: as from m1 - m2 and its CI, with mdi for m1 - m2; MD = mdi,",
        "V = SE^2"}, {}},
      {"two groups from medians", {med1i, med2i, n1i, n2i},
       {q1_1i, q3_1i, min1i, max1i, q1_2i, q3_2i, min2i, max2i}, {},
       {SMD, MD, ROM, SMDH, CVR, VR, RPB, RBIS, D2ORL, D2ORN, SMD1, SMD1H},
       "two groups, medians with quartiles, ranges (min, max) or both", FromMedians,
       {"two groups, each group's mean and SD from its median and n with",
        "quartiles: mean = w (q1 + q3)/2 + (1 - w) median, w = 0.7 + 0.39/n",
        "  [Luo et al. 2018, eq. 11]; SD = (q3 - q1) / eta(n),",
        "  eta(n) = 2 qnorm((0.75 n - 0.125) / (n + 0.25))   [Wan et al. 2014, eq. 16];",
        "  skewed where |q1 + q3 - 2 median| / (q3 - q1) (Bowley's) >= 2.65/sqrt(n) - 6/n^2;",
        "range: mean = w (min + max)/2 + (1 - w) median, w = 4 / (4 + n^0.75)",
        "  [Luo et al. 2018, eq. 7]; SD = (max - min) / xi(n),",
        "  xi(n) = 2 qnorm((n - 0.375) / (n + 0.25))   [Wan et al. 2014, eq. 9];",
        "  skewed where |min + max - 2 median| / (max - min) >= 1/log(n + 9) + 2.5/(n + 1);",
        "both: mean = w1 (min + max)/2 + w2 (q1 + q3)/2 + (1 - w1 - w2) median,",
        "  w1 = 2.2 / (2.2 + n^0.75), w2 = 0.7 - 0.72 / n^0.55   [Luo et al. 2018, eq. 15];",
        "  SD = w (max - min) / xi(n) + (1 - w) (q3 - q1) / eta(n), w = 1 / (1 + 0.07 n^0.6)",
        "  [Shi et al. 2020, eq. 10]; skewed where the larger of 2.65 log(0.6 n) / sqrt(n) times",
        "  the range's skewness and the quartiles' is >= 3/sqrt(n) - 40/n^3;",
        "the skewness tests: Shi et al. 2023; then as from SDs"},
       {"    medians are converted for groups of 5 or more; a skewed group is said in check"}},
      {"two groups from means and MSerror", {m1i, m2i, mse, n1i, n2i}, {}, {}, {SMD},
       "two groups, means and the ANOVA's MSerror", MeansWithMse,
       {"two groups: d = (m1 - m2) / sqrt(MSerror)"}, {}},
      {"two groups from t", {ti, n1i, n2i}, {}, {}, {SMD, RPB, RBIS, D2ORL, D2ORN},
       "two groups, t (signed)", FromT,
       {"two groups: d = t sqrt(1/n1 + 1/n2)"}, {}, 1},
      {"two groups from F", {fi, n1i, n2i}, {sign}, {}, {SMD, RPB, RBIS, D2ORL, D2ORN},
       "two groups, F with one effect df; sign 1 or -1", FromF,
       {"two groups: d = sign sqrt(F) sqrt(1/n1 + 1/n2) (F with one df)"}, {}},
      {"two groups from a p value", {pi, n1i, n2i}, {}, {}, {SMD, RPB, RBIS, D2ORL, D2ORN},
       "two groups, two-sided p of t, signed by direction", FromP,
       {"two groups: t = sign(p) qt(1 - |p|/2, n1 + n2 - 2), d as from t",
        "[as metafor 4's escalc reads pi]"}, {}},
      {"Cohen's d", {di, n1i, n2i}, {}, {ai, bi, ci}, {SMD, RPB, RBIS, D2ORL, D2ORN},
       "two groups, Cohen's d (without ai, bi, ci: else di is a cell)", FromD,
       {"two groups: d as given"},
       {"    for all seven: Vd = 1/n1 + 1/n2 + d^2 / (2 (n1 + n2))   [Borenstein et al. 2009, ch. 4]",
        "    g = J(n1 + n2 - 2) d, Vg = 1/n1 + 1/n2 + g^2 / (2 (n1 + n2))   [Hedges 1981; escalc]",
        "    r = d / sqrt(d^2 + h), h = m/n1 + m/n2, m = n1 + n2 - 2 (point-biserial, exact),",
        "    Vr = h^2 / (h + d^2)^3 Vd   [Tate 1954; escalc's RPB]"}, 0},
      {"a 2 x 2 table", {ai, bi, ci, di}, {n1i, n2i}, {}, {OR, PHI, RR, RD, PETO, AS, YUQ, YUY, PBIT, OR2DL, OR2DN, MPRD, MPRR, MPOR, MPORC, MPPETO},
       "a 2 x 2 table of counts (n1i = ai + bi, n2i = ci + di checked)", FromTable,
       {"a 2 x 2 table: log OR = logit(ai / n1) - logit(ci / n2),"}, {}},
      {"a 2 x 2 table from group sizes", {ai, n1i, ci, n2i}, {}, {}, {OR, PHI, RR, RD, PETO, AS, YUQ, YUY, PBIT, OR2DL, OR2DN, MPRD, MPRR, MPOR, MPORC, MPPETO},
       "a 2 x 2 table as events and group sizes", FromTable,
       {"the same table: bi = n1i - ai, di = n2i - ci"},
       {"    for both: V = 1/ai + 1/bi + 1/ci + 1/di; 1/2 added to every cell of a table with",
        "    a 0 in it   [Woolf 1955; ch. 5; escalc's OR]",
        "    d = log OR sqrt(3) / pi, Vd = V 3 / pi^2   [ch. 7; escalc's OR2DL]; g = J(N - 2) d,",
        "    Vg = J^2 Vd; r = phi = (ai di - bi ci) / sqrt(row and column sums' product), with",
        "    escalc's large-sample variance, unadjusted, none where a row or column is all 0",
        "    [Yule 1912; escalc's PHI]",
        "    a paired table (ai both, bi the first only, ci the second only, di neither), cells",
        "    as for the OR: MPRD = (ai + bi)/n - (ai + ci)/n, MPRR its log ratio, MPOR its log odds",
        "    ratio [Fleiss et al. 2003, ch. 13]; MPORC = log(bi/ci), V = 1/bi + 1/ci; MPPETO =",
        "    (bi - (bi + ci)/2) / V, V = (bi + ci)/4   [escalc]"}},
      // Not where a row holds a group's means or SDs: its r is then the pre-post correlation of
      // one group measured twice, never an effect size to be taken in its place.
      {"a correlation", {ri, ni}, {}, {m1i, m2i, sd1i, sd2i}, {COR, ZCOR, UCOR},
       "a correlation", FromCorrelation,
       {"a correlation"}, {}},
      {"a correlation and its CI", {ri, ci_lo, ci_hi}, {ci_level}, {ni}, {COR, ZCOR, UCOR},
       "a correlation and its confidence interval (no ni)", FromCorrelationCi,
       {"a correlation and its CI: SE = (atanh(ci.hi) - atanh(ci.lo)) / (2 z),",
        "n = 3 + 1 / SE^2   [Fisher's z; SE = 1 / sqrt(n - 3)]; then as from r and n"}, {}},
      {"an odds ratio and its CI", {ori, ci_lo, ci_hi}, {ci_level}, {}, {OR},
       "an odds ratio (not its log) and its confidence interval", FromOddsRatioCi,
       {"an odds ratio and its CI: log OR = log(ori),",
        "SE = (log(ci.hi) - log(ci.lo)) / (2 z)   [Cochrane Handbook, 6.3.2];",
        "d = log OR sqrt(3) / pi, Vd = SE^2 3 / pi^2   [escalc's OR2DL]"}, {}},
      {"a risk ratio and its CI", {rri, ci_lo, ci_hi}, {ci_level}, {}, {RR},
       "a risk ratio (not its log) and its confidence interval", FromRiskRatioCi,
       {"a risk ratio and its CI: log RR = log(rri), SE as for an odds ratio"},
       {"    z: the normal quantile of the interval's level (1.96 for 95%)"}},
      {"a hazard ratio and its CI", {hri, ci_lo, ci_hi}, {ci_level}, {}, {GEN},
       "a hazard ratio (not its log) and its confidence interval, pooled under GEN",
       FromHazardRatioCi,
       {"a hazard ratio and its CI: yi = log(hri), SE as for an odds ratio; under GEN only",
        "(escalc has no measure of hazard ratios)"}, {}},
      {"a chi-square with one df", {chisq, ni}, {sign}, {}, {PHI},
       "a chi-square with one df (escalc's x2i are events)", FromChiSquare,
       {"a chi-square with one df: r = sign sqrt(X2 / N)"},
       {"    for both: Vr = (1 - r^2)^2 / (n - 1)   [ch. 6]; d = 2r / sqrt(1 - r^2),",
        "    Vd = 4 Vr / (1 - r^2)^3   [ch. 7]; g = J(n - 2) d, Vg = J^2 Vd"}},
      {"one group measured twice", {m1i, m2i, sd1i, sd2i, ni, ri}, {}, {}, {SMCC, MC, SMCR, SMCRH, ROMC, CVRC, VRC},
       "one group measured twice (pre-post)", FromChange,
       {"one group measured twice (change scores):",
        "d = (m1 - m2) / sqrt(sd1^2 + sd2^2 - 2 r sd1 sd2),",
        "g = J(n - 1) d, Vg = 1/n + g^2 / (2n)   [Gibbons et al. 1993]; MC = m1 - m2,",
        "V = (sd1^2 + sd2^2 - 2 r sd1 sd2) / n; SMCR = J(n - 1) (m1 - m2) / sd1,",
        "V = 2 (1 - r) / n + SMCR^2 / (2n)   [Becker 1988]; SMCRH likewise,",
        "V = J^2 (Vchange / (sd1^2 (n - 1)) + SMCRH^2 / (2 (n - 1)))   [Bonett 2008];",
        "ROMC = log(m1 / m2)   [Lajeunesse 2011]; CVRC, VRC: logs of the CVs' and SDs' ratios",
        "[escalc]"}, {}},
      {"incidence rates", {x1i, x2i, t1i, t2i}, {}, {}, {IRR, IRD, IRSD},
       "two groups' events over person-time", IncidenceRates,
       {"incidence rates: IRR = log(x1/t1) - log(x2/t2), V = 1/x1 + 1/x2; IRD = x1/t1 - x2/t2,",
        "V = x1/t1^2 + x2/t2^2; IRSD = sqrt(x1/t1) - sqrt(x2/t2), V = 1/(4 t1) + 1/(4 t2);",
        "1/2 added to both counts where one is 0 (not for IRSD)   [Rothman et al. 2008; escalc]"}, {}},
      {"one group's incidence rate", {xi, ti}, {}, {}, {IR, IRLN, IRS, IRFT},
       "one group's events over person-time (ti)", OneRate,
       {"one group's rate: IR = x/t, V = x/t^2; IRLN = log(x/t), V = 1/x; IRS = sqrt(x/t),",
        "V = 1/(4t); IRFT = (sqrt(x/t) + sqrt((x + 1)/t)) / 2, V = 1/(4t) [Freeman and Tukey",
        "1950]; 1/2 added to no events for IR and IRLN   [escalc]"}, {}},
      {"one group's proportion", {xi, ni}, {}, {}, {PR, PLN, PLO, PAS, PFT},
       "one group's events xi of ni", OneProportion,
       {"one group's proportion p = x/n: PR = p, V = p (1 - p)/n; PLN = log p, V = 1/x - 1/n;",
        "PLO = log(p / (1 - p)), V = 1/x + 1/(n - x); PAS = asin(sqrt(p)), V = 1/(4n);",
        "PFT = (asin(sqrt(x/(n + 1))) + asin(sqrt((x + 1)/(n + 1)))) / 2, V = 1/(4n + 2)",
        "[Freeman and Tukey 1950]; 1/2 added to events and non-events where either is 0,",
        "for PR, PLN and PLO   [escalc]"}, {}},
      {"a regression's partial correlation", {ti, ni, mi}, {r2i}, {}, {PCOR, ZPCOR, SPCOR},
       "a regression's t for one predictor, n, the number of predictors (mi), [R^2]",
       PartialCorrelation,
       {"a partial correlation: df = n - mi - 1, PCOR = t / sqrt(t^2 + df),",
        "V = (1 - PCOR^2)^2 / df; ZPCOR = atanh(PCOR), V = 1/df; SPCOR = t sqrt(1 - R^2) / sqrt(df),",
        "V = (R^4 - 2R^2 + (R^2 - SPCOR^2) + 1 - (R^2 - SPCOR^2)^2) / n   [Aloe and Becker 2012]"},
       {}},
      {"one group's mean", {mi, sdi, ni}, {}, {}, {MN, MNLN, CVLN, SDLN, SMN},
       "one group's mean, SD and size", OneMean,
       {"one group: MN = m, V = sd^2/n; MNLN = log m, V = sd^2/(n m^2);",
        "CVLN = log(sd/m) + 1/(2(n - 1)), V = 1/(2(n - 1)) + sd^2/(n m^2); SDLN = log sd +",
        "1/(2(n - 1)), V = 1/(2(n - 1)); SMN = J(n - 1) m / sd, V = 1/n + SMN^2/(2n)   [escalc]"},
       {}},
      {"genotype counts", {ai, bi, ci}, {}, {di, n1i, n2i}, {REH},
       "genotype counts: ai and ci the homozygotes, bi the heterozygotes (REH only)", Genotypes,
       {"genotype counts a, b (heterozygotes), c, n = a + b + c: REH = log(b/n) -",
        "log(2 sqrt(a c) / n), V = ((1 - b/n) / (4 a c / n^2) + n/b) / n   [escalc]"}, {}, 2,
       true},
      {"a Cronbach's alpha", {ai, mi, ni}, {}, {}, {ARAW, AHW, ABT},
       "Cronbach's alpha (ai) of mi items in ni cases", Alpha,
       {"Cronbach's alpha a, m items, n cases: ARAW = a, V = 2m (1 - a)^2 / ((m - 1)(n - 2));",
        "AHW = 1 - (1 - a)^(1/3), V = 18 m (n - 1)(1 - a)^(2/3) / ((m - 1)(9n - 11)^2)",
        "[Hakstian and Whalen 1976]; ABT = -log(1 - a), V = 2m / ((m - 1)(n - 2))",
        "[Bonett 2002]"}, {}},
  };
  // clang-format on
  return kRoutes;
}

// Chooses in three steps: collect the routes whose required columns are filled and whose excluded
// ones are empty, drop those lying within a larger fitting route, then prefer a route that has the
// measure as native. If nothing fits it throws a RowError that names a missing column where it
// can. The result refers to the static table, so it outlives the row and can be passed to
// ColumnsOf.
const Route& RouteFor(const Study& s, Measure measure, const Columns& columns) {
  const auto all = Routes();
  // Every row is read here: the routes that fit are kept without a heap allocation.
  std::array<const Route*, 32> found{};  // more than the table's routes
  std::size_t count = 0;
  for (const Route& route : all) {
    // Guards the fixed array against overflow. The table's 26 routes cannot fill it, but past 32
    // fitting routes the rest would be ignored without a word, so a table growing that far needs
    // both arrays enlarged together.
    if (count == found.size()) break;
    // A route marked only_native takes no part unless the measure is one of its own. Genotype
    // counts need just ai, bi and ci, so without this a row with those three filled could be read
    // as genotypes under a measure other than REH.
    if (route.only_native &&
        std::find(route.native.begin(), route.native.end(), measure) == route.native.end()) {
      continue;
    }
    // Optional columns play no part in the fit. An excluded column bars the route as soon as it is
    // filled: ri and ni alone fit the correlation, but not once m1i is filled as well.
    if (AllFilled(s, route.required) && std::none_of(route.excluded.begin(), route.excluded.end(),
                                                     [&](Field f) { return Filled(s, f); })) {
      found[count++] = &route;
    }
  }
  // A route whose columns are all part of a larger one that fits is that one's, not its own (a
  // correlation with n inside one group measured twice).
  std::array<const Route*, 32> kept{};
  std::size_t kept_count = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The search ends at found.begin() + count because the slots after it are null and must not be
    // dereferenced.
    const bool inside = std::any_of(found.begin(), found.begin() + count, [&](const Route* outer) {
      return StrictlyWithin(*found[i], *outer);
    });
    // Table order is kept, which the choices below depend on. The fitting route with the most
    // required columns is never strictly within another, so if anything was found, at least one
    // route is kept.
    if (!inside) kept[kept_count++] = found[i];
  }
  const std::span<const Route* const> fits(kept.data(), kept_count);
  const Route* chosen = nullptr;
  for (const Route* route : fits) {
    if (std::find(route->native.begin(), route->native.end(), measure) == route->native.end()) {
      continue;
    }
    // The lowest precedence wins, and the strict comparison leaves a tie to the route earlier in
    // the table. With di, ti, n1i and n2i filled and SMD asked for, both Cohen's d (0) and t (1)
    // fit; t comes first in the table, then d replaces it.
    if (!chosen || route->precedence < chosen->precedence) chosen = route;
  }
  if (chosen) return *chosen;
  // No fitting route lists the measure as native, so the first in table order is returned and
  // precedence is not consulted. With only ti, n1i and n2i filled and OR asked for, this is the
  // route from t.
  if (!fits.empty()) return *fits.front();
  // None fits: name what the nearest one lacks, of the routes the table has columns for if any.
  const auto in_table = [&](const Route& route) {
    // Looks at the table's columns and not at this row's cells: a column can exist while its cell
    // in this row is empty.
    return std::all_of(route.required.begin(), route.required.end(),
                       [&](Field f) { return columns[static_cast<std::size_t>(f)]; });
  };
  // The route with most of its columns filled; of those, one whose columns the table has.
  const Route* nearest = nullptr;
  std::size_t most = 0;
  bool nearest_in_table = false;
  for (const Route& route : all) {
    if (route.only_native &&
        std::find(route.native.begin(), route.native.end(), measure) == route.native.end()) {
      continue;
    }
    // Only required columns are counted and excluded ones are not looked at, so a route barred by
    // an excluded column can still come out as the nearest, with nothing missing.
    const auto filled = static_cast<std::size_t>(std::count_if(
        route.required.begin(), route.required.end(), [&](Field f) { return Filled(s, f); }));
    const bool here = in_table(route);
    // More filled columns win even if the table lacks some of the route's other columns; having
    // them all only breaks a tie, and the first such route keeps its place. If only n1i and n2i
    // are filled, the route from means and SDs leads with 2; if the table has a ti column but no
    // column for means, the route from t also has 2 and takes over, so the message asks for ti.
    // The filled > 0 test stops a route with nothing filled from being named.
    if (filled > most || (filled == most && filled > 0 && here && !nearest_in_table)) {
      most = filled, nearest = &route, nearest_in_table = here;
    }
  }
  // Still null only when no route considered has a single required column filled.
  if (!nearest) throw RowError("no effect-size columns are filled", Problem::Missing);
  // The message names just the first gap, in the order the route lists its required columns; a row
  // lacking several is told of the next one only after the first is filled.
  for (Field f : nearest->required) {
    if (!Filled(s, f)) {
      throw RowError(std::string(kFieldNames[static_cast<std::size_t>(f)]) + " is missing (for " +
                         nearest->name + ")",
                     Problem::Missing);
    }
  }
  // Reached when the nearest route has all its required columns but was barred by an excluded one,
  // as when di, n1i and n2i are filled and ai is too: Cohen's d is complete, yet does not fit.
  throw RowError("no conversion fits the filled columns", Problem::Missing);
}

// One entry for each route: its columns, then its caption starting in the 31st column.
std::string RouteList() {
  std::string text;
  for (const Route& route : Routes()) {
    const std::string columns = Indented(ColumnsOf(route));
    // Columns too long for their place go on a line of their own, and the caption starts on the
    // next line behind 30 blanks, so that captions stay aligned.
    text += columns.size() > 30 ? "  " + ColumnsOf(route) + "\n" + std::string(30, ' ') : columns;
    text += std::string(route.caption) + "\n";
  }
  return text;
}

// Like RouteList, but with the formulas in place of the caption. Only a route's first formula line
// can share the line with its columns; the others are indented to the same place.
std::string RouteFormulas() {
  std::string text;
  const std::string continuation(30, ' ');
  for (const Route& route : Routes()) {
    bool first = true;
    // Columns too many for their place get a line of their own.
    if (Indented(ColumnsOf(route)).size() > 30) text += "  " + ColumnsOf(route) + "\n", first = false;
    for (const char* line : route.formulas) {
      text += (first ? Indented(ColumnsOf(route)) : continuation) + line + "\n";
      first = false;
    }
    // Notes are printed as they stand, without padding, so their indentation has to be part of the
    // text in the table.
    for (const char* line : route.notes) text += std::string(line) + "\n";
  }
  return text;
}

}  // namespace quorvane::meta
