// Conversions, checked arithmetic, truncation and result text.
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "text_numbers.h"

namespace quorvane {

std::string_view Describe(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::TypeMismatch:
      return "Type mismatch";
    case ErrorKind::Overflow:
      return "Overflow";
    case ErrorKind::DivisionByZero:
      return "Division by zero";
    case ErrorKind::InvalidArgument:
      return "Invalid procedure call or argument";
  }
  return "Unknown error";
}

const char* CalcError::what() const noexcept {
  // The descriptions are string literals, so the view is NUL-terminated.
  return Describe(kind_).data();
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

[[noreturn]] void Raise(ErrorKind kind) {
  throw CalcError(kind);
}

// A strict number text, checked and measured. The digits are kept where they stand in the text;
// only the separator differs from what ParseDecimal reads.
struct StrictNumber {
  std::string_view body;  // sign through exponent, surrounding blanks removed
  bool negative = false;
  bool plain = false;              // body is already in ParseDecimal's form (full stop, no '+')
  std::int64_t lead_exponent = 0;  // decimal exponent of the first nonzero digit
};

// Saturates far beyond any exponent a Double can reach, so huge exponents cannot wrap around.
constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;

StrictNumber ScanStrict(std::string_view text, DecimalSeparator separator) {
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) Raise(ErrorKind::TypeMismatch);
  std::size_t end = text.find_last_not_of(' ') + 1;
  std::string_view s = text.substr(begin, end - begin);

  StrictNumber n;
  n.body = s;
  std::size_t i = 0;
  bool plus = false;
  if (s[i] == '+' || s[i] == '-') {
    n.negative = s[i] == '-';
    plus = !n.negative;
    ++i;
  }
  const std::string_view sep = separator.text();
  std::int64_t int_digits = 0, digits = 0, first_nonzero = -1;
  bool seen_separator = false;
  while (i < s.size()) {
    if (IsDigit(s[i])) {
      if (first_nonzero < 0 && s[i] != '0') first_nonzero = digits;
      ++digits;
      if (!seen_separator) ++int_digits;
      ++i;
    } else if (!seen_separator && s.substr(i, sep.size()) == sep) {
      seen_separator = true;
      i += sep.size();
    } else {
      break;
    }
  }
  if (digits == 0) Raise(ErrorKind::TypeMismatch);

  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    if (i == s.size() || !IsDigit(s[i])) Raise(ErrorKind::TypeMismatch);
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      exponent = std::min(exponent * 10 + (s[i] - '0'), kExponentCap);
    }
    if (exponent_negative) exponent = -exponent;
  }
  if (i != s.size()) Raise(ErrorKind::TypeMismatch);

  n.plain = !plus && separator.is_full_stop();
  n.lead_exponent = first_nonzero < 0 ? 0 : int_digits - 1 - first_nonzero + exponent;
  return n;
}

// Rounds a checked strict number to the nearest T. The text goes to ParseDecimal as it stands
// when it already has that form; otherwise a copy with the separator replaced by a full stop.
template <typename T>
T ConvertStrict(std::string_view text, DecimalSeparator separator) {
  const StrictNumber n = ScanStrict(text, separator);
  std::string rewritten;
  std::string_view body = n.body;
  if (!n.plain) {
    rewritten.reserve(body.size());
    const std::string_view sep = separator.text();
    std::size_t i = body[0] == '+' ? 1 : 0;
    while (i < body.size()) {
      if (body.compare(i, sep.size(), sep) == 0) {
        rewritten += '.';
        i += sep.size();
      } else {
        rewritten += body[i++];
      }
    }
    body = rewritten;
  }
  T value{};
  if (ParseDecimal(body, value) == Parsed::OutOfRange) {
    // Both ends of the range are reported alike; the magnitude tells them apart.
    if (n.lead_exponent >= 0) Raise(ErrorKind::Overflow);
    return n.negative ? -T{0} : T{0};
  }
  return value;
}

}  // namespace

DecimalSeparator::DecimalSeparator(std::string_view utf8) {
  if (utf8.empty() || utf8.size() > sizeof bytes_) return;
  for (char c : utf8) {
    if (IsDigit(c) || c == '+' || c == '-' || c == ' ' || c == 'e' || c == 'E' || c == '\0') {
      return;
    }
  }
  std::memcpy(bytes_, utf8.data(), utf8.size());
  size_ = static_cast<std::uint8_t>(utf8.size());
}

