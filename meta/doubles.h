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

}  // namespace quorvane::meta
