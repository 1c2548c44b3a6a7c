// The checks across the studies of a table: GRIM and GRIMMER against cases worked by hand,
// studentized residuals against metafor's rstudent, each check firing on its seeded error and
// staying silent on the same table without it, and the eight published data sets of
// tests/meta/make_across.R: how few clean rows are flagged, and how many seeded errors are found.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "across.h"
#include "meta_table.h"
#include "reference_csv.h"

namespace {

namespace meta = quorvane::meta;
using quorvane::test::ReadNumber;
using quorvane::test::ReadReference;

using Rows = std::vector<std::vector<std::string>>;

// A CSV text as rows of fields (quotes and doubled quotes, no line ends within fields).
Rows Parse(const std::string& text) {
  Rows rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    rows.push_back(fields);
  }
  return rows;
}

// meta on `input`: its rows' check column, and the counts of the checks across the studies.
struct Checked {
  std::vector<std::string> check;
  meta::AcrossCounts counts;
};
Checked Check(const std::string& input) {
  quorvane::cli::MetaTable table({});
  std::string out;
  EXPECT_TRUE(table.Feed(input, out) && table.Finish(out)) << table.Error();
  const Rows rows = Parse(out);
  std::size_t at = 0;
  while (at < rows[0].size() && rows[0][at] != "check") ++at;
  Checked checked{{}, table.AcrossCounted()};
  for (std::size_t i = 1; i < rows.size(); ++i) checked.check.push_back(rows[i].at(at));
  return checked;
}

TEST(AcrossChecks, GrimAndGrimmerByHand) {
  const struct {
    double mean;
    int decimals;
    double sd;
    int sd_decimals;
    double n, items;
    bool grim, grimmer;
  } cases[] = {
      // 28 whole scores sum to 145 (mean 5.1786, printed 5.18) or 146 (5.2143, 5.21): no 5.19.
      {5.19, 2, NAN, 0, 28, 1, false, true},
      {5.18, 2, NAN, 0, 28, 1, true, true},
      // 100 people: every two-decimal mean is some total / 100.
      {5.19, 2, NAN, 0, 100, 1, true, true},
      // Two items each: totals / 56 near 3.69 run from 3.685 × 56 = 206.36 to 3.695 × 56 =
      // 206.92, no whole one; three items: 3.685 × 84 = 309.54 to 310.38 holds 310.
      {3.69, 2, NAN, 0, 28, 2, false, true},
      {3.69, 2, NAN, 0, 28, 3, true, true},
      // Five scores with mean 3.00 sum to T = 15; Q, their sum of squares, is 4 SD² + 45 and
      // has T's parity (odd). SD 1.00: Q in [48.96, 49.04] holds 49 ({2, 2, 3, 4, 4}).
      {3.00, 2, 1.00, 2, 5, 1, true, true},
      // SD 1.10: Q in [49.80, 49.88], no whole number.
      {3.00, 2, 1.10, 2, 5, 1, true, false},
      // SD 1.32: Q in [51.92, 52.02] holds only 52, even where T is odd.
      {3.00, 2, 1.32, 2, 5, 1, true, false},
      // SD 1.22: Q in [50.90, 51.00] holds 51 ({1, 3, 3, 4, 4}).
      {3.00, 2, 1.22, 2, 5, 1, true, true},
      // Two items: scores s = 2x are whole, four with mean 7 sum to 28 (even); SD of s 1.00 gives
      // Q = 3 SD² + 196 in [198.94, 199.06]: only 199, odd. (No four half-point scores with mean
      // 3.5 have SD 0.5: their deviations in s, whole and summing to 0, would need squares
      // summing to 3.)
      {3.50, 2, 0.50, 2, 4, 2, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(meta::GrimHolds(c.mean, c.decimals, c.n, c.items), c.grim)
        << c.mean << " n " << c.n << " k " << c.items;
    if (!std::isnan(c.sd)) {
      EXPECT_EQ(meta::GrimmerHolds(c.mean, c.decimals, c.sd, c.sd_decimals, c.n, c.items),
                c.grimmer)
          << c.mean << " sd " << c.sd << " n " << c.n << " k " << c.items;
    }
  }
}

// Standardised mean differences of a data set of tests/meta/across, as meta computes them.
std::vector<meta::Pair> Smd(const std::string& name) {
  std::ifstream in(std::string(QUORVANE_META_REFERENCE) + "/across/" + name + ".csv");
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  quorvane::cli::MetaOptions options;
  options.across = false;
  quorvane::cli::MetaTable table(options);
  std::string out;
  EXPECT_TRUE(table.Feed(text, out) && table.Finish(out));
  const Rows rows = Parse(out);
  std::size_t yi = 0;
  while (rows[0][yi] != "yi") ++yi;
  std::vector<meta::Pair> pairs;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    pairs.push_back({ReadNumber(rows[i][yi]), ReadNumber(rows[i][yi + 1])});
  }
  return pairs;
}

