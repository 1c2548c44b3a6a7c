// The seam between decimal text and doubles in the meta core. Natively std::from_chars reads and
// {fmt} writes; Emscripten's C++ library lacks the floating-point from_chars, so there the C
// library's correctly rounded strtod reads, on the same texts, with the same results.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvane::meta {

// The whole text as std::from_chars reads a double (an optional '-', no '+', no blanks, no hex),
// correctly rounded; none where it is not one.
std::optional<double> ReadDouble(std::string_view text);

// The shortest text that reads back as the same double.
std::string Shortest(double value);

// The same as an operand after an operator or before a power: a negative one in brackets, so
// that a worked line reads in R as it is meant ("1 - (-0.28)^2", not "1 - -0.28^2", which is
// 1 + 0.0784).
std::string Operand(double value);

}  // namespace quorvane::meta
