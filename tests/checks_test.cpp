// Reported results: the reading of printed texts as one table, the p values against R's, the
// consistency checks as one table, and the checks against statcheck on generated texts
// (tests/meta/make_checks.R).
#include "checks.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

TEST(ReportedText, ReadsWhatPapersPrint) {
  const struct {
    const char* text;
    const char* statistic;  // as Text() writes it back, or the refusal's words
    const char* p;          // as ReportedP::Text() writes it, "" for none
  } cases[] = {
      {"t(38) = 2.10, p = .042", "t(38) = 2.10", "p = .042"},
      {"F(1, 28) = 9.00, p < .01", "F(1, 28) = 9.00", "p < .01"},
      {"\u03c72(1, N = 100) = 3.84, p = .05", "chi2(1, N = 100) = 3.84", "p = .05"},
      {"chi2(1, N = 100) = 3.84, p = .05", "chi2(1, N = 100) = 3.84", "p = .05"},
      {"X2(2, N = 90) = 7.1, p = .03", "chi2(2, N = 90) = 7.1", "p = .03"},
      {"\u03c7\u00b2(1, N = 100) = 3.84, p = .05", "chi2(1, N = 100) = 3.84", "p = .05"},
      {"r(48) = .30, p = .03", "r(48) = 0.30", "p = .03"},
      {"r(48) = \u2212.30, p = .03", "r(48) = -0.30", "p = .03"},
      {"t(38) = \u20132.10; p = .042", "t(38) = -2.10", "p = .042"},
      {"z = 2.2", "z = 2.2", ""},
      {"d = 0.45", "d = 0.45", ""},
      {"t(38) = 4.10, p = .000", "t(38) = 4.10", "p = .000"},
      {"t(38) = 1.10, ns", "t(38) = 1.10", "ns"},
      {"T (38)=2.1 , P > .05.", "t(38) = 2.1", "p > .05"},
      {"F(1; 28) = 9, p \u2264 .01", "F(1, 28) = 9", "p < .01"},
      {"mean = 5", "no statistic", ""},
      {"t = 2.1, p = .04", "t without its degrees of freedom", ""},
      {"F(1) = 2.1", "F takes two df", ""},
      {"t(38.5) = 2.1", "whole numbers", ""},
      {"t(38) = 2.1, p = 1.2", "from 0 to 1", ""},
      {"t(38) = 2.1, p = .04 (two-tailed)", "text after the p value", ""},
      {"t(38) 2.1", "no '='", ""},
      {"d(20) = 0.4", "d takes no df", ""},
  };
  for (const auto& c : cases) {
    const auto read = meta::ReadReported(c.text);
    if (const auto* why = std::get_if<std::string>(&read)) {
      EXPECT_NE(why->find(c.statistic), std::string::npos) << c.text << ": " << *why;
      EXPECT_EQ(c.p, std::string()) << c.text;
      continue;
    }
    const auto& r = std::get<meta::Reported>(read);
    EXPECT_EQ(r.Text(), c.statistic) << c.text;
    EXPECT_EQ(r.p ? r.p->Text() : "", c.p) << c.text;
  }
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
  };
  for (const auto& c : cases) EXPECT_EQ(meta::CheckP(Parsed(c.text)), c.check) << c.text;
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

}  // namespace
