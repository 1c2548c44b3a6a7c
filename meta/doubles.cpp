#include "doubles.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <cstdlib>
#else
#include <charconv>
#endif

namespace quorvane::meta {

std::optional<double> ReadDouble(std::string_view text) {
  double value = 0;
#ifdef __EMSCRIPTEN__
  // What strtod reads beyond from_chars: leading blanks, '+' and hexadecimal.
  if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
      text.find_first_of("xX") != std::string_view::npos) {
    return std::nullopt;
  }
  const std::string copy(text);  // NUL-terminated
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
#else
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
#endif
  return value;
}

std::string Shortest(double value) {
  return fmt::format(FMT_COMPILE("{}"), value);
}

}  // namespace quorvane::meta
