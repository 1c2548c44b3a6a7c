/*
 * Converts already checked decimal text to a float or double, and a double to scientific text.
 * Both ParseDecimal overloads forward to one Parse template, whose body is picked at compile time
 * for the platform. Either body writes the caller's value only when it returns Ok, so callers must
 * look at the result first.
 */
#include "text_numbers.h"

#include <cmath>

#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#else
#include <charconv>
#endif

namespace quorvane {

namespace {

#ifdef __EMSCRIPTEN__
// Its strtof and strtod round the decimal text straight to the type, never through another.
float CParse(const char* text, char** end, float*) {
  return std::strtof(text, end);
}
double CParse(const char* text, char** end, double*) {
  return std::strtod(text, end);
}

template <typename T>
Parsed Parse(std::string_view text, T& value) {
  const std::string copy(text);  // NUL-terminated
  char* end = nullptr;
  // The null pointer only selects the overload by type, so a float is parsed by strtof and rounded
  // once.
  const T result = CParse(copy.c_str(), &end, static_cast<T*>(nullptr));
  // Tells a true zero from an underflow: "0e5" has its first nonzero digit after the e and stays
  // 0, while "1e-400" is OutOfRange. Without an exponent the second search gives npos, so a
  // nonzero digit anywhere counts.
  const bool nonzero_digit = copy.find_first_of("123456789") < copy.find_first_of("eE");
  if (std::isinf(result) || (result == 0 && nonzero_digit)) return Parsed::OutOfRange;
  value = result;
  return Parsed::Ok;
}
#else
template <typename T>
Parsed Parse(std::string_view text, T& value) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc::result_out_of_range ? Parsed::OutOfRange : Parsed::Ok;
}
#endif

}  // namespace

Parsed ParseDecimal(std::string_view text, float& value) {
  return Parse(text, value);
}

Parsed ParseDecimal(std::string_view text, double& value) {
  return Parse(text, value);
}

std::string Scientific(double value, int decimals) {
  // DisplayText asks for 14 decimals, which needs at most 22 characters, as in "-d.", 14 digits
  // and "e-308".
  char buffer[48];
#ifdef __EMSCRIPTEN__
  const int length = std::snprintf(buffer, sizeof buffer, "%.*e", decimals, value);
  return std::string(buffer, static_cast<std::size_t>(length));
#else
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, decimals);
  return std::string(buffer, result.ptr);
#endif
}

}  // namespace quorvane
