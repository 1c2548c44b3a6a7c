// Inside the meta core: what a row's reported text adds. It fills the columns a row's route
// lacks, and its numbers, with the row's own, are checked against each other over their
// rounding intervals; yi is bounded over the same intervals.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "reported.h"
#include "routes.h"

namespace quorvane::meta {

using Decimals = std::array<int, kFieldCount>;

// The study with the reported numbers in the columns its route lacks (none where the row has a
// route already), the digits they were printed to, and a note naming what was taken.
struct Completed {
  Study study;
  Decimals decimals;
  std::string note;
};
Completed Complete(const Study& study, const Decimals& decimals, const Reported& reported,
                   Measure measure, const Columns& columns);

// The smallest and largest `value` over every corner of the rounding intervals of the route's
// printed inputs (counts are exact); none where no corner gives a value.
std::optional<std::pair<double, double>> Range(
    const Route& route, const Study& study, const Decimals& decimals,
    const std::function<std::optional<double>(const Effects&)>& value);

// The checks a result allows on its own, with no row to hold it against: its p, and what is
// printed beside it (an effect size, eta squared, an interval).
std::string ResultChecks(const Reported& reported);

// A p printed with no statistic against the row's own: two groups' t (from d and their sizes) or
// a correlation's, on their df, over the row's rounding; its N against the row's. Empty when
// they can agree, or where the row has no test of that kind.
std::string PAgainstRow(const PAlone& printed, const Route& route, const Study& study,
                        const Decimals& decimals, const Effects& e);

// A row read from a confidence interval of m1 − m2: whether the interval is centred on m1 − m2
// as far as the printed digits tell (empty), or what is amiss.
std::string IntervalCentred(const Route& route, const Study& study, const Decimals& decimals);

// Every check the row allows, joined by "; ", or empty.
std::string RowChecks(const Reported& reported, bool filled, const Route& route, const Study& study,
                      const Decimals& decimals, const Effects& effects);

}  // namespace quorvane::meta
