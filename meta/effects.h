// Inside the meta core: what one study defines before a measure is chosen, and the formulas that
// make it, one function per route of the route table.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "measures.h"

namespace quorvane::meta {

// A row that cannot be computed; its message is the row's one-line reason.
struct RowError : std::runtime_error {
  RowError(const std::string& reason, Problem kind = Problem::Invalid)
      : std::runtime_error(reason), problem(kind) {}
  Problem problem;
};

// What a row defines before the measure is chosen.
struct Effects {
  std::optional<double> d, vd, g, vg, r, vr, z, vz, logor, vlogor;
  // The measures that only some routes give, each its own (escalc's RR, RD, MD, ROM, SMDH, UCOR).
  std::optional<double> logrr, vlogrr, rd, vrd, md, vmd, rom, vrom, smdh, vsmdh;
  // A 2 x 2 table's own: Peto's log odds ratio, the arcsine risk difference, Yule's Q and Y, the
  // probit difference (escalc's PETO, AS, YUQ, YUY, PBIT).
  std::optional<double> peto, vpeto, as, vas, yuq, vyuq, yuy, vyuy;
  // The probit difference's proportions and group sizes (p1, p2, n1, n2), and two groups' own
  // means, SDs and sizes (m1, m2, sd1, sd2, n1, n2; none where the SDs are not each group's own,
  // as from an interval's width), for PBIT and for CVR and VR: worked out only when asked for, as
  // their quantiles and logs would cost every row of a table.
  std::optional<std::array<double, 4>> probit_of;
  std::optional<std::array<double, 6>> spread_of;
  // A correlation's r and n, for its bias-corrected r (UCOR), worked out only when asked for:
  // its quadrature costs more than all the rest of a row.
  std::optional<std::pair<double, double>> ucor_of;
  // Two groups' sizes (n1, n2), for the measures of two groups that need them beside d (RBIS).
  std::optional<std::pair<double, double>> sizes_of;
  // A route whose measures are its own family (one group's proportion or rate, two groups' rates,
  // a partial correlation, one group's mean, one group measured twice, Cronbach's alpha), with the
  // values they are made from: each worked out only when asked for (OfFamily).
  // A 2 x 2 table's cells (1/2 added as for the odds ratio) are kept for the paired measures.
  // A hazard ratio's log and its variance are pooled under GEN; genotype counts give REH.
  enum class Family { none, proportion, rate, rates, partial, mean, change, alpha, table, hazard,
                      genotypes };
  Family family = Family::none;
  std::array<double, 6> of{};
  // One group measured twice: d and g only in their own metric, and the change family.
  bool Change() const { return family == Family::change; }
  bool phi = false;     // r is the phi coefficient of a 2 x 2 table or a chi-square with one df
  bool table = false;   // d is the log odds ratio of a 2 x 2 table converted (escalc's OR2DL)
  bool from_r = false;  // d and g are converted from a correlation (or phi)
  std::string note;     // what was assumed, or which effects are undefined and why
  // What a route that gives only some measures gives, said for the others.
  const char* only = nullptr;
  std::string skew;  // a median's summary too skewed for its conversion to be trusted
  // A conversion's steps with their numbers, for an audit (the routes from intervals and medians).
  std::vector<std::string> worked;
};

// An estimate with its variance.
struct Pair {
  double y, v;
};

// The bias-corrected r of Olkin and Pratt (1958), escalc's UCOR, with its variance: for n above 4.
Pair Ucor(double r, double n);

// The probit difference of a table (escalc's PBIT) from its `probit_of`.
Pair Probit(const std::array<double, 4>& of);
// The log ratios of two groups' coefficients of variation and of their SDs (escalc's CVR, VR)
// from their `spread_of`: none for CVR where a mean is not above 0.
std::optional<Pair> LogCvr(const std::array<double, 6>& of);
Pair LogVr(const std::array<double, 6>& of);

// The measure of a route's own family (Effects::family) from its values; none where the measure
// is not of that family; a RowError where the row's values leave it undefined.
std::optional<Pair> OfFamily(const Effects& e, Measure measure);

// The measures of two groups beside d that escalc makes from means (RPB, RBIS, D2ORL, D2ORN,
// SMD1, SMD1H): none where the measure is not one of them.
std::optional<Pair> OfTwoGroups(const Effects& e, Measure measure);

// Hedges' small-sample correction J(m), as escalc computes it; none for m of 1 or less.
std::optional<double> HedgesJ(double m);

// d to the log odds ratio by the logistic factor π / √3 (Hasselblad and Hedges 1995).
Pair DToLogOdds(double d, double vd);

// A row's values as the routes read them, each checked: a RowError names the column and what it
// must be.
namespace read {
std::string Name(Field f);
double Value(const Study& s, Field f);
bool Filled(const Study& s, Field f);
double Count(const Study& s, Field f);  // a whole number of at least 2
double Positive(const Study& s, Field f);
double NonNegative(const Study& s, Field f, const char* what);
double Correlation(const Study& s, Field f);  // strictly between -1 and 1
double Sign(const Study& s);                  // the sign column: 1 or -1, 1 where empty
}  // namespace read

// The routes' formulas: each reads its columns from the study and checks them.
Effects MeansWithSds(const Study& s);
Effects MeansWithSes(const Study& s);
Effects FromD(const Study& s);
Effects FromP(const Study& s);
Effects IncidenceRates(const Study& s);
Effects OneRate(const Study& s);
Effects OneProportion(const Study& s);
Effects PartialCorrelation(const Study& s);
Effects OneMean(const Study& s);
Effects Alpha(const Study& s);
Effects MeansWithMse(const Study& s);
Effects FromT(const Study& s);
Effects FromF(const Study& s);
Effects FromTable(const Study& s);
Effects FromChiSquare(const Study& s);
Effects FromCorrelation(const Study& s);
Effects FromChange(const Study& s);
Effects FromMeanDifferenceCi(const Study& s);
Effects FromMdCi(const Study& s);
Effects FromOddsRatioCi(const Study& s);
Effects FromRiskRatioCi(const Study& s);
Effects FromHazardRatioCi(const Study& s);
Effects Genotypes(const Study& s);
Effects FromCorrelationCi(const Study& s);
Effects FromMedians(const Study& s);

}  // namespace quorvane::meta