TEST(AcrossChecks, StudentizedResidualsAgreeWithMetafor) {
  const auto rows = ReadReference(std::string(QUORVANE_META_REFERENCE) + "/across/rstudent.csv");
  std::map<std::string, std::vector<double>> want;
  for (std::size_t i = 1; i < rows.size(); ++i) want[rows[i][0]].push_back(ReadNumber(rows[i][2]));
  ASSERT_EQ(want.size(), 3u);
  for (const auto& [name, z] : want) {
    const std::vector<meta::Pair> studies = Smd(name);
    ASSERT_EQ(studies.size(), z.size()) << name;
    const std::vector<double> exact = meta::Rstudent(studies);
    const std::vector<double> quick = meta::Rstudent(studies, 0);
    double worst = 0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      EXPECT_NEAR(exact[i], z[i], 1e-6) << name << " row " << i + 1;
      worst = std::max(worst, std::abs(quick[i] - z[i]));
    }
    // One step from tau² of all the studies in place of each refit: what a table above 2,000
    // studies gets (where one study moves tau² far less than in these).
    EXPECT_LT(worst, 0.6) << name;
    std::printf("%s: %zu studies, rstudent as metafor's; one step from tau2 of all, off by %.3f "
                "at most\n",
                name.c_str(), z.size(), worst);
  }
}

// Five studies of one outcome and one of another, a tenth of its scale, as changes from
// baseline (below 0): with the outcome column or without.
std::string Outcomes(bool column) {
  const char* rows[] = {"A,x,-5.1,3.1,40,-4.2,3.3,40", "B,x,-5.4,4.0,42,-4.6,4.4,38",
                        "C,x,-4.8,3.5,45,-4.1,3.6,44", "D,x,-5.0,2.9,40,-4.3,3.0,41",
                        "E,x,-5.3,4.8,39,-4.7,4.5,40", "F,y,-0.52,0.34,40,-0.44,0.37,40"};
  std::string text;
  for (std::string row : rows) {
    if (!column) row.erase(row.find(','), 2);
    text += row + "\n";
  }
  return text;
}

// Two groups' means, SDs and sizes: the header, and five close studies.
const std::string two_groups = "study,m1i,sd1i,n1i,m2i,sd2i,n2i\n";
const std::string five =
    "A,5.1,3.1,40,4.2,3.3,40\nB,5.4,4.0,42,4.6,4.4,38\nC,4.8,3.5,45,4.1,3.6,44\n"
    "D,5.0,2.9,40,4.3,3.0,41\nE,5.3,4.8,39,4.7,4.5,40\n";

