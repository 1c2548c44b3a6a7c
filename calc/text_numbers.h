// The one seam between decimal text and binary numbers. Everywhere but in WebAssembly these are
// the standard library's correctly rounded std::from_chars and std::to_chars; Emscripten's C++
// library lacks their floating-point forms, so there the C library's correctly rounded strtof,
// strtod and snprintf (which always use a full stop) stand in, with the same results.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

enum class Parsed { Ok, OutOfRange };

// `text`: an optional '-', digits with at most one full stop, an optional exponent; nothing else
// (the callers check that first). Rounds straight to the nearest value of the type. OutOfRange
// when that is infinite, or zero for a text with a nonzero digit; `value` is then unchanged.
Parsed ParseDecimal(std::string_view text, float& value);
Parsed ParseDecimal(std::string_view text, double& value);

// A finite `value` in scientific form with `decimals` digits after the point, correctly rounded:
// "d.ddde+XX" or "-d.ddde-XXX".
std::string Scientific(double value, int decimals);

}  // namespace quorvane
