// Reported results: the reading of printed texts as one table, the p values against R's, the
// consistency checks as one table, and the checks against statcheck on generated texts
// (tests/meta/make_checks.R).
#include "checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "extract.h"
#include "printed_tables.h"
#include "row_checks.h"
#include "pvalues.h"
#include "reference_csv.h"
#include "reported.h"

namespace {

namespace meta = quorvane::meta;

using quorvane::test::ReadNumber;
using quorvane::test::ReadReference;

meta::Reported Parsed(const std::string& text) {
  auto read = meta::ReadReported(text);
  if (const auto* why = std::get_if<std::string>(&read)) {
    ADD_FAILURE() << text << ": " << *why;
    return {};
  }
  return std::get<meta::Reported>(read);
}

// A reading as one line: the statistic, its p, the parts after it ("t(38) = 2.10; p = .042;
// d = 0.68"), or "! " and the refusal.
std::string Described(const std::variant<meta::Reported, std::string>& read) {
  if (const auto* why = std::get_if<std::string>(&read)) return "! " + *why;
  const auto& r = std::get<meta::Reported>(read);
  std::string text = r.Text();
  if (r.n && r.statistic != meta::Statistic::chisq) text += "; N = " + std::to_string(int(*r.n));
  if (r.p) text += "; " + r.p->Text() + (r.p->one_sided ? " one-sided" : "");
  for (const auto& part : r.parts) {
    char value[64];
    std::snprintf(value, sizeof value, "%.*f", part.value.decimals, part.value.value);
    text += std::string("; ") + meta::NameOf(part.kind) + " " + value;
    if (part.kind == meta::Part::Kind::ci) {
      std::snprintf(value, sizeof value, "%.*f", part.upper.decimals, part.upper.value);
      text += std::string(" ") + value;
    }
  }
  return text;
}

// A reading against what is wanted: the same, or for "! " and words, a refusal holding them.
void ExpectReading(const std::string& got, std::string_view want, const char* text) {
  if (want.starts_with("! ")) {
    EXPECT_NE(got.find(want.substr(2)), std::string::npos) << text << "\n  read: " << got;
  } else {
    EXPECT_EQ(got, want) << text;
  }
}

// What a finder found in a text, each piece as `show` writes it or "! " and why it was refused.
template <typename Reading, typename Found, typename Show>
std::string Readings(const std::vector<Found>& found, Show show) {
  std::string got;
  for (const auto& f : found) {
    const auto* why = std::get_if<std::string>(&f.reading);
    got += why ? "! " + *why : show(std::get<Reading>(f.reading));
  }
  return got;
}

// The result texts a coder pastes from papers and PDFs, each with its reading or the words of
// its refusal. The summary line counts what is read and what is refused, by reason.
TEST(ReportedText, ReadsWhatPapersPrint) {
  const struct {
    const char* text;
    char decimal;
    const char* reading;  // Described(), or "! " and a part of the refusal's words
  } cases[] = {
      // As statcheck's corpus prints them.
      {"t(38) = 2.10, p = .042", '.', "t(38) = 2.10; p = .042"},
      {"F(1, 28) = 9.00, p < .01", '.', "F(1, 28) = 9.00; p < .01"},
      {"\u03c72(1, N = 100) = 3.84, p = .05", '.', "chi2(1, N = 100) = 3.84; p = .05"},
      {"chi2(1, N = 100) = 3.84, p = .05", '.', "chi2(1, N = 100) = 3.84; p = .05"},
      {"X2(2, N = 90) = 7.1, p = .03", '.', "chi2(2, N = 90) = 7.1; p = .03"},
      {"\u03c7\u00b2(1, N = 100) = 3.84, p = .05", '.', "chi2(1, N = 100) = 3.84; p = .05"},
      {"r(48) = .30, p = .03", '.', "r(48) = 0.30; p = .03"},
      {"z = 2.2", '.', "z = 2.2"},
      {"d = 0.45", '.', "d = 0.45"},
      {"t(38) = 4.10, p = .000", '.', "t(38) = 4.10; p = .000"},
      {"t(38) = 1.10, ns", '.', "t(38) = 1.10; ns"},
      {"T (38)=2.1 , P > .05.", '.', "t(38) = 2.1; p > .05"},
      {"F(1; 28) = 9, p \u2264 .01", '.', "F(1, 28) = 9; p < .01"},
      // Minus signs as PDFs paste them.
      {"r(48) = \u2212.30, p = .03", '.', "r(48) = -0.30; p = .03"},
      {"t(38) = \u20132.10; p = .042", '.', "t(38) = -2.10; p = .042"},
      {"t(38) = \u20102.10, p = .042", '.', "t(38) = -2.10; p = .042"},
      {"t(38) = \u00ad2.10, p = .042", '.', "t(38) = -2.10; p = .042"},
      {"t(38) = \uff0d2.10, p = .042", '.', "t(38) = -2.10; p = .042"},
      {"t(38) = - 2.10, p = .042", '.', "t(38) = -2.10; p = .042"},
      // Spaces: zero-width, tabs, no-break, thin, line ends.
      {"t(38)\u200b = 2.10,\tp = .042", '.', "t(38) = 2.10; p = .042"},
      {"t(38)\u00a0=\u202f2.10, p\u2009=\u2009.042", '.', "t(38) = 2.10; p = .042"},
      {"t(38) =\n2.10, p =\r\n.042", '.', "t(38) = 2.10; p = .042"},
      {"\ufefft(38) = 2.10", '.', "t(38) = 2.10"},
      // The mathematical letters PDFs paste.
      {"\U0001d461(38) = 2.10, \U0001d45d = .042", '.', "t(38) = 2.10; p = .042"},
      {"\U0001d439(1, 28) = 9.00, \U0001d45d < .01", '.', "F(1, 28) = 9.00; p < .01"},
      {"\U0001d712\u00b2(1, \U0001d441 = 90) = 4.20, \U0001d45d = .040", '.',
       "chi2(1, N = 90) = 4.20; p = .040"},
      {"\U0001d493(48) = .30", '.', "r(48) = 0.30"},
      {"\uff54(38) = \uff12.10", '.', "t(38) = 2.10"},
      // p in scientific notation; the place of its last digit is what it stands for.
      {"t(38) = 3.10, p = 4.2e-3", '.', "t(38) = 3.10; p = .0042"},
      {"t(38) = 3.10, p = 4.2E-03", '.', "t(38) = 3.10; p = .0042"},
      {"t(38) = 3.10, p = 4.2 \u00d7 10\u22123", '.', "t(38) = 3.10; p = .0042"},
      {"t(38) = 3.10, p = 4.2 x 10^-3", '.', "t(38) = 3.10; p = .0042"},
      {"t(38) = 3.10, p = 4.2 \u00d7 10\u207b\u00b3", '.', "t(38) = 3.10; p = .0042"},
      {"z = 4.50, p = 1e-05", '.', "z = 4.50; p = .00001"},
      // Decimal commas, in a decimal-comma file; in a point file they are said, not misread.
      {"t(38) = 2,10; p = 0,042", ',', "t(38) = 2.10; p = .042"},
      {"t(38) = 2,10, p = .042", ',', "t(38) = 2.10; p = .042"},
      {"d = 0,45", ',', "d = 0.45"},
      {"F(1; 52,3) = 4,12", ',', "F(1, 52.3) = 4.12"},
      {"t(35,4) = 2,10", ',', "t(35.4) = 2.10"},
      {"t(38) = 2,10, p = .042", '.', "! a decimal comma in 2,10"},
      {"d = 0,45", '.', "! a decimal comma in 0,45"},
      // Text after p: stars, tails, brackets, sentences.
      {"t(38) = 2.10, p = .042*", '.', "t(38) = 2.10; p = .042"},
      {"t(38) = 2.10, p = .021, one-tailed", '.', "t(38) = 2.10; p = .021 one-sided"},
      {"t(38) = 2.10, p = .021 (one-tailed)", '.', "t(38) = 2.10; p = .021 one-sided"},
      {"t(38) = 2.1, p = .04 (two-tailed)", '.', "t(38) = 2.1; p = .04"},
      {"(t(38) = 2.10, p = .042)", '.', "t(38) = 2.10; p = .042"},
      {"[t(38) = 2.10, p = .042]", '.', "t(38) = 2.10; p = .042"},
      {"t(38) = 2.10, p = .042, which was significant", '.', "t(38) = 2.10; p = .042"},
      {"t(38) = 2.10, p = .042.", '.', "t(38) = 2.10; p = .042"},
      // Several parts, several results: the first test statistic, with what follows it.
      {"t(38) = 2.10, p = .042, d = 0.68", '.', "t(38) = 2.10; p = .042; d 0.68"},
      {"t(38) = 2.10, p = .042, Cohen's d = 0.68", '.', "t(38) = 2.10; p = .042; d 0.68"},
      {"t(38) = 2.10, p = .042, d = 0.68, 95% CI [0.03, 1.33]", '.',
       "t(38) = 2.10; p = .042; d 0.68; CI 0.03 1.33"},
      {"d = 0.45, 95% CI [0.10, 0.80]", '.', "d = 0.45; CI 0.10 0.80"},
      {"d = 0.45 (95% CI: 0.10 to 0.80)", '.', "d = 0.45; CI 0.10 0.80"},
      {"d = -0.45, 95% CI [-0.80, -0.10]", '.', "d = -0.45; CI -0.80 -0.10"},
      {"F(1, 38) = 4.41, p = .042, \u03b7p\u00b2 = .10", '.', "F(1, 38) = 4.41; p = .042; eta2 0.10"},
      {"F(1, 38) = 4.41, MSE = 2.31, p = .042, partial \u03b7\u00b2 = .10", '.',
       "F(1, 38) = 4.41; p = .042; MSE 2.31; eta2 0.10"},
      {"M = 5.1, SD = 2.0, t(38) = 2.10, p = .042", '.', "t(38) = 2.10; p = .042"},
      {"d = 0.68, t(38) = 2.10, p = .042", '.', "t(38) = 2.10; p = .042"},
      {"t(38) = 2.10, p = .042; t(40) = 0.50, p = .62", '.', "t(38) = 2.10; p = .042"},
      {"t(38) = 2.10, p = .042, r = .32", '.', "t(38) = 2.10; p = .042; r 0.32"},
      // Degrees of freedom as they are printed.
      {"t(35.4) = 2.10, p = .043", '.', "t(35.4) = 2.10; p = .043"},
      {"F(1.8, 52.3) = 4.12, p = .025", '.', "F(1.8, 52.3) = 4.12; p = .025"},
      {"t38 = 2.10", '.', "t(38) = 2.10"},
      {"t[38] = 2.10", '.', "t(38) = 2.10"},
      {"F1,28 = 9.00", '.', "F(1, 28) = 9.00"},
      {"t(df = 38) = 2.10", '.', "t(38) = 2.10"},
      {"t = 2.10, df = 38, p = .042", '.', "t(38) = 2.10; p = .042"},
      {"chi2 = 4.20, df = 1, N = 90", '.', "chi2(1, N = 90) = 4.20"},
      {"r = .30, N = 50", '.', "r(48) = 0.30; N = 50"},
      {"\u03c72(1, N = 1,204) = 4.20", '.', "chi2(1, N = 1204) = 4.20"},
      {"\u03c72(1, N = 1.204) = 4,20", ',', "chi2(1, N = 1204) = 4.20"},
      {"chi\u00b2(1, N = 90) = 4.20", '.', "chi2(1, N = 90) = 4.20"},
      {"chi-square(1, N = 90) = 4.20", '.', "chi2(1, N = 90) = 4.20"},
      {"Chi-squared (1, N = 90) = 4.20", '.', "chi2(1, N = 90) = 4.20"},
      {"x\u00b2(1) = 4.20", '.', "chi2(1) = 4.20"},
      {"\u03a72(1) = 4.20", '.', "chi2(1) = 4.20"},
      {"Q(5) = 12.10, p = .033", '.', "! Q is a test of heterogeneity"},
      // Statistics that are not a test of two groups or a correlation: refused by name.
      {"D = 0.12, p = .30", '.', "! D is a Kolmogorov-Smirnov"},
      {"R(48) = .30", '.', "! R is a multiple correlation"},
      {"R\u00b2 = .30, F(2, 40) = 8.6", '.', "F(2, 40) = 8.6"},
      {"R\u00b2 = .30", '.', "! R2 is a share of variance"},
      {"H(2) = 8.10, p = .017", '.', "! H is a Kruskal-Wallis"},
      {"U = 120, p = .03", '.', "! U (Mann-Whitney)"},
      {"W = 45, p = .02", '.', "! W is a Wilcoxon"},
      {"\u03b7\u00b2 = .10", '.', "! eta squared alone"},
      {"\u03b2 = .25, p = .01", '.', "! beta is a regression weight"},
      {"b = 0.25, SE = 0.10", '.', "! b is a regression weight"},
      {"OR = 2.31, 95% CI [1.2, 4.4]", '.', "! a ratio (OR, RR, HR)"},
      {"rs(48) = .30", '.', "! Spearman"},
      {"\u03c1 = .30", '.', "! Spearman"},
      // Numbers no sample gives, and texts that are not results.
      {"t(99999999999999999999) = 2.10", '.', "! are no sample's"},
      {"r(48) = 1.30", '.', "! r must lie between -1 and 1"},
      {"F(1, 28) = -3.2", '.', "! F cannot be negative"},
      {"F(1, 28) < 1, ns", '.', "! F printed as a bound"},
      {"chi2(1.5) = 3.2", '.', "! whole numbers"},
      {"mean = 5", '.', "! no statistic"},
      {"the treatment helped", '.', "! no statistic"},
      {"t = 2.1, p = .04", '.', "! t without its degrees of freedom"},
      {"F(1) = 2.1", '.', "! F takes two df"},
      {"F(1,28) = 2,1", ',', "! F takes two df (in a decimal-comma file"},
      {"t(38) = 2.1, p = 1.2", '.', "! from 0 to 1"},
      {"t(38) 2.1", '.', "! no '='"},
      {"d(20) = 0.4", '.', "! d takes no df"},
      // What PDFs and methods sections put around a result, never read as one.
      {"\u03c721 = 0.84, p = .36", '.', "chi2(1) = 0.84; p = .36"},
      {"Hotelling's T2 = 14.2, p = .003", '.', "! Hotelling's T squared"},
      {"T2 = 14.2, p = .003", '.', "! Hotelling's T squared"},
      {"z = 20 sections per stack", '.', "! a count or a measure"},
      {"t38 = 2.1, P = 0.042; n = 20 mice per group", '.', "t(38) = 2.1; p = .042"},
      {"t(38) = 2.1, p = .042, N = 40", '.', "t(38) = 2.1; N = 40; p = .042"},
      {"A power analysis showed that d = 0.50 needs 64 per group", '.',
       "! a d in a power analysis"},
      // A superscript pasted after a blank, a symbol font's chi as v, SPSS's d.f.
      {"\u03c7 2 (2, N = 312) = 9.48, p = .009", '.', "chi2(2, N = 312) = 9.48; p = .009"},
      {"v2(1, N = 120) = 5.12, p = .024", '.', "chi2(1, N = 120) = 5.12; p = .024"},
      {"v 2 (1, N = 120) = 5.12", '.', "! no statistic"},
      {"t = 2.30, d.f. = 14, p = .037", '.', "t(14) = 2.30; p = .037"},
      // A p printed before its statistic.
      {"P-value = 0.023; F(2, 90) = 3.93", '.', "F(2, 90) = 3.93; p = .023"},
      {"p = 0.012; Student's t = 2.61; df = 48", '.', "t(48) = 2.61; p = .012"},
  };
  int read = 0;
  std::map<std::string, int> refused;
  for (const auto& c : cases) {
    const std::string got = Described(meta::ReadReported(c.text, c.decimal));
    if (std::string_view(c.reading).starts_with("! ")) {
      EXPECT_TRUE(got.starts_with("! ") &&
                  got.find(std::string_view(c.reading).substr(2)) != std::string::npos)
          << c.text << "\n  read: " << got;
      if (got.starts_with("! ")) {
        std::string why = got.substr(got.find(": ") + 2);
        why = why.substr(0, std::min(why.find_first_of("(,:"), why.find(" in ")));
        while (why.ends_with(' ')) why.pop_back();
        ++refused[why];
      }
    } else {
      EXPECT_EQ(got, c.reading) << c.text;
      ++read;
    }
  }
  std::printf("%zu texts: %d read", std::size(cases), read);
  for (const auto& [why, count] : refused) std::printf("; %d refused: %s", count, why.c_str());
  std::printf("\n");
}

// An effect size printed beside a t is held to the t the way the design makes it: two groups'
// d in any of the ways papers compute it, a paired t's d_z as t/sqrt(n); what needs numbers the
// text does not give (a Welch df, d_av, a plain d beside a paired t) is left unchecked.
TEST(ReportedText, EffectSizesAreHeldToTheirDesign) {
  const struct {
    const char* text;
    const char* check;  // "" where the d can be right
  } cases[] = {
      {"t(24) = 3.10, p = .005, d = 1.24", ""},
      {"t(24) = 3.10, p = .005, d = 0.62", "d = 0.62 reported beside t(24) = 3.10, which gives d "
                                            "from 1.18 to 1.27 (as t \u221a(1/n1 + 1/n2), "
                                            "2t/\u221adf or Hedges' g)"},
      // Most papers print |d|: the sign is no error, the size still is.
      {"t(24) = -3.10, p = .005, d = 1.24", ""},
      {"t(24) = -3.10, p = .005, d = 0.62", "d = 0.62 reported beside t(24) = -3.10, which gives "
                                             "d from 1.18 to 1.27 (as t \u221a(1/n1 + 1/n2), "
                                             "2t/\u221adf or Hedges' g)"},
      {"In a paired t test, t(24) = 3.10, p = .005, dz = 0.62", ""},
      {"t(24) = 3.10, p = .005, d_z = 0.92",
       "d = 0.92 reported beside t(24) = 3.10, which gives d 0.62 (as t/\u221an of a paired t)"},
      {"A paired-samples t test: t(24) = 3.10, p = .005, d = 0.62", ""},
      {"Within subjects, t(24) = 3.10, p = .005, d_av = 0.40", ""},
      {"An independent-samples t test: t(24) = 3.10, p = .005, d = 0.62",
       "d = 0.62 reported beside t(24) = 3.10, which gives d from 1.18 to 1.27 (as t "
       "\u221a(1/n1 + 1/n2), 2t/\u221adf or Hedges' g)"},
      {"Welch's test, t(30.5) = 2.40, p = .023, d = 0.80", ""},
  };
  for (const auto& c : cases) {
    const auto read = meta::ReadReported(c.text);
    ASSERT_TRUE(std::holds_alternative<meta::Reported>(read)) << c.text;
    EXPECT_EQ(meta::ResultChecks(std::get<meta::Reported>(read)), c.check) << c.text;
  }
}

// Estimates printed with their intervals, as medical and meta-analytic papers print them; an
// estimate without one, or outside it, is refused with the reason.
TEST(ReportedText, ReadsEstimatesWithTheirIntervals) {
  const struct {
    const char* text;
    const char* reading;  // "KIND value [lo, hi] level", "! " and the refusal's words, or ""
  } cases[] = {
      {"OR 2.10, 95% CI 1.30\u20133.40", "OR 2.10 [1.30, 3.40] 95"},
      {"HR, 1.84; 95% CI, 1.32-2.57", "HR 1.84 [1.32, 2.57] 95"},
      {"aOR = 1.62 [95% CI: 1.21, 2.17]", "OR 1.62 [1.21, 2.17] 95 adjusted"},
      {"risk ratio, 0.89; 95% CI, 0.77 to 1.03", "RR 0.89 [0.77, 1.03] 95"},
      {"relative risk 0.62 (0.45 to 0.85)", "RR 0.62 [0.45, 0.85] 95"},
      {"mean difference \u22122.3 (95% CI \u22124.1 to \u22120.5)", "MD -2.3 [-4.1, -0.5] 95"},
      {"SMD 0.52 (95% CI 0.31 to 0.73)", "SMD 0.52 [0.31, 0.73] 95"},
      {"mean difference \u22124.6 mm Hg, 95% CI \u22127.9 to \u22121.3", "MD -4.6 [-7.9, -1.3] 95"},
      {"MD 2.1 points (1.0 to 3.2)", "MD 2.1 [1.0, 3.2] 95"},
      {"an odds ratio of 1.5 (90% CI 1.1 to 2.0)", "OR 1.5 [1.1, 2.0] 90"},
      {"RR = 0.75", "! an RR without its confidence interval"},
      {"OR 2.10 (95% CI 2.30 to 3.40)", "! does not hold the OR 2.10"},
      {"HR 0 (0 to 1.2)", "! a ratio and its interval are above 0"},
      {"the OR was high", ""},
      {"hazard ratio, 0.71; 95% confidence interval [CI], 0.56 to 0.90",
       "HR 0.71 [0.56, 0.90] 95"},
      {"The relative risk of death was 0.89 (95% CI, 0.77 to 1.03)", "RR 0.89 [0.77, 1.03] 95"},
      {"rate ratio 0.71; 95% CI 0.58 to 0.87", "RR 0.71 [0.58, 0.87] 95"},
      {"OR 0\u00b742, 95% CI 0\u00b731\u20130\u00b757", "OR 0.42 [0.31, 0.57] 95"},
      // Adjusted, as its name or its sentence says; unadjusted and crude ones are not.
      {"After adjustment for age, the HR was 0.71 (95% CI 0.55 to 0.92)",
       "HR 0.71 [0.55, 0.92] 95 adjusted"},
      {"The unadjusted OR was 2.10 (95% CI 1.30 to 3.40)", "OR 2.10 [1.30, 3.40] 95"},
      {"Before adjustment, RR 0.80 (0.70 to 0.91)", "RR 0.80 [0.70, 0.91] 95"},
  };
  for (const auto& c : cases) {
    const std::string got =
        Readings<meta::Estimate>(meta::FindEstimates(c.text), [](const meta::Estimate& e) {
          return std::string(meta::NameOf(e.kind)) + " " + e.value.Text() + " [" +
                 e.ci.value.Text() + ", " + e.ci.upper.Text() + "] " +
                 std::to_string(static_cast<int>(e.ci.level)) + (e.adjusted ? " adjusted" : "");
        });
    ExpectReading(got, c.reading, c.text);
  }
}

// One group's mean with its SD or SE as papers print it, and its n beside it; a "±" read as the
// text says it is, once.
TEST(ReportedText, ReadsGroupsMeansAndSpreads) {
  const struct {
    const char* text;
    const char* reading;  // "mean SD|SE spread [n]" per group found, "! " and a refusal's words
  } cases[] = {
      {"M = 4.21, SD = 1.10", "4.21 SD 1.10"},
      {"(M = 4.21, SD = 1.10, n = 40)", "4.21 SD 1.10 40"},
      {"mean 4.1 [SD 1.8]", "4.1 SD 1.8"},
      {"M = 2.87, SE = 0.08", "2.87 SE 0.08"},
      {"mean \u22121.2 (s.e.m. 0.3)", "-1.2 SE 0.3"},
      {"Values are mean \u00b1 SD: 142.3 \u00b1 12.1 g", "142.3 SD 12.1"},
      {"Data are mean \u00b1 s.e.m.; 142.3 \u00b1 12.1", "142.3 SE 12.1"},
      {"142.3 \u00b1 12.1", "! does not say once whether"},
      {"M = 4.2, SD = 0", "! an SD must be above 0"},
      {"The mean age was high", ""},
      // A unit after the figure, a spread named in brackets, the n after the group's name.
      {"M = 612 ms, SD = 88", "612 SD 88"},
      {"31.2 words (SE = 1.4)", "31.2 SE 1.4"},
      {"Mean \u00b1 SD: 8.1 \u00b1 0.9% with the new agent (n = 212)", "8.1 SD 0.9 212"},
      {"b = 0.21 (SE = 0.05)", ""},
      // Medians with their quartiles or range; the other group's after one, its name said once.
      {"median 6 days [IQR 4\u20139]", "median 6 IQR 4 9"},
      {"Mdn = 6, IQR = 4 to 9", "median 6 IQR 4 9"},
      {"Median age was 64 years (range 41\u201388) and 66 years (range 39\u201390)",
       "median 64 range 41 88median 66 range 39 90"},
      {"median 6 (IQR 7\u20139)", "! the median 6 lies outside its quartiles 7 to 9"},
      {"median 6 (IQR 5)", "! an IQR printed as one number"},
      {"66 years (range 39\u201390)", ""},
  };
  for (const auto& c : cases) {
    const std::string got = Readings<meta::Descriptive>(
        meta::FindDescriptives(c.text), [](const meta::Descriptive& d) {
          if (d.median) {
            return "median " + d.mean.Text() + (d.range ? " range " : " IQR ") + d.low.Text() +
                   " " + d.high.Text();
          }
          return d.mean.Text() + (d.se ? " SE " : " SD ") + d.spread.Text() +
                 (d.n ? " " + std::to_string(static_cast<int>(*d.n)) : "");
        });
    ExpectReading(got, c.reading, c.text);
  }
}

// Events out of a group's size; a percentage beside them checked; dates and doses passed over.
TEST(ReportedText, ReadsCountsOfGroups) {
  const struct {
    const char* text;
    const char* reading;  // "events/size [percent]" per count, "! " and a refusal's words, or ""
  } cases[] = {
      {"58 of 120 [48.3%]", "58/120 48.3"},
      {"58 of 120 (48.3 %)", "58/120 48.3"},
      {"12/84", "12/84"},
      {"1,204 of 2,310", "1204/2310"},
      {"5 of 50 (12.0%)", "! 5 of 50 is 10.00%, not 12.0%"},
      {"5 of 50 patients (12.0%)", "! 5 of 50 is 10.00%, not 12.0%"},
      {"60 of 50", "! are more than the group"},
      {"on 12/3/2020", ""},
      {"10/20 mg daily", ""},
      {"2.5/10", ""},
  };
  for (const auto& c : cases) {
    const std::string got = Readings<meta::Count>(meta::FindCounts(c.text), [](const meta::Count& n) {
      return n.events.Text() + "/" + n.size.Text() + (n.percent ? " " + n.percent->Text() : "");
    });
    ExpectReading(got, c.reading, c.text);
  }
}

// One passage held against itself: two groups' figures with the test printed after them are one
// study whose test is checked against the figures; the groups named as printed, never made up;
// results printed together under a plural name read one by one.
TEST(ReportedText, PassageCheckedAgainstItself) {
  const struct {
    const char* text;
    const char* reading;  // per record: statistic | reported | note | check
  } cases[] = {
      {"The trained group (M = 4.21, SD = 1.10, n = 40) beat controls (M = 3.65, SD = 1.20, n = "
       "38), t(76) = 2.15, p = .035.",
       "means with t | t(76) = 2.15, p = .035 | group 1: trained group; group 2: controls | "},
      {"The trained group (M = 4.21, SD = 1.10, n = 40) beat controls (M = 3.65, SD = 1.20, n = "
       "38), t(76) = 3.50, p = .001.",
       "means with t | t(76) = 3.50, p = .001 | group 1: trained group; group 2: controls | "
       "t(76) = 3.50 reported, the row's columns give t = 2.15"},
      {"In the placebo arm, M = 4.21, SD = 1.10, n = 40; in the active arm, M = 3.65, SD = 1.20, "
       "n = 38; F(1, 76) = 4.62, p = .035.",
       "means with F | F(1, 76) = 4.62, p = .035 | group 1: placebo arm; group 2: active arm | "},
      // The sentence's own words before a figure are no group's name.
      {"Scores were better after training (M = 14.2, SD = 3.1, n = 40) than in the control "
       "group (M = 12.6, SD = 3.4, n = 38).",
       "means |  | group 1: the group printed first; group 2: control group | "},
      {"Deaths were 12/84 in the surgery group and 20/86 with medical care, χ²(1, N = "
       "170) = 3.50, p = .061.",
       "counts with chi2 | χ²(1, N = 170) = 3.50, p = .061 | group 1: surgery group; group "
       "2: the group printed second | chi2(1, N = 170) = 3.50 reported, the table's counts give "
       "chi2 = 2.24 (1.69 with Yates' continuity correction)"},
      // With Yates' continuity correction, as R's chisq.test prints a 2 x 2 table's: as right.
      {"Deaths were 12/84 in the surgery group and 20/86 with medical care, \u03c7\u00b2(1, N = "
       "170) = 1.69, p = .19.",
       "counts with chi2 | \u03c7\u00b2(1, N = 170) = 1.69, p = .19 | group 1: surgery group; group "
       "2: the group printed second | "},
      // A test in the next paragraph is another comparison's.
      {"Treated (M = 4.21, SD = 1.10, n = 40), untreated (M = 3.65, SD = 1.20, n = 38).\n\n"
       "t(76) = 3.50, p = .001.",
       "means |  | group 1 is the group printed first | ; t | t(76) = 3.50, p = .001 |  | "},
      {"Both held, ts(31) = 4.12 and 3.05, ps < .001 and = .005.",
       "t | t(31) = 4.12, p < .001 |  | ; t | t(31) = 3.05, p = .005 |  | "},
      {"Fs(1, 40) = 5.10 and 6.20, ps = .029 and .017, respectively.",
       "F | F(1, 40) = 5.10, p = .029 |  | ; F | F(1, 40) = 6.20, p = .017 |  | "},
      // Hedges' g with its interval: an SMD with the SE its interval gives.
      {"The pooled effect was g = 0.38, 95% CI [0.21, 0.55].",
       "g | g = 0.38, 95% CI [0.21, 0.55] |  | "},
      // p values that are not one for each are left out, never paired by guess.
      {"zs = 2.2, 2.9, and 3.1, ps < .05.", "z | z = 2.2 |  | ; z | z = 2.9 |  | ; z | z = 3.1 |  | "},
  };
  for (const auto& c : cases) {
    std::string got;
    for (const auto& e : quorvane::cli::Extract(c.text)) {
      got += (got.empty() ? "" : "; ") + e.statistic + " | " + e.reported + " | " + e.note +
             " | " + e.check;
    }
    EXPECT_EQ(got, c.reading) << c.text;
  }
}

// A test as a coder writes it down ("t(76) = 2.17", "chi2(1, N = 78) = 0.84"): its statistic,
// degrees of freedom and value, compared as numbers.
struct TestReading {
  std::string statistic;
  std::vector<double> df;
  double value = 0;
  bool operator==(const TestReading&) const = default;
};
std::optional<TestReading> ParseTest(const std::string& text) {
  const std::size_t name_end = text.find_first_of("( ");
  const std::string name = text.substr(0, name_end);
  if (name != "t" && name != "F" && name != "chi2" && name != "r" && name != "z") return std::nullopt;
  TestReading t{name, {}, 0};
  const std::size_t equals = text.rfind(" = ");
  if (equals == std::string::npos) return std::nullopt;
  if (text[name_end] == '(') {
    std::string inside = text.substr(name_end + 1, text.find(')') - name_end - 1);
    std::istringstream parts(inside);
    for (std::string part; std::getline(parts, part, ',');) {
      part.erase(0, part.find_first_not_of(' '));
      if (part.find('N') == std::string::npos) t.df.push_back(ReadNumber(part));
    }
  }
  t.value = ReadNumber(text.substr(equals + 3));
  return t;
}
// The test a record holds (a t read with two groups' means is theirs too), as a coder writes it.
std::optional<TestReading> TestOf(const quorvane::cli::Extracted& e) {
  std::string name = e.statistic.substr(e.statistic.rfind(' ') + 1);
  if (e.value.empty()) return std::nullopt;
  std::string df = name == "t" ? e.df2 : name == "F" ? e.df1 + ", " + e.df2 : e.df1;
  if (name == "r") {
    df = !e.df2.empty() ? e.df2 : !e.n.empty() ? std::to_string(ReadNumber(e.n) - 2) : "";
  }
  return ParseTest(name + (df.empty() ? "" : "(" + df + ")") + " = " + e.value);
}

// Passages as articles print them, each with what a careful coder takes from it, read by
// extract: what it reads must be what the coder takes (no number misread, nothing read that a
// coder would not take); what it misses or refuses is counted and printed, beside statcheck's
// reading of the same passages' tests.
TEST(ReportedText, ReadsArticlesAsACoderDoes) {
  // The first set, and a second one written after extract was mended on the first.
  for (const std::string set : {"", "_2"}) {
    struct Passage {
      std::string title, text;
      std::vector<std::string> wanted;
    };
    std::ifstream in(QUORVANE_META_REFERENCE "/article_passages" + set + ".txt", std::ios::binary);
    std::vector<Passage> passages;
    for (std::string line; std::getline(in, line);) {
      if (line == "----") {
        passages.emplace_back();
      } else if (passages.empty()) {
        continue;  // the file's own comments
      } else if (line.starts_with("## ")) {
        passages.back().title = line.substr(3);
      } else if (line.starts_with("=> ")) {
        passages.back().wanted.push_back(line.substr(3));
      } else {
        passages.back().text += line + "\n";
      }
    }
    ASSERT_GE(passages.size(), 30u);
    // Per kind of reading: right, misread, refused, missed; and records read that no coder takes.
    // Partly: what is read is right, but not all of it (the groups' sizes printed elsewhere).
    enum Outcome { right, misread, refused, missed, partly };
    std::map<std::string, std::array<int, 5>> score, statcheck_score;
    int extra = 0;
    const auto statcheck =
        ReadReference(QUORVANE_META_REFERENCE "/passages" + set + "_statcheck.csv");
    for (std::size_t k = 0; k < passages.size(); ++k) {
      const Passage& p = passages[k];
      std::vector<quorvane::cli::Extracted> found;
      quorvane::cli::ExtractAll(p.text, '.', [&](const auto& e) { found.push_back(e); });
      std::vector<bool> used_row(found.size()), used_test(found.size());
      std::vector<TestReading> by_statcheck;
      for (std::size_t i = 1; i < statcheck.size(); ++i) {
        const auto& r = statcheck[i];  // passage,statistic,df1,df2,value
        if (ReadNumber(r[0]) != static_cast<double>(k + 1)) continue;
        TestReading t{r[1], {}, ReadNumber(r[4])};
        if (!r[2].empty()) t.df.push_back(ReadNumber(r[2]));
        if (!r[3].empty()) t.df.push_back(ReadNumber(r[3]));
        by_statcheck.push_back(t);
      }
      const bool table = p.title.find("table") != std::string::npos;
      for (const std::string& w : p.wanted) {
        const auto test = ParseTest(w);
        const std::string kind =
            test    ? "test statistics"
            : table ? "table rows"
                    : [&] {
                        const std::string first = w.substr(0, w.find(' '));
                        return first == "means" || first == "medians" || first == "counts"
                                   ? std::string("descriptives and counts")
                                   : std::string("effects with intervals");
                      }();
        Outcome outcome = missed;
        // The first record, not yet taken, that `fits`; marked taken.
        const auto take = [&](std::vector<bool>& used, auto fits) {
          for (std::size_t i = 0; i < found.size(); ++i) {
            if (!used[i] && fits(found[i])) {
              used[i] = true;
              return true;
            }
          }
          return false;
        };
        const auto refused_here = [&](const std::string& number) {
          return take(used_row, [&](const auto& e) {
            return !e.error.empty() && e.text.find(number) != std::string::npos;
          });
        };
        if (test) {
          const auto same_name = [&](const auto& e) {
            return TestOf(e) && TestOf(e)->statistic == test->statistic;
          };
          outcome = take(used_test, [&](const auto& e) { return TestOf(e) == *test; }) ? right
                    : take(used_test, same_name)                                       ? misread
                    : refused_here(w.substr(w.rfind(' ') + 1))                         ? refused
                                                                                       : missed;
          const auto at = std::find(by_statcheck.begin(), by_statcheck.end(), *test);
          const bool same_kind =
              std::any_of(by_statcheck.begin(), by_statcheck.end(),
                          [&](const auto& t) { return t.statistic == test->statistic; });
          ++statcheck_score[kind][at != by_statcheck.end() ? right : same_kind ? misread : missed];
        } else {
          std::istringstream words(w);
          std::string name;
          words >> name;
          std::vector<std::pair<std::string, std::string>> cells;
          for (std::string pair; words >> pair;) {
            cells.emplace_back(pair.substr(0, pair.find('=')), pair.substr(pair.find('=') + 1));
          }
          const auto kind_of = [&](const auto& e) {
            return e.statistic.substr(0, e.statistic.find(' ')) == name;
          };
          const auto has_all = [&](const auto& e) {
            return std::all_of(cells.begin(), cells.end(), [&](const auto& c) {
              return std::find(e.columns.begin(), e.columns.end(), c) != e.columns.end();
            });
          };
          // Every value the record has is the coder's.
          const auto within = [&](const auto& e) {
            return std::all_of(e.columns.begin(), e.columns.end(), [&](const auto& c) {
              return std::find(cells.begin(), cells.end(), c) != cells.end();
            });
          };
          outcome = take(used_row, [&](const auto& e) { return kind_of(e) && has_all(e); }) ? right
                    : take(used_row, [&](const auto& e) { return kind_of(e) && within(e); })
                        ? partly
                    : take(used_row, kind_of)            ? misread
                    : refused_here(cells.front().second) ? refused
                                                         : missed;
        }
        ++score[kind][outcome];
        // A table's cells: each value of a row the coder takes, a test's value one cell.
        if (table) {
          const int values = test ? 1 : static_cast<int>(std::count(w.begin(), w.end(), '='));
          score["table cells"][outcome] += values;
        }
        if (outcome != right) {
          static constexpr const char* kSaid[] = {"", "misread", "refused", "missed",
                                                  "partly read"};
          std::printf("  %s: %s: %s\n", kSaid[outcome], p.title.c_str(), w.c_str());
        }
        EXPECT_NE(outcome, misread) << p.title << ": " << w << " misread in\n" << p.text;
      }
      for (std::size_t i = 0; i < found.size(); ++i) {
        if (found[i].error.empty() && !used_row[i] && !used_test[i]) {
          ++extra;
          ADD_FAILURE() << p.title << ": " << found[i].statistic << " read from \"" << found[i].text
                        << "\", which a coder does not take";
        }
      }
    }
    std::printf("article_passages%s.txt, %zu passages:\n", set.c_str(), passages.size());
    for (const auto& [kind, s] : score) {
      std::printf(
          "%-24s %3d wanted: %3d read right, %d partly (right, some missing), %d misread, "
          "%2d refused, %2d missed\n",
          kind.c_str(), s[0] + s[1] + s[2] + s[3] + s[4], s[0], s[4], s[1], s[2], s[3]);
    }
    for (const auto& [kind, s] : statcheck_score) {
      std::printf("statcheck, %-14s %3d wanted: %3d read right, %d misread, %2d missed\n",
                  kind.c_str(), s[0] + s[1] + s[3], s[0], s[1], s[3]);
    }
    std::printf("read where a coder takes nothing: %d\n", extra);
  }
}

// Where a result stands in a paragraph: from its name to its last part, in the original bytes.
TEST(ReportedText, FindsEveryResultOfAParagraph) {
  const std::string text =
      "Group A scored higher, \U0001d461(38) = 2.10, \U0001d45d = .042, d = 0.68. The\n"
      "groups did not differ in age, t(38) = 0.40, ns; a D = 0.12 was seen. Both\n"
      "\u03c7\u00b2(1, N = 90) = 4.20, p = .040, and r(48) = \u2212.30, p = .03 held.\n"
      // Results printed together share their place; their refusal is said once; no list
      // without a comma or an "and".
      "Later ts = 2.1 and 3.4; ts(20) = 1.2, 1.5; ts = 3 0.";
  const auto found = meta::FindResults(text);
  std::vector<std::string> where;
  for (const auto& f : found) {
    where.push_back(text.substr(f.begin, f.end - f.begin) + " => " + Described(f.reading));
  }
  const std::vector<std::string> want = {
      "\U0001d461(38) = 2.10, \U0001d45d = .042, d = 0.68 => t(38) = 2.10; p = .042; d 0.68",
      "t(38) = 0.40, ns => t(38) = 0.40; ns",
      "D = 0.12 => ! D is a Kolmogorov-Smirnov statistic, not Cohen's d",
      "\u03c7\u00b2(1, N = 90) = 4.20, p = .040 => chi2(1, N = 90) = 4.20; p = .040",
      "r(48) = \u2212.30, p = .03 => r(48) = -0.30; p = .03",
      "ts = 2.1 and 3.4 => ! t without its degrees of freedom",
      "ts(20) = 1.2, 1.5 => t(20) = 1.2",
      "ts(20) = 1.2, 1.5 => t(20) = 1.5",
  };
  EXPECT_EQ(where, want);
}

TEST(ReportedText, PValuesAgreeWithR) {
  const auto rows = ReadReference(QUORVANE_META_REFERENCE "/pvalues.csv");
  ASSERT_GT(rows.size(), 100u);
  const std::map<std::string, meta::Statistic> kinds = {{"t", meta::Statistic::t},
                                                        {"F", meta::Statistic::F},
                                                        {"chi2", meta::Statistic::chisq},
                                                        {"r", meta::Statistic::r},
                                                        {"z", meta::Statistic::z}};
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    meta::Reported r;
    r.statistic = kinds.at(row[0]);
    if (row[1] != "NA") r.df1 = ReadNumber(row[1]);
    if (row[2] != "NA") r.df2 = ReadNumber(row[2]);
    const double want = ReadNumber(row[4]);
    const double got = meta::PValue(r.statistic, ReadNumber(row[3]), r);
    EXPECT_LE(std::abs(got - want), 1e-12 * want) << row[0] << " " << row[1] << " " << row[2] << " "
                                                  << row[3] << ": " << got << " vs " << want;
  }
}

