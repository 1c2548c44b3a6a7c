// The four calculations, plain functions from the typed texts to the result texts. Each raises
// CalcError at the first step that fails, steps taken in the order the comments give.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "numbers.h"

namespace quorvane {

// Between-groups or within-groups design.
enum class Design { BG, WG };

// A chi-square with one degree of freedom, or with more than one.
enum class ChiSquareDf { One, MoreThanOne };

struct DAndR {
  std::string d;
  std::string r;
};

// d and r from two means and the ANOVA MSerror.
// BG reads each text as a Single, in the order mean1, mean2, MSerror, then
//   d = |m1 - m2| / MSerror^0.5 and r = (d^2 / (d^2 + 4))^0.5.
// WG keeps the texts and reads them as Doubles where the arithmetic meets them:
//   d = |mean1 - mean2| / (MSerror * 2)^0.5, d2 = 2d, r = (d2^2 / (d2^2 + 4))^0.5.
// r comes from the untruncated d; both are truncated to four decimals.
DAndR EffectFromMeans(Design design, std::string_view mean1, std::string_view mean2,
                      std::string_view ms_error, DecimalSeparator separator);

struct OptionalDAndR {
  std::optional<std::string> d;  // only when df effect is exactly 1 as a Single
  std::string r;
};

// r, and d for a one-df effect, from F and its degrees of freedom. Reads F, then df error, then
// df effect, as Singles. BG: d = 2 F^0.5 / (df error + 2)^0.5; WG: d = F^0.5 / (df error + 1)^0.5.
// Both: x = df effect * F stored as a Single, r = (x / (x + df error))^0.5.
OptionalDAndR EffectFromF(Design design, std::string_view f, std::string_view df_effect,
                          std::string_view df_error, DecimalSeparator separator);

// Chi-square (no continuity correction) and r of a 2 x 2 table whose cells are read leniently.
// X^2 is truncated to three decimals and its text handed to `receive_chi_square` before r is
// computed from the truncated value, so a failure in r leaves the X^2 delivered. Returns r.
std::string ChiSquareFromTable(std::string_view ul, std::string_view ur, std::string_view ll,
                               std::string_view lr, DecimalSeparator separator,
                               const std::function<void(const std::string&)>& receive_chi_square);

// r from a chi-square and N, as Singles: df 1 gives (X^2 / N)^0.5, more df (X^2 / (N + X^2))^0.5.
std::string RFromChiSquare(ChiSquareDf df, std::string_view chi_square, std::string_view n,
                           DecimalSeparator separator);

}  // namespace quorvane
