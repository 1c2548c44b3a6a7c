// A result as papers print it ("t(38) = 2.10, p = .042"), read into its statistic, degrees of
// freedom and p value, each number with the digits it was printed to: a printed number stands for
// every value that rounds to it (2.10 is anything in [2.095, 2.105]). One grammar reads a single
// result and every result of a whole paragraph, after the text is made plain: the minus signs,
// spaces and mathematical letters that PDFs paste are read as the characters they stand for.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quorvane::meta {

// A number as printed, with the interval of values that round to it.
struct Printed {
  double value = 0;
  // The place of the last printed digit: digits after the decimal mark, less a power of ten's
  // exponent ("2.10": 2; "12": 0; "4.2e-3": 4; "1e-04": 4).
  int decimals = 0;
  double Lo() const;
  double Hi() const;
  std::string Text() const;  // to the digits it was printed to: "2.10", "-0.30", "1200"
};

// The place of the last digit of a number's text, as Printed::decimals counts it.
int DecimalsOf(std::string_view text);

// Q is a test of heterogeneity: read in a paragraph, never a study's effect.
enum class Statistic { t, F, chisq, r, z, d, g, Q };
const char* NameOf(Statistic statistic);
// t, F, chi2, r, z and Q have a p of their own; d and g do not.
bool IsTest(Statistic statistic);

// The p value as reported: "p = .042", "p < .01", "p > .05", "ns".
struct ReportedP {
  enum class Relation { Equal, Less, Greater } relation = Relation::Equal;
  Printed value;
  bool one_sided = false;  // "one-tailed", "one-sided"
  // The interval it allows: "= .042" [.0415, .0425], "< .01" [0, .01], "= .000" [0, .0005],
  // "ns" and "> .05" [.05, 1].
  double Lo() const;
  double Hi() const;
  std::string Text() const;  // as a message writes it: "p = .042", "p < .01", "ns"
};

// A number printed beside a result: an effect size, an MSE, or a confidence interval (of the
// estimate printed just before it).
struct Part {
  enum class Kind { d, g, r, eta2, mse, ci } kind = Kind::d;
  Printed value;  // the estimate, or the interval's lower end
  Printed upper;  // the interval's upper end
  double level = 95;
  // A within-subject d: d_z (t / √n of a paired t), or d_av and d_rm, which need the pre-post r.
  enum class Within { no, dz, other } within = Within::no;
};
const char* NameOf(Part::Kind kind);

struct Reported {
  Statistic statistic = Statistic::t;
  std::optional<double> df1;  // F's effect df, the chi-square's and Q's df
  std::optional<double> df2;  // t's, r's and F's error df
  std::optional<double> n;    // the N printed with it ("chi2(1, N = 90)", "N = 50")
  Printed value;
  std::optional<ReportedP> p;
  std::vector<Part> parts;  // what follows the result: "d = 0.68", "95% CI [0.10, 0.80]"
  bool paired = false;      // a t its sentence calls paired (within-subject, repeated measures)
  std::string Text() const;  // the statistic as a message writes it: "F(1, 38) = 4.12"
  // A t's df with decimals: a Welch test's, which is no group size.
  bool FractionalDf() const;
};

// Where a result stands in the text it was read from (bytes), and its reading or why it cannot be
// read ("D = 0.12": a Kolmogorov-Smirnov D, refused by name).
template <typename Reading>
struct FoundAt {
  FoundAt(std::variant<Reading, std::string> read, std::size_t from, std::size_t to,
          std::string alone_text = {})
      : reading(std::move(read)), begin(from), end(to), alone(std::move(alone_text)) {}
  std::variant<Reading, std::string> reading;
  std::size_t begin = 0, end = 0;
  // Of results printed together ("ts(31) = 4.12 and 3.05, ps < .001 and = .005"), this one as
  // if printed alone ("t(31) = 3.05, p = .005"); empty for a result printed alone.
  std::string alone;
};
using Found = FoundAt<Reported>;

