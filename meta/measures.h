// Effect sizes for meta-analysis from one study's reported statistics: d, Hedges' g, r, Fisher's
// z and the log odds ratio with their sampling variances, in full double precision, and the one
// measure chosen for every study (yi, vi, its standard error and confidence interval). Input
// fields take the names of R metafor's escalc, so a data frame prepared for it carries over.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::meta {

// The measure that yi and vi hold for every row, by escalc's names: the standardised mean
// difference (Hedges' g), of change scores, r, Fisher's z, the log odds ratio, phi; the log risk
// ratio, the risk difference, the raw mean difference, the log ratio of means, the SMD of
// heteroscedastic groups, and the bias-corrected r; from 2 x 2 tables Peto's log odds ratio, the
// arcsine risk difference, Yule's Q and Y, the probit difference and d from the log odds ratio by
// the logistic or the normal factor; from two groups' SDs the log ratio of their coefficients of
// variation and of their SDs. Then one group's proportion (raw, log, logit, arcsine, Freeman-Tukey),
// one group's incidence rate (raw, log, root, Freeman-Tukey) and two groups' (log ratio,
// difference, difference of roots); the partial and semi-partial correlation of a regression's t;
// two groups' point-biserial and biserial r, their d as a log odds ratio (logistic, normal), their
// difference standardised by the second group's SD (SMD1, SMD1H); one group's mean (raw, log), its
// coefficient of variation and SD (logs) and its standardised mean; one group measured twice (raw
// change, standardised by the first SD, log ratio of means, of CVs and of SDs); Cronbach's alpha
// (raw and transformed, Hakstian-Whalen and Bonett); an effect size given as it is (GEN); and of a
// paired 2 x 2 table (ai both events, bi the first only, ci the second only, di neither) the risk
// difference, log risk ratio, log odds ratio of the margins, the conditional log odds ratio and
// Peto's (MPRD, MPRR, MPOR, MPORC, MPPETO); the log relative excess heterozygosity of genotype
// counts (REH). A hazard ratio with its interval is pooled under GEN, as its log.
enum class Measure {
  SMD, SMCC, COR, ZCOR, OR, PHI, RR, RD, MD, ROM, SMDH, UCOR,
  PETO, AS, YUQ, YUY, PBIT, OR2DL, OR2DN, CVR, VR,
  PR, PLN, PLO, PAS, PFT, IR, IRLN, IRS, IRFT, IRR, IRD, IRSD, PCOR, ZPCOR, SPCOR,
  RPB, RBIS, D2ORL, D2ORN, SMD1, SMD1H, MN, MNLN, CVLN, SDLN, SMN,
  MC, SMCR, SMCRH, ROMC, CVRC, VRC, ARAW, AHW, ABT, GEN,
  MPRD, MPRR, MPOR, MPORC, MPPETO, REH
};
inline constexpr std::array<const char*, 63> kMeasureNames = {
    "SMD",  "SMCC", "COR",  "ZCOR", "OR",    "PHI",   "RR",    "RD",   "MD",    "ROM",
    "SMDH", "UCOR", "PETO", "AS",   "YUQ",   "YUY",   "PBIT",  "OR2DL", "OR2DN", "CVR",
    "VR",   "PR",   "PLN",  "PLO",  "PAS",   "PFT",   "IR",    "IRLN", "IRS",   "IRFT",
    "IRR",  "IRD",  "IRSD", "PCOR", "ZPCOR", "SPCOR", "RPB",   "RBIS", "D2ORL", "D2ORN",
    "SMD1", "SMD1H", "MN",  "MNLN", "CVLN",  "SDLN",  "SMN",   "MC",   "SMCR",  "SMCRH",
    "ROMC", "CVRC", "VRC",  "ARAW", "AHW",   "ABT",   "GEN",  "MPRD", "MPRR",  "MPOR",
    "MPORC", "MPPETO", "REH"};
static_assert(kMeasureNames.size() == static_cast<std::size_t>(Measure::REH) + 1);
std::optional<Measure> MeasureNamed(std::string_view name);
// Whether yi is the log of a ratio (OR, RR, ROM, PETO, CVR, VR, IRR, D2ORL, D2ORN and the pre-post
// ROMC, CVRC, VRC): a forest plot shows the ratio.
bool IsLogRatio(Measure measure);
const char* NameOf(Measure measure);