TEST(ReportedText, ChecksFailOnlyWhereNoRoundedValuesAgree) {
  const struct {
    const char* text;
    const char* check;  // "" where all can be true
  } cases[] = {
      {"t(38) = 2.10, p = .042", ""},
      {"t(38) = 2.10, p = .04", ""},
      {"t(38) = 2.10, p = .043", ""},  // t in [2.095, 2.105] gives p in [.0421, .0428]
      {"t(38) = 2.10, p = .05",
       "p = .05 reported, t(38) = 2.10 gives p = .042"},  // [.045, .055] misses [.0421, .0428]
      {"F(1, 38) = 4.12, p = .03",
       "p = .03 reported, F(1, 38) = 4.12 gives p = .049"},  // both below .05
      {"t(38) = 2.10, p = .02",
       "p = .02 reported, t(38) = 2.10 gives p = .042 (one-sided, p = .021, they agree)"},
      {"t(38) = 2.10, p = .06",
       "p = .06 reported, t(38) = 2.10 gives p = .042 (a decision error: across .05)"},
      {"t(38) = 2.10, ns",
       "ns reported, t(38) = 2.10 gives p = .042 (a decision error: across .05)"},
      {"t(38) = 1.10, ns", ""},
      {"t(38) = 2.10, p < .05", ""},
      {"t(38) = 2.10, p < .01", "p < .01 reported, t(38) = 2.10 gives p = .042"},
      {"t(38) = 4.10, p = .000", ""},  // p = .00021 rounds to .000
      {"t(38) = 3.10, p = .000", "p = .000 reported, t(38) = 3.10 gives p = .004"},
      {"chi2(1, N = 100) = 3.84, p = .05", ""},
      {"r(48) = .30, p = .03", ""},  // r in [.295, .305] gives p in [.0312, .0375]
      {"r(48) = .30, p = .02",
       "p = .02 reported, r(48) = 0.30 gives p = .034 (one-sided, p = .017, they agree)"},
      {"z = 2.20, p = .028", ""},
      {"d = 0.45, p = .01", ""},  // d has no p of its own
      // "p > .01" claims neither side of .05: an error, not a decision error (as statcheck).
      {"z = 3.1, p > .01", "p > .01 reported, z = 3.1 gives p = .002"},
      {"z = 1.5, p < .01", "p < .01 reported, z = 1.5 gives p = .134 (a decision error: across .05)"},
      {"t(38) = 2.10, p < .10", ""},
      // A p said to be one-sided is held against the one-sided p.
      {"t(38) = 2.10, p = .021, one-tailed", ""},
      {"t(38) = 2.10, p = .042 (one-tailed)",
       "p = .042 (one-sided) reported, t(38) = 2.10 gives one-sided p = .021"},
      // p in scientific notation stands for what rounds to its last digit.
      {"t(38) = 3.10, p = 3.6e-3", ""},  // p = .00358
      {"t(38) = 3.10, p = 3.1e-3", "p = .0031 reported, t(38) = 3.10 gives p = .004"},
      // Welch's df with decimals.
      {"t(35.4) = 2.10, p = .043", ""},
      {"F(1.8, 52.3) = 4.12, p = .025", ""},
      // A large df at a value of 0: p is 1 (Boost's gamma function overflows on the way).
      {"chi2(1204) = 0.00, p = 1.00", ""},
      {"chi2(1204) = 0.00, p = .04", "p = .04 reported, chi2(1204) = 0.00 gives p = 1.000 (a decision error: across .05)"},
  };
  for (const auto& c : cases) EXPECT_EQ(meta::CheckP(Parsed(c.text)), c.check) << c.text;
  // No p is 0: a p printed as zero is said for what it stands for, and is no failure.
  EXPECT_EQ(meta::PrintedZero(Parsed("t(38) = 4.10, p = .00")),
            "p = .00 is printed as zero: it stands for p < .005");
  EXPECT_EQ(meta::PrintedZero(Parsed("t(38) = 4.10, p = .000")),
            "p = .000 is printed as zero: it stands for p < .0005");
  EXPECT_EQ(meta::PrintedZero(Parsed("t(38) = 4.10, p < .001")), "");
}

