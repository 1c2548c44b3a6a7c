// Checks across the studies of one table: the coding errors that no row shows on its own. An SE,
// a CI's half-width or a variance typed as the SD, an SD far too large, a study entered twice, a
// decimal slip, a column filled down, a study far from the rest, means and SDs that no
// whole-number scores can give (GRIM, GRIMMER), group sizes that do not add up. Each is said in
// words with the figures that raised it and how unusual they are; none fails a row or changes a
// number.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "effects.h"
#include "measures.h"

namespace quorvane::meta {

// What the checks need of one row, kept small: a table of a million rows holds a million.
struct Facts {
  // The two groups' means, SDs and sizes and the total, as the row gives them; NaN where not.
  double m1 = NAN, m2 = NAN, sd1 = NAN, sd2 = NAN, n1 = NAN, n2 = NAN, ni = NAN;
  // The digits after the decimal mark the means and SDs were printed to.
  std::int8_t dm1 = 0, dm2 = 0, dsd1 = 0, dsd2 = 0;
  double yi = NAN, vi = NAN;  // NaN where the row has no result
  // The route and the values it read, as one key (0: the row has no route), and its columns.
  std::uint64_t key = 0;
  std::uint32_t outcome = 0;  // rows of one outcome are compared (0: the table has none)
  // The route (0: none) and its values, each as a hash, for the chance that two rows agree.
  std::uint32_t route = 0;
  std::array<std::uint32_t, 8> values{};
  std::uint8_t value_count = 0;
  // A 2 x 2 table with no events (or no non-events) in either group: such tables agree by
  // design (0/15 v 0/15), and a copy of one moves no estimate.
  bool no_events = false;
  // Whole-number scores: the items each person's score averages, the scale's ends; NaN: unsaid.
  double items = NAN, scale_min = NAN, scale_max = NAN;
};

// How many rows each check flagged.
struct AcrossCounts {
  std::size_t se_as_sd = 0, twice = 0, far = 0, slip = 0, grim = 0, grimmer = 0, scale = 0,
              sizes = 0, variance = 0, too_large = 0, filled_down = 0;
  // Where the data cannot show an error: studies of outcomes too few to tell one far from the
  // rest, rows with a group too small to tell an SE from an SD.
  std::size_t few_studies = 0, small_groups = 0;
  std::string Unchecked() const;  // "" where every row could be checked
  std::size_t Flagged() const { return flagged; }
  std::size_t flagged = 0;  // rows with any of them
  std::string Text() const;  // "2 SDs like SEs, 1 study entered twice, ..."
};

// The checks' words for every row (empty where none fired), and the counts.
std::vector<std::string> CheckAcross(const std::vector<Facts>& rows, AcrossCounts& counts);

// A row's facts: its values and their printed decimals, and its result.
Facts FactsOf(const Study& study, const std::array<int, kFieldCount>& decimals,
              const Result& result);

// GRIM (Brown and Heathers 2017): whether a mean printed to `decimals` places can be that of n
// people's scores that each average k whole-number items.
bool GrimHolds(double mean, int decimals, double n, double k);
// GRIMMER (Anaya 2016): whether an SD printed to `sd_decimals` places can be that of those
// scores with that mean.
bool GrimmerHolds(double mean, int decimals, double sd, int sd_decimals, double n, double k);

// Externally studentized residuals under the random-effects model (REML), as metafor's
// rstudent gives them: each yi against the model fitted without it; NaN where that fit fails.
// Above `refit_up_to` studies tau² of all of them serves for every one (one study moves it
// little), which makes a million studies as quick as a thousand.
std::vector<double> Rstudent(const std::vector<Pair>& studies, std::size_t refit_up_to = 2000);

// The sources of these checks, for --explain.
std::string ExplainAcross();

}  // namespace quorvane::meta