// The input fields a study may fill; every other column passes through. Named as escalc names
// them, but for the chi-square (escalc has none; its x1i and x2i are events), the standard errors
// of two means (se1i, se2i) and the ANOVA's MSerror (mse). As in escalc, a name means what the
// row's route reads it as: ti is a t statistic beside n1i and n2i, a regression's t beside ni and
// mi (the number of predictors), person-time beside xi; mi is one group's mean beside sdi and ni,
// the number of items beside a Cronbach's alpha in ai.
enum class Field {
  m1i,
  m2i,
  sd1i,
  sd2i,
  se1i,
  se2i,
  n1i,
  n2i,
  mse,
  ti,
  fi,
  pi,
  sign,
  ai,
  bi,
  ci,
  di,
  chisq,
  ni,
  ri,
  x1i,
  x2i,
  t1i,
  t2i,
  ci_lo,     // the confidence interval of the row's estimate (m1 - m2, mdi, ori, rri, hri or ri),
  ci_hi,     // as printed
  ci_level,  // its level, percent (95 where not given)
  mdi,       // a mean difference as printed, with its interval
  ori,       // an odds ratio as printed (not its log), with its interval
  rri,       // a risk ratio as printed, with its interval
  med1i,     // each group's median with its quartiles and/or its smallest and largest value
  med2i,
  q1_1i,
  q3_1i,
  q1_2i,
  q3_2i,
  min1i,
  max1i,
  min2i,
  max2i,
  xi,   // one group's events
  mi,   // one group's mean; a regression's predictors; a scale's items
  sdi,  // one group's SD
  r2i,  // a regression's R squared (for the semi-partial correlation)
  hri   // a hazard ratio as printed (not its log), with its interval
};
inline constexpr std::array<const char*, 45> kFieldNames = {
    "m1i",   "m2i",   "sd1i",  "sd2i",  "se1i",     "se2i",  "n1i",   "n2i",   "mse",   "ti",
    "fi",    "pi",    "sign",  "ai",    "bi",       "ci",    "di",    "chisq", "ni",    "ri",
    "x1i",   "x2i",   "t1i",   "t2i",   "ci.lo",    "ci.hi", "ci.level", "mdi", "ori",  "rri",
    "med1i", "med2i", "q1.1i", "q3.1i", "q1.2i",    "q3.2i", "min1i", "max1i", "min2i", "max2i",
    "xi",    "mi",    "sdi",   "r2i",   "hri"};
inline constexpr std::size_t kFieldCount = kFieldNames.size();
static_assert(kFieldCount == static_cast<std::size_t>(Field::hri) + 1);

// The columns appended to every row, in order (or written in place of input columns of the same
// names): the effects, the chosen measure, the route a row was read by, a note on what was
// assumed or left undefined, and the reason a row has no results.
enum class Output { d, vd, g, vg, r, vr, z, vz, logor, vlogor, yi, vi, sei, ci_lb, ci_ub };
inline constexpr std::array<const char*, 15> kOutputNames = {"d",  "vd", "g",   "vg",    "r",
                                                             "vr", "z",  "vz",  "logor", "vlogor",
                                                             "yi", "vi", "sei", "ci.lb", "ci.ub"};
inline constexpr std::size_t kOutputCount = kOutputNames.size();
static_assert(kOutputCount == static_cast<std::size_t>(Output::ci_ub) + 1);
inline constexpr std::array<const char*, 4> kTextOutputNames = {"route", "note", "check", "error"};
// The route of a row's own yi and vi, kept as given where it has no route of its own, and the
// columns it reads: yi with vi, or with its SE.
inline constexpr std::string_view kGivenRoute = "yi vi (as given)";
inline constexpr std::array<const char*, 3> kGivenNames = {"yi", "vi", "sei"};
// With --bounds: the range of yi over the rounding intervals of every printed input.
inline constexpr std::array<const char*, 2> kBoundsNames = {"yi.lo", "yi.hi"};

// A study's filled fields, already read as numbers.
using Study = std::array<std::optional<double>, kFieldCount>;
// Which fields the table has a column for (a row's message names a route the table can fill).
using Columns = std::array<bool, kFieldCount>;
inline constexpr Columns kEveryColumn = [] {
  Columns all{};
  all.fill(true);
  return all;
}();

// Why a row has no results. Missing values leave a row empty, as escalc leaves NA, and are no
// failure; the others are.
enum class Problem {
  None,
  Missing,      // a column the row's route needs is empty or NA
  Invalid,      // a value is present but impossible (a negative count, r of 2)
  Undefined,    // the chosen measure is not defined for this row
};

// Every output the row defines, the route it was read by, a note, or the one-line reason it
// defines none.
struct Result {
  std::array<std::optional<double>, kOutputCount> values;
  std::optional<double> yi_lo, yi_hi;  // asked for with RowText::bounds
  // The route's columns, and the conversion to the measure where it is not the route's own:
  // together the route column ("ri ni; g from r"); both point into constant tables.
  std::string_view route;
  const char* conversion = nullptr;
  std::string Route() const;
  std::string note;
  std::string check;  // what cannot all be true of what was reported; never an error
  std::string error;
  Problem problem = Problem::None;
  std::vector<std::string> trail;  // asked for with RowText::trace: how every value was made
};

// What a row says beyond its numbers: a result as the paper printed it, the digits each number
// was printed to, and what to work out beyond the results.
struct RowText {
  std::string_view reported;                // "t(38) = 2.10, p = .042"
  char decimal = '.';                       // the file's decimal mark, for the reported text
  std::array<int, kFieldCount> decimals{};  // digits after the decimal mark, as printed
  bool bounds = false;                      // yi.lo and yi.hi
  bool trace = false;                       // the trail, for an audit
  // An effect size given as it is (from a regression, an adjusted analysis, another review):
  // taken where the row has no route of its own, as escalc takes yi and vi; `measure` says what
  // it is (empty: the run's measure).
  std::optional<double> given_yi, given_vi, given_sei;
  std::string_view given_measure;
};

// A confidence level (percent, above 0 and below 100) with its normal quantile, worked out once
// for a whole table rather than for every row.
struct Level {
  double percent;
  double quantile;
};
Level ConfidenceLevel(double percent);

Result Compute(const Study& study, Measure measure, const Level& level,
               const Columns& columns = kEveryColumn, const RowText& text = {});

// Every formula used for `measure`, with its source, as lines of text.
std::string Explain(Measure measure);

// The ways a row is read, one line each: the columns that make it and what it reads.
std::string RouteList();
// The same ways with their formulas and sources, for Explain.
std::string RouteFormulas();

}  // namespace quorvane::meta