// The generated texts against statcheck: the same errors and decision errors, but where a p is
// printed as zero. statcheck counts every "p = .000" an error, since no p is 0; here it stands
// for the p values that round to it, and is an error only where the statistic's p does not.
TEST(ReportedText, AgreesWithStatcheck) {
  const auto rows = ReadReference(QUORVANE_META_REFERENCE "/statcheck.csv");
  ASSERT_GT(rows.size(), 300u);
  int agreed = 0, printed_zero = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& r = rows[i];
    ASSERT_EQ(r[2], "TRUE") << r[0];  // statcheck read every text
    const meta::Reported reported = Parsed(r[0]);
    const std::string check = meta::CheckP(reported);
    const bool error = !check.empty();
    const bool decision = check.find("decision error") != std::string::npos;
    if (reported.p->value.value == 0 && r[3] == "TRUE" && !error) {
      // The statistic's own p, at the value printed, rounds to the zero printed.
      EXPECT_LT(meta::PValue(reported.statistic, reported.value.value, reported), reported.p->Hi())
          << r[0];
      ++printed_zero;
      continue;
    }
    EXPECT_EQ(error, r[3] == "TRUE") << r[0] << ": " << check;
    EXPECT_EQ(decision, r[4] == "TRUE") << r[0] << ": " << check;
    ++agreed;
  }
  std::printf("agreed with statcheck on %d texts; %d printed p = .00 or .000 are no error here\n",
              agreed, printed_zero);
}