// Each check on a small table: the row with the seeded error says it, and the same table
// without it says nothing across the studies.
TEST(AcrossChecks, EachFiresOnItsErrorAndOnlyThere) {
  // The clean rows' means and SDs are ones whole-number scores give: 28 scores with mean 5.18
  // sum to 145, and SD 1.19 makes their sum of squares 789 (odd, as 145); SD 1.20 would make it
  // 790, which GRIMMER rightly refuses.
  const struct {
    const char* name;
    std::string clean, seeded;
    std::size_t row;    // the seeded row, from 0
    const char* words;  // what its check says
  } cases[] = {
      {"an SE typed as both SDs", two_groups + five + "F,5.2,3.4,40,4.4,3.7,40\n",
       two_groups + five + "F,5.2,0.54,40,4.4,0.59,40\n", 5,
       "SDs look like standard errors: 0.54 and 0.59 (0.10 and 0.13 of their means), where the "
       "other studies' SDs are 0.58 to 0.96 of their means (10th to 90th percentile); SD \u00d7 "
       "\u221an would be 3.4 and 3.7"},
      {"an SE typed as one SD, beside the other studies", two_groups + five + "F,5.2,3.4,40,4.4,3.7,40\n",
       two_groups + five + "F,5.2,3.4,40,4.4,0.59,40\n", 5,
       "sd2i looks like a standard error: 0.59 (0.13 of its mean), where the other studies' SDs "
       "are 0.58 to 0.96 of their means (10th to 90th percentile); 0.59 \u00d7 \u221a40 = 3.7"},
      {"a 95% CI's half-width typed as an SD", two_groups + "A,5.1,4.1,40,4.2,3.9,40\n",
       two_groups + "A,5.1,4.1,40,4.2,1.21,40\n", 0,
       "sd2i looks like a 95% CI's half-width (1.96 SE): 1.2 beside sd1i = 4.1; 1.2 \u00d7 \u221a40 "
       "/ 1.96 = 3.9"},
      {"a variance typed as an SD", two_groups + "A,50.2,4.1,40,48.1,3.9,40\n",
       two_groups + "A,50.2,4.1,40,48.1,15.21,40\n", 0,
       "sd2i looks like a variance: 15 beside sd1i = 4.1; its root is 3.9"},
      {"an SD far too large", two_groups + five + "F,5.2,3.4,40,4.4,3.7,40\n",
       two_groups + five + "F,5.2,150,40,4.4,3.7,40\n", 5,
       "sd1i = 150 is 29 times its mean, where the other studies' SDs are 0.58 to 0.96 of their "
       "means (10th to 90th percentile): an SD far too large (a typing error?)"},
      {"a column filled down",
       two_groups + "A,770.05,31,40,760.2,30,40\nB,775.4,28,42,771.8,35,38\nC,768.1,33,45,765.3,29,44\n"
                    "D,772.9,30,40,770.0,31,41\nE,774.2,35,39,769.9,32,40\n",
       two_groups + "A,770.05,31,40,760.2,30,40\nB,771.05,28,42,771.8,35,38\nC,772.05,33,45,765.3,29,44\n"
                    "D,773.05,30,40,770.0,31,41\nE,774.05,35,39,769.9,32,40\n", 2,
       "m1i = 772.05 is one of a series down rows 1 to 5 (770.05, 771.05, ... a step of 1.00): "
       "filled down by dragging?"},
      {"a decimal slip in a change score", two_groups + Outcomes(false).substr(0, Outcomes(false).rfind("F,")) +
           "F,-5.2,3.4,40,-4.4,3.7,40\n",
       two_groups + Outcomes(false).substr(0, Outcomes(false).rfind("F,")) + "F,-52,3.4,40,-4.4,3.7,40\n",
       5, "m1i = -52 is about 10 times m2i = -4.4, where the other studies' two means are close: a "
          "decimal slip, or another unit?"},
      {"an SE typed as one SD", two_groups + "A,5.1,4.1,40,4.2,3.9,40\n",
       two_groups + "A,5.1,4.1,40,4.2,0.65,40\n", 0,
       "sd2i looks like a standard error: 0.65 beside sd1i = 4.1; 0.65 \u00d7 \u221a40 = 4.1"},
      {"a study entered twice", two_groups + five, two_groups + five + "E again,5.3,4.8,39,4.7,4.5,40\n",
       5, "the same values as row 5: one study entered twice? (two studies of this table agree so "
          "by chance under 1 in a million)"},
      {"the same result from another route", "study,ti,n1i,n2i,reported\nA,2.1,20,20,\nB,,,,\"t(38) = 1.5\"\n",
       "study,ti,n1i,n2i,reported\nA,2.1,20,20,\nB,,,,\"t(38) = 2.1\"\n", 1,
       "the same yi and vi as row 1: one study entered twice?"},
      {"a decimal slip", two_groups + five + "F,5.2,3.4,40,4.4,3.7,40\n",
       two_groups + five + "F,52,3.4,40,4.4,3.7,40\n", 5,
       "m1i = 52 is about 10 times m2i = 4.4, where the other studies' two means are close: a "
       "decimal slip, or another unit?"},
      {"another unit", two_groups + five + "F,5.2,3.4,40,4.4,3.7,40\n",
       two_groups + five + "F,52,34,40,44,37,40\n", 5,
       "m1i = 52 is about 10 times the other studies' means (4.1 to 5.4): a decimal slip, or "
       "another unit?; m2i = 44 is about 10 times the other studies' means (4.1 to 5.4): a "
       "decimal slip, or another unit?"},
      {"a study far from the rest",
       "study,ti,n1i,n2i\nA,2.1,20,20\nB,1.8,22,20\nC,2.4,20,21\nD,1.9,25,25\nE,2.2,20,20\nF,2.0,20,20\n",
       "study,ti,n1i,n2i\nA,2.1,20,20\nB,1.8,22,20\nC,2.4,20,21\nD,1.9,25,25\nE,2.2,20,20\nF,12.0,20,20\n",
       5, "lies far from the other studies (studentized residual"},
      {"GRIM", "study,m1i,sd1i,n1i,m2i,sd2i,n2i,items\nA,5.18,1.19,28,4.50,1.29,28,1\n",
       "study,m1i,sd1i,n1i,m2i,sd2i,n2i,items\nA,5.19,1.19,28,4.50,1.29,28,1\n", 0,
       "m1i = 5.19 cannot be the mean of n1i = 28 whole-number scores (GRIM: no whole total / 28 "
       "rounds to it)"},
      {"GRIMMER", "study,m1i,sd1i,n1i,m2i,sd2i,n2i,items\nA,3.00,1.22,5,2.40,1.14,5,1\n",
       "study,m1i,sd1i,n1i,m2i,sd2i,n2i,items\nA,3.00,1.32,5,2.40,1.14,5,1\n", 0,
       "sd1i = 1.32 cannot be the SD of n1i = 5 whole-number scores with a mean of 3.00 "
       "(GRIMMER: no whole sum of squares fits)"},
      {"a mean outside the scale",
       "study,m1i,sd1i,n1i,m2i,sd2i,n2i,items,scale.min,scale.max\nA,6.50,0.61,20,5.00,1.12,20,1,1,7\n",
       "study,m1i,sd1i,n1i,m2i,sd2i,n2i,items,scale.min,scale.max\nA,7.40,0.61,20,5.00,1.12,20,1,1,7\n",
       0, "m1i = 7.40 lies outside the scale, 1.0 to 7.0"},
      // The largest SD of 20 scores from 1 to 7 with mean 6.50: √(20/19 × 5.495 × 0.505) = 1.71.
      {"an SD the scale cannot hold",
       "study,m1i,sd1i,n1i,m2i,sd2i,n2i,items,scale.min,scale.max\nA,6.50,0.61,20,5.00,1.12,20,1,1,7\n",
       "study,m1i,sd1i,n1i,m2i,sd2i,n2i,items,scale.min,scale.max\nA,6.50,2.50,20,5.00,1.12,20,1,1,7\n",
       0,
       "sd1i = 2.50 is larger than n1i = 20 scores from 1.0 to 7.0 with a mean of 6.50 allow (at "
       "most 1.71)"},
      {"group sizes that do not add up", "study,ri,ni,n1i,n2i\nA,0.3,40,20,20\n",
       "study,ri,ni,n1i,n2i\nA,0.3,50,20,20\n", 0, "ni = 50, but n1i + n2i = 40 (20 + 20)"},
      // Outcomes on scales a tenth apart (changes, so no shares of means): compared within
      // their outcome, the second's SDs are no SEs; without the column they would look it.
      {"an outcome column groups the comparisons",
       "study,outcome,m1i,sd1i,n1i,m2i,sd2i,n2i\n" + Outcomes(true),
       "study,m1i,sd1i,n1i,m2i,sd2i,n2i\n" + Outcomes(false), 5,
       "SDs look like standard errors"},
  };
  for (const auto& c : cases) {
    const Checked clean = Check(c.clean);
    EXPECT_EQ(clean.counts.Flagged(), 0u) << c.name;
    for (const std::string& check : clean.check) EXPECT_EQ(check, "") << c.name;
    const Checked seeded = Check(c.seeded);
    ASSERT_GT(seeded.check.size(), c.row) << c.name;
    EXPECT_NE(seeded.check[c.row].find(c.words), std::string::npos)
        << c.name << ": " << seeded.check[c.row];
    EXPECT_GE(seeded.counts.Flagged(), 1u) << c.name;
  }
}

