// The numeric model every calculation shares: typed text to numbers, checked IEEE 754 arithmetic,
// truncation to a fixed number of decimals, result text, and the one error type.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace quorvane {

// The kinds of CalcError, valued by the error number the user is shown.
enum class ErrorKind : int {
  // A strict conversion met a text that is not a number (empty and all-blank texts included).
  TypeMismatch = 13,
  // A converted value or an arithmetic result lies beyond the range of its type, or 0 / 0.
  Overflow = 6,
  // A nonzero value divided by zero.
  DivisionByZero = 11,
  // A negative number raised to the power 0.5.
  InvalidArgument = 5,
};

// Short English description of a kind, e.g. "Type mismatch".
std::string_view Describe(ErrorKind kind);

// The one error of the calculations; raised at the failing step and never caught below the top.
class CalcError : public std::exception {
 public:
  explicit CalcError(ErrorKind kind) : kind_(kind) {}
  ErrorKind kind() const { return kind_; }
  int number() const { return static_cast<int>(kind_); }
  const char* what() const noexcept override;

 private:
  ErrorKind kind_;
};

// The decimal separator of the user's locale, as UTF-8 (one to four bytes, e.g. "," or U+066B).
// Built by the caller and passed in: the core keeps no locale of its own. A text that could not
// serve as a separator (empty, too long, or holding a digit, sign, blank or exponent letter)
// leaves the full stop.
class DecimalSeparator {
 public:
  constexpr DecimalSeparator() = default;
  explicit DecimalSeparator(std::string_view utf8);
  std::string_view text() const { return {bytes_, size_}; }
  bool is_full_stop() const { return size_ == 1 && bytes_[0] == '.'; }

 private:
  char bytes_[4] = {'.', 0, 0, 0};
  std::uint8_t size_ = 1;
};

// Strict conversions. The whole text, blanks allowed around it, must be an optional sign, digits
// with at most one locale separator, and an optional exponent (E or e, optional sign, digits).
// The decimal text is rounded straight to the nearest value of the type, never through a wider
// one, so 0.1 read as a Single is 0.100000001490116... when it later enters Double arithmetic.
// Raise TypeMismatch on anything else and Overflow when the rounded value is not finite; a value
// too small for the type quietly becomes 0 or a subnormal.
float ToSingle(std::string_view text, DecimalSeparator separator);
double ToDouble(std::string_view text, DecimalSeparator separator);

// Lenient reader: skips leading blanks, reads sign, digits and an optional full stop with digits
// (the full stop whatever the locale), ignores the rest; no number at the start yields 0.
// Raises only Overflow, for a number beyond the Double range.
double ValOf(std::string_view text);

// Checked Double arithmetic. After each step: a nonzero value divided by zero raises
// DivisionByZero, 0 / 0 raises Overflow, a result beyond the Double range raises Overflow.
// Underflow and inexact results are not errors.
double Add(double a, double b);
double Subtract(double a, double b);
double Multiply(double a, double b);
double Divide(double a, double b);

// Rounds a Double result to the Single it is stored as; Overflow when that is beyond Single range.
float StoreAsSingle(double value);

// x to the power y. The calculations use y = 2 (x * x) and y = 0.5 (square root, InvalidArgument
// for negative x). Any result beyond the Double range raises Overflow.
double PowerOf(double x, double y);

// The greatest integer not greater than x.
double IntOf(double x);

// IntOf(x * scale) / scale, each step a checked Double operation: cuts toward minus infinity and
// never rounds up. Because x * scale is a binary product, a value on a decimal boundary can land
// one unit low: TruncateTo(0.0029, 10000) is 0.0028.
double TruncateTo(double x, int scale);

// The value rounded to 15 significant digits, without trailing zeros, with the locale separator.
// Below 10^15 in plain decimal form (0.4472, -0.25, 1234.5); from 10^15 up as 1E+15, 1.5E+20.
// Negative zero shows as 0.
std::string DisplayText(double value, DecimalSeparator separator);

}  // namespace quorvane
