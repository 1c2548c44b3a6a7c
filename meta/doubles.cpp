#include "doubles.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <cmath>
#include <cstdint>
#include <cstdlib>
#else
#include <charconv>
#endif

namespace quorvane::meta {

#ifdef __EMSCRIPTEN__
namespace {

// Clinger's fast path: a decimal of at most 15 significant digits is a double exactly, and so
// is 10^k for k up to 22; one correctly rounded product or quotient of the two is the nearest
// double to the decimal. Most texts a table holds are such; the rest go to strtod, which in
// WebAssembly works in a software long double and takes a microsecond and a half a number.
std::optional<double> FastPath(std::string_view text) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  i += negative;
  std::uint64_t digits = 0;
  int significant = 0, exponent = 0;
  bool any = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any = true;
    if (digits == 0 && c == '0') {
      exponent -= point;  // a leading zero: only its place counts
      continue;
    }
    if (++significant > 15) return std::nullopt;
    digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    exponent -= point;
  }
  if (!any) return std::nullopt;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return std::nullopt;
    ++i;
    const bool minus = i < text.size() && text[i] == '-';
    i += minus || (i < text.size() && text[i] == '+');
    int e = 0;
    const std::size_t first = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && e < 1000; ++i) {
      e = e * 10 + (text[i] - '0');
    }
    if (i == first || i != text.size()) return std::nullopt;
    exponent += minus ? -e : e;
  }
  double value = static_cast<double>(digits);
  if (digits != 0) {
    if (exponent < -22 || exponent > 22) return std::nullopt;
    value = exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
  }
  return negative ? -value : value;
}

}  // namespace
#endif

std::optional<double> ReadDouble(std::string_view text) {
  double value = 0;
#ifdef __EMSCRIPTEN__
  // What strtod reads beyond from_chars: leading blanks, '+' and hexadecimal.
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
      text.find_first_of("xX") != std::string_view::npos) {
    return std::nullopt;
  }
  if (const auto fast = FastPath(text)) return fast;
  const std::string copy(text);  // NUL-terminated
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  // What from_chars calls out of range, strtod makes 0 or infinity: refused here as natively
  // ("1e-400" is no number, not 0; "1e400" is none either).
  const std::string_view mantissa = text.substr(0, text.find_first_of("eE"));
  if (value == 0 && mantissa.find_first_of("123456789") != std::string_view::npos) return std::nullopt;
  if (std::isinf(value) && text.find_first_of("nN") == std::string_view::npos) return std::nullopt;
#else
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
#endif
  return value;
}

std::string Shortest(double value) {
  return fmt::format(FMT_COMPILE("{}"), value);
}

std::string Operand(double value) {
  if (!(value < 0)) return Shortest(value);
  // Appended: GCC 12 warns falsely (-Wrestrict) on "(" + std::string at -O3.
  std::string bracketed = "(";
  return bracketed.append(Shortest(value)).append(")");
}

}  // namespace quorvane::meta