// What is no coding error stays unsaid: studies that merely share a result, tables that agree by
// design, a copy in another outcome, counts whose SD grows with their mean, large real effects.
TEST(AcrossChecks, SilentWhereNoErrorIsShown) {
  const struct {
    const char* name;
    std::string table;
    const char* unsaid = nullptr;  // these words (nothing at all where none are given)
  } cases[] = {
      {"the same difference, SDs and n, other means",
       two_groups + "A,10,2,20,9,2,20\nB,15,2,20,14,2,20\n"},
      {"equal means in two studies of equal size", two_groups + "A,10,2,20,10,2,20\nB,7,3,20,7,3,20\n"},
      {"two trials each without events",
       "study,ai,n1i,ci,n2i\nA,0,15,0,15\nB,0,15,0,15\nC,3,40,5,41\nD,1,22,4,20\n"},
      {"one trial in two outcomes",
       "study,outcome,ai,n1i,ci,n2i\nA,death,4,50,9,51\nA,stroke,4,50,9,51\nB,death,3,40,5,41\n"},
      {"counts whose SD grows with the mean", two_groups + "A,2.1,1.9,40,20.5,18.2,40\n"},
      // Far from the other studies, as they are; but no slip.
      {"a real effect of 6 times", two_groups + five + "F,30,20,40,5.0,3.7,40\n",
       "a decimal slip, or another unit?"},
      {"a real effect of 16 times", two_groups + five + "F,80,52,40,5.0,3.7,40\n",
       "a decimal slip, or another unit?"},
  };
  for (const auto& c : cases) {
    const Checked checked = Check(c.table);
    for (const std::string& check : checked.check) {
      if (c.unsaid) {
        EXPECT_EQ(check.find(c.unsaid), std::string::npos) << c.name << ": " << check;
      } else {
        EXPECT_EQ(check, "") << c.name;
      }
    }
  }
}

