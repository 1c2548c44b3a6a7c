// Checks that what a paper reported can all be true: every printed number stands for the
// interval of values that round to it, and a check fails only where no values in those intervals
// agree. A failure is said in plain words with both numbers; it never stops a row.
#pragma once

#include <string>

#include "reported.h"

namespace quorvane::meta {

// `one` appended to `all`, `between` them where both hold words: a row's notes and checks.
void Join(std::string& all, const std::string& one, const char* between = "; ");

// A number as a message writes it beside a printed one: to that one's decimals, at least two
// ("2.31", "0.66").
std::string Figure(double v, int decimals);

// A p value as a message writes it: ".049", "< .001".
std::string PText(double p);

// The statistic against its own p value: empty when they agree, else the failure, marked as a
// decision error where the two sit on either side of .05, and noting where a one-sided test
// would make them agree.
std::string CheckP(const Reported& reported);

// "p = .00 is printed as zero: it stands for p < .005", for a p printed as 0 (no p is), else
// empty. Not a failure: the statistic's p is checked against [0, .005) as any other.
std::string PrintedZero(const Reported& reported);

// A computed value against the reported one, over the interval [lo, hi] the row's own rounding
// leaves it: empty when the intervals meet, else "t(38) = 2.10 reported, <source> give t = 2.31".
std::string CheckValue(const Reported& reported, double lo, double hi, double computed,
                       const std::string& source);

}  // namespace quorvane::meta