float ToSingle(std::string_view text, DecimalSeparator separator) {
  return ConvertStrict<float>(text, separator);
}

double ToDouble(std::string_view text, DecimalSeparator separator) {
  return ConvertStrict<double>(text, separator);
}

double ValOf(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) return 0;
  const std::size_t begin = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t sign_end = i;
  bool nonzero_integer = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) nonzero_integer |= text[i] != '0';
  bool has_digits = i > sign_end;
  if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) {
    }
    has_digits = true;
  }
  if (!has_digits) return 0;

  const bool negative = text[begin] == '-';
  // ParseDecimal takes no '+', so start after one.
  const std::size_t start = text[begin] == '+' ? sign_end : begin;
  const std::string_view number = text.substr(start, i - start);
  double value = 0;
  if (ParseDecimal(number, value) == Parsed::OutOfRange) {
    if (nonzero_integer) Raise(ErrorKind::Overflow);
    return negative ? -0.0 : 0.0;
  }
  return value;
}

namespace {

// The checks that follow every arithmetic step.
double Checked(double result) {
  if (std::isnan(result) || std::isinf(result)) Raise(ErrorKind::Overflow);
  return result;
}

}  // namespace

double Add(double a, double b) {
  return Checked(a + b);
}
double Subtract(double a, double b) {
  return Checked(a - b);
}
double Multiply(double a, double b) {
  return Checked(a * b);
}

double Divide(double a, double b) {
  if (b == 0) Raise(a == 0 ? ErrorKind::Overflow : ErrorKind::DivisionByZero);
  return Checked(a / b);
}

float StoreAsSingle(double value) {
  const float stored = static_cast<float>(value);
  if (std::isinf(stored)) Raise(ErrorKind::Overflow);
  return stored;
}

double PowerOf(double x, double y) {
  if (y == 2) return Multiply(x, x);
  if (x < 0 && y != std::trunc(y)) Raise(ErrorKind::InvalidArgument);
  if (y == 0.5) return std::sqrt(x);
  if (x == 0 && y < 0) Raise(ErrorKind::DivisionByZero);
  return Checked(std::pow(x, y));
}

double IntOf(double x) {
  return std::floor(x);
}

double TruncateTo(double x, int scale) {
  return Divide(IntOf(Multiply(x, scale)), scale);
}

std::string DisplayText(double value, DecimalSeparator separator) {
  if (value == 0) return "0";  // also for negative zero
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  // Scientific with 14 digits after the point is exactly 15 significant digits, correctly rounded.
  const std::string scientific = Scientific(value, 14);
  std::string_view sci = scientific;

  const bool negative = sci[0] == '-';
  if (negative) sci.remove_prefix(1);
  // The form is d.dddddddddddddde+XX: fifteen digits, then the exponent from a fixed place.
  constexpr std::size_t kExponentAt = 16;
  int exponent = 0;
  std::from_chars(sci.data() + kExponentAt + (sci[kExponentAt + 1] == '+' ? 2 : 1),
                  sci.data() + sci.size(), exponent);
  char digits[15];
  digits[0] = sci[0];
  std::memcpy(digits + 1, sci.data() + 2, 14);
  std::size_t count = 15;
  // Near the top of the range, 15 digits can round above the largest Double; the text then
  // holds the largest 15-digit value below it instead, so that every text shown reads back.
  if (exponent == 308 && std::string_view(digits, 15) > "179769313486231") {
    std::memcpy(digits, "179769313486231", 15);
  }
  while (count > 1 && digits[count - 1] == '0') --count;
  const std::string_view significant(digits, count);
  const std::string_view sep = separator.text();

  std::string out;
  if (negative) out += '-';
  if (exponent >= 15) {
    out += significant[0];
    if (count > 1) {
      out += sep;
      out += significant.substr(1);
    }
    out += "E+";  // the exponent is 15 or more, so it has its two digits
    out += std::to_string(exponent);
  } else if (exponent < 0) {
    out += '0';
    out += sep;
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += significant;
  } else {
    const std::size_t integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (count <= integer_digits) {
      out += significant;
      out.append(integer_digits - count, '0');
    } else {
      out += significant.substr(0, integer_digits);
      out += sep;
      out += significant.substr(integer_digits);
    }
  }
  return out;
}

}  // namespace quorvane