// extract on results paragraphs (tests/meta/make_extract.R) against statcheck on the same: every
// result statcheck finds is found, with the same statistic, df, value and p, and the same error
// and decision error, but where a p is printed as zero (said as a note here, an error there).
TEST(ReportedText, ExtractAgreesWithStatcheck) {
  std::ifstream in(QUORVANE_META_REFERENCE "/extract_paragraphs.txt", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> paragraphs;
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find("\n\n", at), all.size());
    paragraphs.push_back(all.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(paragraphs.size(), 80u);
  const auto rows = ReadReference(QUORVANE_META_REFERENCE "/extract_statcheck.csv");
  ASSERT_GT(rows.size(), 150u);
  std::vector<std::vector<quorvane::cli::Extracted>> found;
  std::size_t ours = 0;
  for (const std::string& p : paragraphs) {
    found.push_back(quorvane::cli::Extract(p));
    ours += found.back().size();
  }
  const auto same = [](const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    return std::abs(ReadNumber(a) - ReadNumber(b)) < 1e-9;
  };
  int agreed = 0, printed_zero = 0;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& r = rows[i];  // paragraph,statistic,df1,df2,value,relation,p,error,decision_error
    const auto& here = found.at(static_cast<std::size_t>(ReadNumber(r[0])) - 1);
    const auto match = std::find_if(here.begin(), here.end(), [&](const auto& e) {
      const double p = e.p == "ns" ? 0.05 : ReadNumber(e.p.substr(e.p.find_first_of("=<>") + 2));
      return e.statistic == r[1] && same(e.df1, r[2]) && same(e.df2, r[3]) &&
             same(e.value, r[4]) && e.p.find(r[5]) != std::string::npos &&
             std::abs(p - ReadNumber(r[6])) < 1e-9;
    });
    ASSERT_NE(match, here.end()) << "paragraph " << r[0] << ": " << r[1] << " " << r[4]
                                 << " not found";
    const bool error = !match->check.empty();
    const bool decision = match->check.find("decision error") != std::string::npos;
    if (!match->note.empty() && r[7] == "TRUE" && !error) {
      EXPECT_NE(match->note.find("printed as zero"), std::string::npos) << match->text;
      ++printed_zero;
      continue;
    }
    EXPECT_EQ(error, r[7] == "TRUE") << match->text << ": " << match->check;
    EXPECT_EQ(decision, r[8] == "TRUE") << match->text << ": " << match->check;
    ++agreed;
  }
  std::printf("statcheck found %zu results in %zu paragraphs, extract %zu; agreed on %d, and %d "
              "printed p = .00 are a note here\n",
              rows.size() - 1, paragraphs.size(), ours, agreed, printed_zero);
}

