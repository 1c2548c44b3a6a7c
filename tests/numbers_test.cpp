// Conversions, checked arithmetic, truncation and result text, as tables of named cases.
#include "numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {
namespace {

// The tests hand a separator to the conversions and to DisplayText explicitly, so expected texts
// and values here do not hang on the locale of the machine that runs them.
const DecimalSeparator kFullStop{"."};
const DecimalSeparator kComma{","};
// Two bytes in UTF-8, so a separator must be matched as a whole text and not as one char; the
// table below also feeds just its first byte and expects a type mismatch.
const DecimalSeparator kArabic{"\xd9\xab"};  // U+066B ARABIC DECIMAL SEPARATOR

// Either a value or the error kind a step must raise.
struct Outcome {
  // Value and Fails each fill exactly one of the two members. ExpectOutcome relies on that: it
  // dereferences value once it knows error is empty, so an Outcome with neither set would be
  // undefined behaviour.
  std::optional<double> value;
  std::optional<ErrorKind> error;
};
// A float argument widens to double without change, so Value(0.1f) expects 0.100000001490116...,
// which is a different outcome from Value(0.1).
Outcome Value(double v) {
  return {v, std::nullopt};
}
Outcome Fails(ErrorKind k) {
  return {std::nullopt, k};
}

// Runs step once and compares what it returns or throws with the expected outcome. Only CalcError
// is caught; another exception type leaves the helper and ends the whole test. The return type
// must stay void because the ASSERT macros return from the function without a value.
template <typename F>
void ExpectOutcome(const std::string& name, const Outcome& expected, F&& step) {
  // The tables share this helper, so a failure's line number alone would not tell which row broke;
  // the trace adds the row's name.
  SCOPED_TRACE(name);
  try {
    const double got = step();
    // A failed ASSERT leaves this helper only, so the caller's loop still goes on to the next row.
    // It also keeps the lines below from reading an empty value.
    ASSERT_FALSE(expected.error) << "expected error " << static_cast<int>(*expected.error)
                                 << ", got " << got;
    // Bitwise equality, so -0 and 0 are told apart and nothing is "close enough".
    EXPECT_EQ(std::signbit(got), std::signbit(*expected.value)) << got;
    // A NaN result fails here whatever was expected, since NaN compares unequal even to itself.
    EXPECT_EQ(got, *expected.value);
  } catch (const CalcError& e) {
    // The mirror of the check above: it guards the dereference on the next line when a step throws
    // although a value was expected.
    ASSERT_TRUE(expected.error) << "unexpected error " << e.number();
    EXPECT_EQ(e.kind(), *expected.error);
  }
}

// The two outcomes are separate because one text can succeed in one width and fail in the other:
// 1e39 overflows a Single but fits a Double. The text is a std::string so that a row can hold a
// NUL byte.
struct ConversionCase {
  const char* name;
  std::string text;
  DecimalSeparator separator;
  Outcome single;
  Outcome dbl;
};

constexpr auto kTM = ErrorKind::TypeMismatch;
constexpr auto kOv = ErrorKind::Overflow;
constexpr float kMaxSingle = std::numeric_limits<float>::max();

TEST(StrictConversion, SingleAndDoubleTable) {
  const std::string digits1000(1000, '7');
  // After the point come 1048576 zeros and then the 1, so the digits alone are worth 10^-1048577;
  // the exponent 1048581 lifts that to 10^4. Judging the range from the digits or the exponent
  // alone would give zero or an overflow instead of 10000.
  const std::string megabyte_zeros = "0." + std::string(1 << 20, '0') + "1e1048581";
  // Some literals are split in two on purpose: an octal or hex escape swallows the digits that
  // follow it, so "\0" and "2" must stay apart. The row with the NUL also passes its length, 3,
  // because the text would otherwise end at that byte.
  const std::vector<ConversionCase> cases = {
      {"plain integer", "10", kFullStop, Value(10), Value(10)},
      {"tenth is the nearest Single", "0.1", kFullStop, Value(0.1f), Value(0.1)},
      {"Single 0.1 widened", "0.1", kFullStop, Value(0.100000001490116119384765625), Value(0.1)},
      {"3.1 as Single lies below", "3.1", kFullStop, Value(3.099999904632568359375), Value(3.1)},
      {"blanks around", "  -2.5  ", kFullStop, Value(-2.5), Value(-2.5)},
      {"plus sign", "+4", kFullStop, Value(4), Value(4)},
      {"leading point", ".5", kFullStop, Value(0.5), Value(0.5)},
      {"trailing point", "5.", kFullStop, Value(5), Value(5)},
      {"exponent", "1.5E3", kFullStop, Value(1500), Value(1500)},
      {"lower-case exponent with sign", "25e-1", kFullStop, Value(2.5), Value(2.5)},
      {"negative zero", "-0", kFullStop, Value(-0.0), Value(-0.0)},
      {"one as 1.00000001", "1.00000001", kFullStop, Value(1), Value(1.00000001)},
      {"empty", "", kFullStop, Fails(kTM), Fails(kTM)},
      {"one blank", " ", kFullStop, Fails(kTM), Fails(kTM)},
      {"sign only", "-", kFullStop, Fails(kTM), Fails(kTM)},
      {"point only", ".", kFullStop, Fails(kTM), Fails(kTM)},
      {"trailing letter", "12a", kFullStop, Fails(kTM), Fails(kTM)},
      {"two points", "1.2.3", kFullStop, Fails(kTM), Fails(kTM)},
      {"exponent without digits", "1e", kFullStop, Fails(kTM), Fails(kTM)},
      {"exponent without mantissa", "e5", kFullStop, Fails(kTM), Fails(kTM)},
      {"inner blank", "1 2", kFullStop, Fails(kTM), Fails(kTM)},
      {"blank after sign", "- 2", kFullStop, Fails(kTM), Fails(kTM)},
      {"tab is not a blank", "\t1", kFullStop, Fails(kTM), Fails(kTM)},
      {"infinity word", "inf", kFullStop, Fails(kTM), Fails(kTM)},
      {"hexadecimal", "0x10", kFullStop, Fails(kTM), Fails(kTM)},
      {"embedded NUL",
       std::string("1\0"
                   "2",
                   3),
       kFullStop, Fails(kTM), Fails(kTM)},
      {"Arabic-Indic digit", "\xd9\xa1", kFullStop, Fails(kTM), Fails(kTM)},
      {"full-width digit", "\xef\xbc\x91", kFullStop, Fails(kTM), Fails(kTM)},
      {"comma under full stop", "1,5", kFullStop, Fails(kTM), Fails(kTM)},
      {"comma locale reads comma", "1,5", kComma, Value(1.5), Value(1.5)},
      {"comma locale rejects full stop", "1.5", kComma, Fails(kTM), Fails(kTM)},
      {"comma locale with exponent", "-2,5e1", kComma, Value(-25), Value(-25)},
      {"multi-byte separator",
       "2\xd9\xab"
       "5",
       kArabic, Value(2.5), Value(2.5)},
      {"half a multi-byte separator",
       "2\xd9"
       "5",
       kArabic, Fails(kTM), Fails(kTM)},
      {"largest Single", "3.4028235e38", kFullStop, Value(kMaxSingle), Value(3.4028235e38)},
      {"rounds down to largest Single", "3.40282356e38", kFullStop, Value(kMaxSingle),
       Value(3.40282356e38)},
      {"rounds up past largest Single", "3.4028236e38", kFullStop, Fails(kOv), Value(3.4028236e38)},
      {"1e39", "1e39", kFullStop, Fails(kOv), Value(1e39)},
      {"-1e39", "-1e39", kFullStop, Fails(kOv), Value(-1e39)},
      {"1e309", "1e309", kFullStop, Fails(kOv), Fails(kOv)},
      {"underflow to zero", "1e-50", kFullStop, Value(0), Value(1e-50)},
      {"underflow keeps sign", "-1e-400", kFullStop, Value(-0.0), Value(-0.0)},
      {"subnormal Single", "1e-45", kFullStop, Value(1.40129846e-45f), Value(1e-45)},
      {"huge exponent", "1e999999999", kFullStop, Fails(kOv), Fails(kOv)},
      {"huge negative exponent", "1e-999999999", kFullStop, Value(0), Value(0)},
      {"exponent beyond 64 bits", "1e99999999999999999999999", kFullStop, Fails(kOv), Fails(kOv)},
      {"zero with huge exponent", "0e99999999999999999999", kFullStop, Value(0), Value(0)},
      {"thousand digits", digits1000, kFullStop, Fails(kOv), Fails(kOv)},
      {"thousand digits scaled down", digits1000 + "e-999", kFullStop, Value(7.777777777f),
       Value(7.7777777777777777)},
      {"megabyte of zeros", megabyte_zeros, kFullStop, Value(1e4), Value(1e4)},
  };
  for (const auto& c : cases) {
    // Widening the Single to double is exact, so the comparison still sees each bit of the Single
    // result.
    ExpectOutcome(std::string(c.name) + " as Single", c.single,
                  [&] { return static_cast<double>(ToSingle(c.text, c.separator)); });
    ExpectOutcome(std::string(c.name) + " as Double", c.dbl,
                  [&] { return ToDouble(c.text, c.separator); });
  }
}

TEST(StrictConversion, SingleIsRoundedFromTheDecimalTextNotThroughADouble) {
  // 1.00000005960464477539062500000001 lies just above the midpoint between 1 and the next
  // Single; through a Double it would first round to the midpoint and then down to 1.
  EXPECT_EQ(ToSingle("1.00000005960464477539062500000001", kFullStop), 1.00000011920928955078125f);
  // This text is exactly 1 + 2^-24, halfway between 1 and the next Single, 1 + 2^-23. The extra
  // digits in the case above are what tip it upwards.
  EXPECT_EQ(ToSingle("1.000000059604644775390625", kFullStop), 1.0f);  // the tie goes to even
}

// Unlike the strict conversions, ValOf reads the longest usable start of the text and ignores the
// rest, so no row expects a type mismatch: "12abc" gives 12 and "abc" gives 0. It takes no
// separator and stops at a comma. An exponent is not read either, so "1e3" gives 1. Overflow is
// still an error.
TEST(ValOf, Table) {
  const struct {
    const char* name;
    std::string text;
    Outcome expected;
  } cases[] = {
      {"empty", "", Value(0)},
      {"blanks", "   ", Value(0)},
      {"trailing letters", "12abc", Value(12)},
      {"comma stops reading", "1,5", Value(1)},
      {"letters first", "abc", Value(0)},
      {"leading blank and sign", " -2.5", Value(-2.5)},
      {"plus", "+7.25", Value(7.25)},
      {"leading point", ".5", Value(0.5)},
      {"point without digits", "5.x", Value(5)},
      {"sign alone", "-", Value(0)},
      {"no exponent read", "1e3", Value(1)},
      {"second point stops", "1.2.3", Value(1.2)},
      {"blank inside stops", "1 2", Value(1)},
      {"NUL stops",
       std::string("3\0"
                   "4",
                   3),
       Value(3)},
      {"negative zero", "-0", Value(-0.0)},
      {"beyond Double range", "1" + std::string(400, '0'), Fails(kOv)},
      {"tiny fraction", "0." + std::string(400, '0') + "1", Value(0)},
  };
  for (const auto& c : cases) ExpectOutcome(c.name, c.expected, [&] { return ValOf(c.text); });
}

// Each step is stored as a callable so that it throws inside ExpectOutcome and not while the table
// is being built. Note the split for a zero divisor: a nonzero dividend gives DivisionByZero,
// while 0 / 0 gives Overflow. Results too small for a Double become 0 without an error.
TEST(Arithmetic, ErrorsAndResults) {
  constexpr double kBig = std::numeric_limits<double>::max();
  const struct {
    const char* name;
    std::function<double()> step;
    Outcome expected;
  } cases[] = {
      {"1 / 0", [] { return Divide(1, 0); }, Fails(ErrorKind::DivisionByZero)},
      {"-1 / 0", [] { return Divide(-1, 0); }, Fails(ErrorKind::DivisionByZero)},
      {"0 / 0", [] { return Divide(0, 0); }, Fails(kOv)},
      {"0 / -0", [] { return Divide(0, -0.0); }, Fails(kOv)},
      {"quotient overflow", [] { return Divide(kBig, 0.5); }, Fails(kOv)},
      {"quotient underflow is quiet", [] { return Divide(1e-300, 1e300); }, Value(0)},
      {"sum overflow", [] { return Add(kBig, kBig); }, Fails(kOv)},
      {"difference overflow", [] { return Subtract(-kBig, kBig); }, Fails(kOv)},
      {"product overflow", [] { return Multiply(1e200, 1e200); }, Fails(kOv)},
      {"plain sum", [] { return Add(0.1, 0.2); }, Value(0.1 + 0.2)},
      {"power 0.5 of negative", [] { return PowerOf(-1, 0.5); }, Fails(ErrorKind::InvalidArgument)},
      {"power 0.5 of zero", [] { return PowerOf(0, 0.5); }, Value(0)},
      {"power 0.5", [] { return PowerOf(4, 0.5); }, Value(2)},
      {"power 2 of negative", [] { return PowerOf(-3, 2); }, Value(9)},
      {"power 2 overflow", [] { return PowerOf(1e155, 2); }, Fails(kOv)},
      {"power 3", [] { return PowerOf(-2, 3); }, Value(-8)},
      {"zero to a negative power", [] { return PowerOf(0, -1); }, Fails(ErrorKind::DivisionByZero)},
      {"IntOf positive", [] { return IntOf(2.7); }, Value(2)},
      {"IntOf negative", [] { return IntOf(-2.3); }, Value(-3)},
      {"Single store", [] { return double{StoreAsSingle(29.1)}; }, Value(29.1f)},
      {"Single store overflow", [] { return double{StoreAsSingle(1e39)}; }, Fails(kOv)},
  };
  for (const auto& c : cases) ExpectOutcome(c.name, c.expected, c.step);
}

TEST(TruncateTo, Table) {
  const struct {
    double x;
    int scale;
    double expected;
  } cases[] = {
      {0.447213, 10000, 0.4472},  {0.99999, 10000, 0.9999}, {-0.00001, 10000, -0.0001},
      {0.0029, 10000, 0.0028},    {20.0 / 3, 1000, 6.666},  {1, 10000, 1},
      {9.0909090909, 1000, 9.09}, {-6.3312, 1000, -6.332},  {0, 10000, 0},
  };
  for (const auto& c : cases) {
    // The equality is exact, so the result must be the Double nearest to the decimal, as 4472 /
    // 10000 is for 0.4472.
    EXPECT_EQ(TruncateTo(c.x, c.scale), c.expected) << c.x << " at " << c.scale;
  }
  // The scaled value, 1e309, is beyond the Double range, so this raises an error even though 1e305
  // itself is a valid Double.
  EXPECT_THROW(TruncateTo(1e305, 10000), CalcError);
}

// The rows fix 15 significant digits, exponent form from 1e15 upwards and no sign on zero. The
// largest Double would round to 1.79769313486232E+308, which no Double can hold, so its last digit
// is lowered to keep the text readable as a number.
TEST(DisplayText, Table) {
  const struct {
    double value;
    DecimalSeparator separator;
    const char* expected;
  } cases[] = {
      {1, kFullStop, "1"},
      {0.5, kFullStop, "0.5"},
      {0.4472, kFullStop, "0.4472"},
      {-0.25, kFullStop, "-0.25"},
      {0, kFullStop, "0"},
      {-0.0, kFullStop, "0"},
      {1234.5, kFullStop, "1234.5"},
      {0.381, kFullStop, "0.381"},
      {9.09, kFullStop, "9.09"},
      {0.0001, kFullStop, "0.0001"},
      {-0.0001, kFullStop, "-0.0001"},
      {100, kFullStop, "100"},
      {0.1 + 0.2, kFullStop, "0.3"},  // 15 significant digits hide the binary tail
      {2.0 / 3, kFullStop, "0.666666666666667"},
      {123456789012345, kFullStop, "123456789012345"},
      {999999999999999.9, kFullStop, "1E+15"},  // rounds up into the exponent form
      {1e15, kFullStop, "1E+15"},
      {1.5e20, kFullStop, "1.5E+20"},
      {-2.5e100, kFullStop, "-2.5E+100"},
      {1.7976931348623157e308, kFullStop, "1.79769313486231E+308"},  // not ...232, beyond range
      {-1.797693134862315e308, kFullStop, "-1.79769313486231E+308"},
      {1.79769313486230e308, kFullStop, "1.7976931348623E+308"},
      {1.25e-7, kFullStop, "0.000000125"},
      {0.5, kComma, "0,5"},
      {-1234.5, kComma, "-1234,5"},
      {1.5e20, kComma, "1,5E+20"},
      {0.4472, kArabic,
       "0\xd9\xab"
       "4472"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DisplayText(c.value, c.separator), c.expected) << c.value;
  }
}

TEST(DisplayText, ReadsBackUnderItsSeparator) {
  for (double v : {0.4472, -6.331, 1.5e20, 123456.7891, 1e-9, 1.7976931348623157e308, 4.9e-324}) {
    for (DecimalSeparator sep : {kFullStop, kComma, kArabic}) {
      const std::string shown = DisplayText(v, sep);
      // Texts are compared, not values, because 15 digits cannot carry each Double: 123456.7891
      // survives, but the largest Double reads back slightly smaller. What must hold is that
      // showing the value read back gives the same text again.
      EXPECT_EQ(DisplayText(ToDouble(shown, sep), sep), shown) << v << " with " << sep.text();
    }
  }
}

// A digit, a sign, a blank or an "e" as separator would clash with characters that already have a
// meaning in a number. The constructor does not throw on such texts but falls back to the full
// stop.
TEST(DecimalSeparator, UnusableTextsLeaveTheFullStop) {
  for (const char* text : {"", "1", "-", " ", "e", "too long"}) {
    EXPECT_EQ(DecimalSeparator(text).text(), ".") << '"' << text << '"';
  }
  // Without this check a constructor that ignored its argument would pass the loop above.
  EXPECT_EQ(DecimalSeparator(",").text(), ",");
}

TEST(CalcError, NumbersAndDescriptions) {
  const struct {
    ErrorKind kind;
    int number;
    const char* description;
  } cases[] = {
      {ErrorKind::TypeMismatch, 13, "Type mismatch"},
      {ErrorKind::Overflow, 6, "Overflow"},
      {ErrorKind::DivisionByZero, 11, "Division by zero"},
      {ErrorKind::InvalidArgument, 5, "Invalid procedure call or argument"},
  };
  for (const auto& c : cases) {
    const CalcError e(c.kind);
    EXPECT_EQ(e.number(), c.number);
    // Both sides are C strings, so EXPECT_STREQ is needed to compare the characters; EXPECT_EQ
    // would compare the pointers.
    EXPECT_STREQ(e.what(), c.description);
  }
}

}  // namespace
}  // namespace quorvane