// A number as the data sets print them, moved: "3.10" times 10 is "31.0", divided by √n to
// as many significant figures as it had (at least two).
std::string Times(const std::string& printed, double factor) {
  const double v = ReadNumber(printed) * factor;
  const std::size_t dot = printed.find('.');
  int figures = 0;
  bool leading = true;
  for (char c : printed) {
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++figures;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", std::max(2, dot == std::string::npos ? figures : figures), v);
  return text;
}

// The eight two-group data sets bundled with metafor: the rows the checks flag as they are
// published (no more than 2 %), and how many of 72 errors seeded one at a time (into three rows
// of each: both SDs replaced by SEs, the row entered twice, m1i times ten) are found, by the
// check meant for them and by any.
TEST(AcrossChecks, PublishedDataSetsAndSeededErrors) {
  const char* names[] = {"normand1999", "gibson2002",  "michael2013", "curtis1998",
                         "dagostino1998", "lehmann2018", "stowe2010",  "franchini2012"};
  std::size_t rows = 0, flagged = 0;
  struct Found {
    int seeded = 0, by_its_check = 0, by_any = 0;
  };
  std::map<std::string, Found> found;
  const std::string dir = std::string(QUORVANE_META_REFERENCE) + "/across/";
  for (const char* name : names) {
    const Rows table = ReadReference(dir + name + ".csv");
    const auto column = [&](const char* wanted) {
      std::size_t at = 0;
      while (at < table[0].size() && table[0][at] != wanted) ++at;
      return at;
    };
    const std::size_t m1 = column("m1i"), sd1 = column("sd1i"), n1 = column("n1i"),
                      sd2 = column("sd2i"), n2 = column("n2i");
    const auto write = [](const Rows& t) {
      std::string text;
      for (const auto& r : t) {
        for (std::size_t i = 0; i < r.size(); ++i) {
          text += (i ? "," : "") + ("\"" + r[i] + "\"");
        }
        text += "\n";
      }
      return text;
    };
    const Checked clean = Check(write(table));
    rows += clean.check.size();
    flagged += clean.counts.Flagged();
    std::printf("%-14s %3zu studies, %zu flagged as published", name, clean.check.size(),
                clean.counts.Flagged());
    if (clean.counts.Flagged()) std::printf(" (%s)", clean.counts.Text().c_str());
    std::printf("\n");
    const std::size_t k = table.size() - 1;
    for (std::size_t pick : {k / 4 + 1, k / 2 + 1, 3 * k / 4 + 1}) {
      // The seeded row's check, against the same row's as published.
      const auto seed = [&](const char* kind, Rows seeded, std::size_t row, const char* words) {
        const Checked c = Check(write(seeded));
        Found& f = found[kind];
        ++f.seeded;
        const std::string& said = c.check.at(row - 1);
        const bool its = said.find(words) != std::string::npos;
        f.by_its_check += its;
        f.by_any += !said.empty() && clean.check.at(pick - 1) != said;
        if (getenv("QUORVANE_SHOW_MISSES") && !its) {
          std::printf("  missed %s in %s row %zu: %s\n", kind, name, row, said.c_str());
        }
      };
      Rows se = table;
      se[pick][sd1] = Times(se[pick][sd1], 1 / std::sqrt(ReadNumber(se[pick][n1])));
      se[pick][sd2] = Times(se[pick][sd2], 1 / std::sqrt(ReadNumber(se[pick][n2])));
      seed("SE for SD", se, pick, "standard error");
      Rows twice = table;
      twice.push_back(table[pick]);
      seed("entered twice", twice, twice.size() - 1, "entered twice");
      Rows slip = table;
      slip[pick][m1] = Times(slip[pick][m1], 10);
      seed("decimal slip", slip, pick, "a decimal slip, or another unit?");
    }
  }
  std::printf("as published: %zu of %zu rows flagged (%.1f %%)\n", flagged, rows,
              100.0 * static_cast<double>(flagged) / static_cast<double>(rows));
  EXPECT_LE(static_cast<double>(flagged), 0.02 * static_cast<double>(rows));
  for (const auto& [kind, f] : found) {
    std::printf("%-14s seeded %d, found by its check %d, by any check %d\n", kind.c_str(),
                f.seeded, f.by_its_check, f.by_any);
  }
  // Every copy is found; most of the others (measured: see the lines above).
  EXPECT_EQ(found["entered twice"].by_its_check, found["entered twice"].seeded);
  EXPECT_GE(found["SE for SD"].by_any, 12);
  EXPECT_GE(found["decimal slip"].by_any, 12);
}

// Data sets the checks were not built on (tests/meta/seeded/make_seeded.R: the means of
// dat.besson2016, dat.senn2013 and two of the eight, the 2 x 2 tables and correlations of eight
// more) as published, and with one error seeded at a time into copies of the tables of means.
// The floors are below what was measured (tests/meta/seeded/score.py prints it), so that a
// change that loses finds or adds false alarms is seen.
TEST(AcrossChecks, DataSetsTheyWereNotBuiltOn) {
  const std::string dir = std::string(QUORVANE_META_REFERENCE) + "/seeded/";
  const auto read = [](const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string clean_text = read(dir + "clean.csv");
  const Checked clean = Check(clean_text);
  const std::size_t clean_rows = clean.check.size();
  ASSERT_GT(clean_rows, 800u);
  EXPECT_LE(static_cast<double>(clean.counts.Flagged()), 0.03 * static_cast<double>(clean_rows))
      << clean.counts.Text();
  const std::string seeded_text = read(dir + "seeded.csv");
  const Rows input = Parse(seeded_text);
  const Checked seeded = Check(seeded_text);
  ASSERT_EQ(seeded.check.size() + 1, input.size());
  const auto column = [&](const char* name) {
    std::size_t at = 0;
    while (at < input[0].size() && input[0][at] != name) ++at;
    return at;
  };
  const std::size_t error = column("seeded.error"), mark = column("seeded"), n1 = column("n1i"),
                    n2 = column("n2i");
  // What each kind's check says, and the share of seeded rows it must find (groups of 9 or more
  // for an SE or a half-width, which smaller ones cannot show).
  const std::map<std::string, std::pair<std::vector<std::string>, double>> kinds = {
      {"se", {{"standard error", "half-width"}, 0.6}},
      {"halfwidth", {{"standard error", "half-width"}, 0.4}},
      {"variance", {{"variance"}, 0.45}},
      {"slip", {{"a decimal slip, or another unit?"}, 0.4}},
      {"twice", {{"entered twice"}, 1.0}}};
  std::map<std::string, std::pair<int, int>> found;  // kind: found, seeded
  for (std::size_t i = 1; i < input.size(); ++i) {
    if (input[i][mark] != "1") continue;
    const std::string& kind = input[i][error];
    const bool small = std::min(ReadNumber(input[i][n1]), ReadNumber(input[i][n2])) < 9;
    if (small && (kind == "se" || kind == "halfwidth")) continue;
    const std::string& said = seeded.check[i - 1];
    bool hit = false;
    for (const std::string& words : kinds.at(kind).first) hit = hit || said.find(words) != std::string::npos;
    found[kind].first += hit;
    found[kind].second += 1;
  }
  for (const auto& [kind, counted] : found) {
    std::printf("%-9s found %d of %d seeded\n", kind.c_str(), counted.first, counted.second);
    EXPECT_GE(counted.first, kinds.at(kind).second * counted.second) << kind;
  }
  EXPECT_EQ(found.size(), kinds.size());
}

}  // namespace