// Tables pasted as text from an article, in the shapes results tables take: each row read into
// the columns a study takes, with the row's and the groups' names in its note; what a table does
// not say (which two of three groups, whether a spread is an SD or an SE, an F's error df) is
// said, and lines that are no table are left to the sentence finders.
TEST(ReportedText, ReadsTablesPastedAsText) {
  const struct {
    const char* text;
    const char* reading;  // each record: statistic or "!" error, its columns, "?" its check
  } cases[] = {
      // Groups in rows, as saved with its columns (blanks or tabs) or pasted with single blanks.
      {"Condition     M      SD     n\nControl       4.21   1.10   40\nTreatment     5.02   1.21   "
       "38\n",
       "means m1i=4.21 sd1i=1.10 n1i=40 m2i=5.02 sd2i=1.21 n2i=38"},
      {"Group\tMean\tSE\nPlacebo\t10.5\t0.8\nDrug\t\u22121.5\t0.7\n",
       "means m1i=10.5 se1i=0.8 m2i=-1.5 se2i=0.7"},
      {"Condition M SD n\nControl 4.21 1.10 40\nTreatment 5.02 1.21 38\n",
       "means m1i=4.21 sd1i=1.10 n1i=40 m2i=5.02 sd2i=1.21 n2i=38"},
      {"Group       n     M (SD)\nYounger     42    23.1 (4.2)\nOlder       39    26.8 (5.0)\n",
       "means m1i=23.1 sd1i=4.2 n1i=42 m2i=26.8 sd2i=5.0 n2i=39"},
      {"Condition  M  SD\nA  1.0  0.5\nB  2.0  0.5\nC  3.0  0.5\n",
       "! a table of 3 groups' means (A, B, C): which two make a study is the coder's choice"},
      // Groups in columns: a variable a row, its groups' n in the header.
      {"Table 2. Means (SD) after treatment\nOutcome      Control (n = 40)    Treatment (n = 38)\n"
       "Anxiety      12.1 (3.4)          10.2 (3.1)\nDepression   8.4 (2.9)           7.9 (3.0)\n",
       "means m1i=12.1 sd1i=3.4 n1i=40 m2i=10.2 sd2i=3.1 n2i=38 | means m1i=8.4 sd1i=2.9 n1i=40 "
       "m2i=7.9 sd2i=3.0 n2i=38"},
      {"Values are mean \u00b1 SEM\nMarker   Wild type   Knock-out\nIL-6   14.2 \u00b1 1.1   "
       "22.8 \u00b1 2.0\n",
       "means m1i=14.2 se1i=1.1 m2i=22.8 se2i=2.0"},
      {"Outcome   Control   Treatment\nAnxiety   12.1 (3.4)   10.2 (3.1)\n",
       "! mean (spread) by group: the table does not say once whether the spread is the SD or the "
       "SE"},
      {"Control Treatment\nM SD n M SD n\nAnxiety 12.1 3.4 40 10.2 3.1 38\n",
       "means m1i=12.1 sd1i=3.4 n1i=40 m2i=10.2 sd2i=3.1 n2i=38"},
      // A column of tests with their df and p; an ANOVA's F with the error row's df.
      {"Variable   t      df   p\nAnxiety    2.10   76   .039\nDepression 0.75   76   .456\n",
       "t ti=2.10 | t ti=0.75"},
      {"Item  chi2  df  p\nSmoking  4.20  1  .040\nDrinking  7.10  2  .029\n",
       "chi2 chisq=4.20 | chi2"},
      {"Source   SS     df   MS     F      p\nGroup    12.4   1    12.4   4.12   .046\n"
       "Age      30.0   2    15.0   4.98   .009\nError    228.6  76   3.01\n",
       "F fi=4.12 | F"},
      {"Source  SS  df  F  p\nGroup  12.4  1  4.12  .046\nTotal  241.0  77  -  -\n",
       "! an F without its error df: the table has no error (residual, within) row"},
      // A trial's baseline table: the row says its spread; counts with their percentages.
      {"Characteristic    Intervention (n = 112)    Usual care (n = 109)\n"
       "Age, years, mean (SD)    54.2 (9.8)    55.1 (10.3)\nWomen, n (%)    61 (54.5)    58 (53.2)\n",
       "means m1i=54.2 sd1i=9.8 n1i=112 m2i=55.1 sd2i=10.3 n2i=109 | counts ai=61 n1i=112 ci=58 "
       "n2i=109"},
      {"Characteristic    Intervention (n = 112)    Usual care (n = 109)\n"
       "Women, n (%)    61 (45.5)    58 (53.2)\n",
       "counts ai=61 n1i=112 ci=58 n2i=109 ? 61 of 112 is 54.46%, not 45.5%"},
      // A d column is held to its t, as a d printed after a t is.
      {"Measure    t    df    p    d\nRecall    2.84    98    .005    0.57\nRecognition    -1.10"
       "    98    .274    0.90\n",
       "t ti=2.84 | t ti=-1.10 ? d = 0.90 reported beside t(98) = -1.10, which gives d 0.22 (as "
       "t \u221a(1/n1 + 1/n2), 2t/\u221adf or Hedges' g)"},
      // A correlation matrix: the cells below the diagonal, with the N its title or note gives.
      {"Table 3. Correlations (N = 150)\nVariable  M  SD  1  2  3\n1. Anxiety  12.1  3.4  \u2014\n"
       "2. Depression  8.4  2.9  .52**  \u2014\n3. Stress  20.3  5.0  .41**  \u2212.38**  \u2014\n",
       "r ri=0.52 ni=150 | r ri=0.41 ni=150 | r ri=-0.38 ni=150"},
      {"1. Anxiety  \u2014\n2. Depression  .52**  \u2014\nNote. **p < .01.\n",
       "! a correlation without its N: the table's title or note does not give it"},
      // Not tables: prose with numbers, a list of years.
      {"We tested 40 children in 2019 and 38 in 2020.\nAll were between 8 and 11 years old.\n", ""},
      {"Years  2019  2020\n", ""},
  };
  for (const auto& c : cases) {
    std::string got;
    for (const auto& t : quorvane::cli::TablesIn(c.text)) {
      const auto& e = t.record;
      got += got.empty() ? "" : " | ";
      if (!e.error.empty()) {
        got += "! " + e.error;
        continue;
      }
      got += e.statistic;
      for (const auto& [name, value] : e.columns) got += " " + name + "=" + value;
      if (!e.check.empty()) got += " ? " + e.check;
    }
    EXPECT_EQ(got, c.reading) << c.text;
  }
  // Within a text, a table's rows are read as the table's, its names kept, its F's p checked.
  const auto found = quorvane::cli::Extract(
      "As Table 3 shows, the groups differed.\n\nSource  SS  df  MS  F  p\nGroup  12.4  1  12.4  "
      "4.12  .030\nError  228.6  76  3.01\n\nThe effect held, t(38) = 2.10, p = .042.\n");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].line, 4u);
  EXPECT_EQ(found[0].reported, "F(1, 76) = 4.12, p = .030");
  EXPECT_EQ(found[0].note, "a table's row Group");
  EXPECT_EQ(found[0].check, "p = .030 reported, F(1, 76) = 4.12 gives p = .046");
  EXPECT_EQ(found[1].statistic, "t");
  // A header's words are no result: "B (n = 38)" names a group, not a regression weight.
  const auto headed = quorvane::cli::Extract(
      "Characteristic    A (n = 40)    B (n = 38)\nWomen, n (%)    21 (52.5)    20 (52.6)\n");
  ASSERT_EQ(headed.size(), 1u);
  EXPECT_EQ(headed[0].statistic, "counts");
}

}  // namespace
