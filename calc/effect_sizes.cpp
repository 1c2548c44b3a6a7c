// The four calculations. Each line is one checked step; the order of the steps is the order in
// which errors are raised, so it must not be rearranged.
#include "effect_sizes.h"

#include <cmath>

namespace quorvane {

namespace {

constexpr int kFourDecimals = 10000;
constexpr int kThreeDecimals = 1000;

std::string Shown(double value, int scale, DecimalSeparator separator) {
  return DisplayText(TruncateTo(value, scale), separator);
}

// (square / (square + 4))^0.5, with the square evaluated once for each place it stands.
double RFromSquare(double base) {
  const double numerator = PowerOf(base, 2);
  const double denominator = Add(PowerOf(base, 2), 4);
  return PowerOf(Divide(numerator, denominator), 0.5);
}

}  // namespace

DAndR EffectFromMeans(Design design, std::string_view mean1, std::string_view mean2,
                      std::string_view ms_error, DecimalSeparator separator) {
  double d = 0, r = 0;
  if (design == Design::BG) {
    const float m1 = ToSingle(mean1, separator);
    const float m2 = ToSingle(mean2, separator);
    const float ms = ToSingle(ms_error, separator);
    const double diff = Subtract(m1, m2);
    const double s = PowerOf(ms, 0.5);
    d = std::fabs(Divide(diff, s));
    r = RFromSquare(d);
  } else {
    // The texts keep full Double precision: each is read only as the arithmetic reaches it.
    const double m1 = ToDouble(mean1, separator);
    const double diff = Subtract(m1, ToDouble(mean2, separator));
    const double s = PowerOf(Multiply(ToDouble(ms_error, separator), 2), 0.5);
    d = std::fabs(Divide(diff, s));
    r = RFromSquare(Multiply(d, 2));
  }
  return {Shown(d, kFourDecimals, separator), Shown(r, kFourDecimals, separator)};
}

OptionalDAndR EffectFromF(Design design, std::string_view f, std::string_view df_effect,
                          std::string_view df_error, DecimalSeparator separator) {
  const float f_value = ToSingle(f, separator);
  const float dfe = ToSingle(df_error, separator);
  const float dfx = ToSingle(df_effect, separator);

  std::optional<double> d;
  if (dfx == 1.0f) {
    if (design == Design::BG) {
      const double a = Multiply(2, PowerOf(f_value, 0.5));
      const double b = Add(dfe, 2);
      d = Divide(a, PowerOf(b, 0.5));
    } else {
      const double a = PowerOf(f_value, 0.5);
      const double b = Add(dfe, 1);
      d = Divide(a, PowerOf(b, 0.5));
    }
  }
  // The one product kept as a Single: F 9.7 with df 3 gives r 0.4942, not the Double's 0.4943.
  const float x = StoreAsSingle(Multiply(dfx, f_value));
  const double r = PowerOf(Divide(x, Add(x, dfe)), 0.5);

  OptionalDAndR out;
  if (d) out.d = Shown(*d, kFourDecimals, separator);
  out.r = Shown(r, kFourDecimals, separator);
  return out;
}

std::string ChiSquareFromTable(std::string_view ul_text, std::string_view ur_text,
                               std::string_view ll_text, std::string_view lr_text,
                               DecimalSeparator separator,
                               const std::function<void(const std::string&)>& receive_chi_square) {
  const double ul = ValOf(ul_text);
  const double ll = ValOf(ll_text);
  const double ur = ValOf(ur_text);
  const double lr = ValOf(lr_text);

  const double r1 = Add(ul, ur);
  const double r2 = Add(ll, lr);
  const double c1 = Add(ul, ll);
  const double c2 = Add(ur, lr);
  const double n = Add(r1, r2);

  const double e_ul = Divide(Multiply(r1, c1), n);
  const double e_ur = Divide(Multiply(r1, c2), n);
  const double e_ll = Divide(Multiply(r2, c1), n);
  const double e_lr = Divide(Multiply(r2, c2), n);

  const auto term = [](double observed, double expected) {
    return Divide(PowerOf(Subtract(observed, expected), 2), expected);
  };
  // Left to right: each sum is taken before the next term is computed.
  double chi_square = term(ul, e_ul);
  chi_square = Add(chi_square, term(ur, e_ur));
  chi_square = Add(chi_square, term(ll, e_ll));
  chi_square = Add(chi_square, term(lr, e_lr));

  chi_square = TruncateTo(chi_square, kThreeDecimals);
  receive_chi_square(DisplayText(chi_square, separator));

  const double r = PowerOf(Divide(chi_square, n), 0.5);
  return Shown(r, kFourDecimals, separator);
}

std::string RFromChiSquare(ChiSquareDf df, std::string_view chi_square, std::string_view n,
                           DecimalSeparator separator) {
  const float x = ToSingle(chi_square, separator);
  const float count = ToSingle(n, separator);
  const double q = df == ChiSquareDf::One ? Divide(x, count) : Divide(x, Add(count, x));
  return Shown(PowerOf(q, 0.5), kFourDecimals, separator);
}

}  // namespace quorvane
