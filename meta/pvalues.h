// The p value of a test statistic, as R's pt, pf, pchisq and pnorm give it: two-sided for t, r
// and z, upper tail for F and the chi-square.
#pragma once

#include "reported.h"

namespace quorvane::meta {

// p of `statistic` at `value` with the reported degrees of freedom; NaN where it cannot be
// represented.
double PValue(Statistic statistic, double value, const Reported& reported);

}  // namespace quorvane::meta