// An estimate printed with its confidence interval, as medical and meta-analytic papers print
// them: "OR 2.10, 95% CI 1.30-3.40", "HR, 1.84; 95% CI, 1.32-2.57", "aOR = 1.62 [95% CI: 1.21,
// 2.17]", "risk ratio 0.62 (0.45 to 0.85)", "mean difference -2.3 (95% CI -4.1 to -0.5)",
// "SMD 0.52 (95% CI 0.31 to 0.73)". Without its interval an estimate gives no variance: refused.
struct Estimate {
  enum class Kind { OR, RR, HR, MD, SMD } kind = Kind::OR;
  Printed value;
  Part ci;
  // Adjusted for other variables, as its name or its sentence says ("aOR", "adjusted HR",
  // "after adjustment for age"): not what the groups' counts or means give.
  bool adjusted = false;
};
const char* NameOf(Estimate::Kind kind);
using FoundEstimate = FoundAt<Estimate>;
std::vector<FoundEstimate> FindEstimates(std::string_view text, char decimal = '.');

// One group's mean with its SD or SE, as papers print them: "M = 4.21, SD = 1.10", "mean 4.1
// [SD 1.8]", "M = 2.87, SE = 0.08", "142.3 ± 12.1" (where the text says "± SD" or "± SEM"), with
// the group's n where it is printed beside them ("n = 40"); or its median with its quartiles or
// range.
// A median with its quartiles or its range: "median 6 [IQR 4–9]", "Mdn = 6 (range 2 to 15)".
struct Descriptive {
  Printed mean, spread;
  bool se = false;  // the spread is the mean's standard error
  std::optional<double> n;
  bool median = false;  // `mean` is the median, `low` and `high` its quartiles or its range
  bool range = false;   // the minimum and the maximum, not the quartiles
  Printed low, high;
};
using FoundDescriptive = FoundAt<Descriptive>;
std::vector<FoundDescriptive> FindDescriptives(std::string_view text, char decimal = '.');

// Events out of a group's size, as papers print them: "58 of 120 (48.3%)", "12/84 [14.3%]",
// "12/84"; a percentage printed with them is checked against them.
struct Count {
  Printed events, size;
  std::optional<Printed> percent;
  bool bare = false;  // "12/84" alone: a count only beside another (it may be a dose or a score)
};
using FoundCount = FoundAt<Count>;
// Why a count cannot be as printed (more events than the group, a percentage that is not theirs);
// empty where it can.
std::string CountProblem(const Count& c);
std::vector<FoundCount> FindCounts(std::string_view text, char decimal = '.');

// Every result in `text`, in order. `decimal` is the file's decimal mark: with ',' "2,10" is 2.1
// (a '.' still reads as a decimal point, as papers in English print them).
std::vector<Found> FindResults(std::string_view text, char decimal = '.');

// All that the finders above find in one text, made plain once.
struct Finds {
  std::vector<Found> results;
  std::vector<FoundEstimate> estimates;
  std::vector<FoundDescriptive> groups;
  std::vector<FoundCount> counts;
};
Finds FindAll(std::string_view text, char decimal = '.');

// A text as the finders read it: minus signs, spaces, Greek and mathematical letters made plain
// (line ends and tabs become blanks).
std::string PlainText(std::string_view text);

// A number as printed, with its sign and nothing else ("-2.10", ".30", "1e-3"); none otherwise.
std::optional<Printed> ReadPrinted(std::string_view plain, char decimal = '.');

// The one result a study row takes from `text`: the first of the statistic the row's own route
// reads (`prefer`: a t for a row of ti), else its first test statistic (t, F, chi2, r, z), else
// its first d or g, with the parts printed after it; or why none can be taken, in one line.
// A p value printed with no statistic ("p = .031", "P < .01, n = 42"): its p, and the N printed
// with it; none where the text holds anything else.
struct PAlone {
  ReportedP p;
  std::optional<double> n;
};
std::optional<PAlone> ReadPAlone(std::string_view text, char decimal = '.');

std::variant<Reported, std::string> ReadReported(std::string_view text, char decimal = '.',
                                                 std::optional<Statistic> prefer = std::nullopt);

}  // namespace quorvane::meta
