// A result as papers print it ("t(38) = 2.10, p = .042"), read into its statistic, degrees of
// freedom and p value, each number with the digits it was printed to: a printed number stands for
// every value that rounds to it (2.10 is anything in [2.095, 2.105]).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quorvane::meta {

// A number as printed, with the interval of values that round to it.
struct Printed {
  double value = 0;
  int decimals = 0;  // digits after the decimal mark
  double Lo() const;
  double Hi() const;
};

// The digits after the decimal mark of a number's text ("2.10": 2, "12": 0).
int DecimalsOf(std::string_view text);

enum class Statistic { t, F, chisq, r, z, d, g };
const char* NameOf(Statistic statistic);

// The p value as reported: "p = .042", "p < .01", "p > .05", "ns".
struct ReportedP {
  enum class Relation { Equal, Less, Greater } relation = Relation::Equal;
  Printed value;
  // The interval it allows: "= .042" [.0415, .0425], "< .01" [0, .01], "= .000" [0, .0005],
  // "ns" and "> .05" [.05, 1].
  double Lo() const;
  double Hi() const;
  std::string Text() const;  // as a message writes it: "p = .042", "p < .01", "ns"
};

struct Reported {
  Statistic statistic = Statistic::t;
  std::optional<double> df1;  // F's effect df, the chi-square's df
  std::optional<double> df2;  // t's, r's and F's error df
  std::optional<double> n;    // the chi-square's N
  Printed value;
  std::optional<ReportedP> p;
  std::string Text() const;  // the statistic as a message writes it: "F(1, 38) = 4.12"
};

// Reads `text`, or says in one line why it cannot.
std::variant<Reported, std::string> ReadReported(std::string_view text);

}  // namespace quorvane::meta
