// The meta mode: agreement with R metafor's escalc on reference tables made by
// tests/meta/make_reference.R, the CSV reading as one table of cases (fed whole and byte by
// byte), and bad rows as one table.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "measures.h"
#include "meta_table.h"
#include "reference_csv.h"
#include "reported.h"

namespace {

using quorvane::cli::MetaOptions;
using quorvane::cli::MetaTable;
namespace meta = quorvane::meta;

using quorvane::test::ReadNumber;
using quorvane::test::ReadReference;

// Every study of `studies` under every measure of `expected` (id, measure, yi, vi) against
// escalc's values, relative 1e-10; under the other `measures`, where escalc gives nothing, the
// row says why instead.
void AgreesWithEscalc(const std::string& studies_csv, const std::string& expected_csv,
                      const std::vector<const char*>& measures, std::size_t least_studies) {
  const auto studies = ReadReference(studies_csv);
  const auto expected = ReadReference(expected_csv);
  ASSERT_GT(studies.size(), least_studies);
  ASSERT_GT(expected.size(), least_studies);
  const auto& header = studies.front();
  const bool has_kind = header.size() > 1 && header[1] == "kind";
  std::map<std::string, meta::Study> by_id;
  std::map<std::string, std::string> kind_of;
  for (std::size_t row = 1; row < studies.size(); ++row) {
    meta::Study study;
    for (std::size_t c = 0; c < header.size() && c < studies[row].size(); ++c) {
      for (std::size_t f = 0; f < meta::kFieldCount; ++f) {
        if (header[c] == meta::kFieldNames[f] && !studies[row][c].empty()) {
          study[f] = ReadNumber(studies[row][c]);
        }
      }
    }
    by_id[studies[row][0]] = study;
    kind_of[studies[row][0]] = has_kind ? studies[row][1] : "";
  }
  std::map<std::pair<std::string, std::string>, bool> checked;
  int compared = 0;
  for (std::size_t row = 1; row < expected.size(); ++row) {
    const auto& e = expected[row];
    const auto measure = meta::MeasureNamed(e[1]);
    ASSERT_TRUE(measure) << e[1];
    const meta::Result r = meta::Compute(by_id.at(e[0]), *measure, meta::ConfidenceLevel(95));
    ASSERT_EQ(r.error, "") << "study " << e[0] << " (" << kind_of[e[0]] << ") " << e[1];
    const auto yi = r.values[static_cast<std::size_t>(meta::Output::yi)];
    const auto vi = r.values[static_cast<std::size_t>(meta::Output::vi)];
    for (const auto& [got, want] : {std::pair{yi, ReadNumber(e[2])}, {vi, ReadNumber(e[3])}}) {
      ASSERT_TRUE(got.has_value());
      EXPECT_LE(std::abs(*got - want), 1e-10 * std::abs(want) + 1e-300)
          << "study " << e[0] << " (" << kind_of[e[0]] << ") " << e[1] << ": " << *got << " vs "
          << want;
    }
    checked[{e[0], e[1]}] = true;
    ++compared;
  }
  for (const auto& [id, study] : by_id) {
    for (const char* name : measures) {
      if (checked.count({id, name})) continue;
      const meta::Result r =
          meta::Compute(study, *meta::MeasureNamed(name), meta::ConfidenceLevel(95));
      EXPECT_NE(r.error, "") << "study " << id << " " << name;
    }
  }
  EXPECT_EQ(compared, static_cast<int>(expected.size()) - 1);
}

TEST(MetaReference, AgreesWithEscalcForEveryKindAndMeasure) {
  AgreesWithEscalc(QUORVANE_META_REFERENCE "/studies.csv", QUORVANE_META_REFERENCE "/expected.csv",
                   {"SMD", "SMCC", "COR", "ZCOR", "OR", "PHI"}, 300);
}

// The log risk ratio, the risk difference, the raw mean difference, the log ratio of means, the
// SMD of heteroscedastic groups and the bias-corrected r (tests/meta/make_measures.R).
TEST(MetaReference, MoreMeasuresAgreeWithEscalc) {
  AgreesWithEscalc(QUORVANE_META_REFERENCE "/measures.csv",
                   QUORVANE_META_REFERENCE "/measures_expected.csv",
                   {"RR", "RD", "MD", "ROM", "SMDH", "UCOR"}, 100);
}

// The bias-corrected r, r 2F1(1/2, 1/2; (n - 2)/2; 1 - r^2), against the hypergeometric function
// to 40 digits (mpmath's hyp2f1), within a few units in the last place: by quadrature for small samples, by its series for large ones,
// where a difference of log-gammas once lost every digit (an "unbiased" r of 4.66 for 0.9 at
// n = 1e15). escalc's own (GSL's) is 5e-5 off at r = 0.05, n = 10.
TEST(MetaReference, UcorIsExactFromSmallToHugeSamples) {
  struct Case {
    double r, n, want;
  };
  const Case cases[] = {
      {0.05, 10, 0.054307957341290854556},  {0.3, 150, 0.30093521263596609054},
      {-0.7, 202, -0.70089762364840705269}, {0.3, 203, 0.30068608429252865037},
      {0.3, 1000, 0.30013705465657185793},  {0.9, 1e6, 0.9000000855002075739},
      {0.9, 1e15, 0.9000000000000001077},   {-0.99, 5, -0.9933132568240052935},
  };
  for (const Case& c : cases) {
    meta::Study study;
    study[static_cast<std::size_t>(meta::Field::ri)] = c.r;
    study[static_cast<std::size_t>(meta::Field::ni)] = c.n;
    const meta::Result r = meta::Compute(study, meta::Measure::UCOR, meta::ConfidenceLevel(95));
    const auto yi = r.values[static_cast<std::size_t>(meta::Output::yi)];
    ASSERT_TRUE(yi.has_value()) << c.r << " " << c.n << ": " << r.error;
    EXPECT_LE(std::abs(*yi - c.want), 1e-15 * std::abs(c.want)) << c.r << " " << c.n << ": " << *yi;
  }
}

// The measures of a 2 x 2 table beyond OR, RR, RD and PHI, and of two groups' spread, on tables
// metafor bundles (tests/meta/make_more_measures.R): Peto's log odds ratio, the arcsine risk
// difference, Yule's Q and Y, the probit difference, d from the log odds ratio both ways, and the
// log ratios of coefficients of variation and of SDs.
TEST(MetaReference, TableAndSpreadMeasuresAgreeWithEscalc) {
  AgreesWithEscalc(QUORVANE_META_REFERENCE "/more_measures.csv",
                   QUORVANE_META_REFERENCE "/more_measures_expected.csv",
                   {"PETO", "AS", "YUQ", "YUY", "PBIT", "OR2DL", "OR2DN", "CVR", "VR"}, 200);
}

// One group's proportions, rates, means and pre-post measures, two groups' rates, partial
// correlations, Cronbach's alpha, the measures of two groups beside d and of paired tables
// (tests/meta/make_family_measures.R), zero counts among them.
TEST(MetaReference, FamilyMeasuresAgreeWithEscalc) {
  AgreesWithEscalc(QUORVANE_META_REFERENCE "/family_measures.csv",
                   QUORVANE_META_REFERENCE "/family_measures_expected.csv",
                   {"PR", "PLN", "PLO", "PAS", "PFT", "IR", "IRLN", "IRS", "IRFT", "IRR", "IRD",
                    "IRSD", "PCOR", "ZPCOR", "SPCOR", "MN", "MNLN", "CVLN", "SDLN", "SMN", "MC",
                    "SMCR", "SMCRH", "ROMC", "CVRC", "VRC", "ARAW", "AHW", "ABT", "RPB", "RBIS",
                    "D2ORL", "D2ORN", "SMD1", "SMD1H", "MPRD", "MPRR", "MPOR", "MPORC", "MPPETO", "REH",
                    "GEN"},
                   200);
}

// Medians with quartiles, ranges or both, converted by the published equations, and estimates
// printed with their intervals (tests/meta/make_conversions.R): escalc's values on the
// converted means and SDs, and escalc's own values back from the intervals it gives.
TEST(MetaReference, ConversionsAgreeWithEscalc) {
  AgreesWithEscalc(QUORVANE_META_REFERENCE "/conversions.csv",
                   QUORVANE_META_REFERENCE "/conversions_expected.csv", {"RR", "MD"}, 100);
}

// Runs the table through MetaTable, whole and then one byte at a time; both must agree.
struct Converted {
  std::string out;
  bool readable;
  bool failed;
};
Converted Convert(const std::string& input, const MetaOptions& options = {}) {
  Converted whole{};
  {
    MetaTable table(options);
    whole.readable = table.Feed(input, whole.out) && table.Finish(whole.out);
    whole.failed = table.AnyRowFailed();
  }
  MetaTable bytes(options);
  std::string out;
  bool readable = true;
  for (char c : input) readable = readable && bytes.Feed(std::string_view(&c, 1), out);
  readable = readable && bytes.Finish(out);
  EXPECT_EQ(readable, whole.readable);
  if (readable) {
    EXPECT_EQ(out, whole.out) << "fed byte by byte";
  }
  return whole;
}

// The output as rows of fields, read as RFC 4180 has it (quotes, doubled quotes, line breaks).
std::vector<std::vector<std::string>> Table(const std::string& out, char sep = ',') {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false, was_quoted = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (quoted) {
      if (c == '"' && i + 1 < out.size() && out[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == sep || c == '\n') {
      rows.back().push_back(field);
      field.clear();
      was_quoted = false;
      if (c == '\n') rows.emplace_back();
    } else {
      field += c;
    }
  }
  rows.pop_back();  // after the last line end
  return rows;
}

// One named column of every study row.
std::vector<std::string> Column(const std::vector<std::vector<std::string>>& rows,
                                const std::string& name) {
  const auto& header = rows.front();
  const auto at = std::find(header.begin(), header.end(), name) - header.begin();
  std::vector<std::string> column;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    column.push_back(static_cast<std::size_t>(at) < rows[r].size() ? rows[r][at] : "<none>");
  }
  return column;
}

const std::string kOut =
    "d,vd,g,vg,r,vr,z,vz,logor,vlogor,yi,vi,sei,ci.lb,ci.ub,route,note,check,error";

TEST(MetaCsv, ReadsTablesAsSpreadsheetsWriteThem) {
  const struct {
    const char* name;
    std::string input;
    MetaOptions options;
    std::string header;               // the output's header
    std::vector<std::string> starts;  // each study's output line starts with this
    std::string r_column;             // r of the first study, as written
  } cases[] = {
      {"quoted label with separator, quote and line break",
       "study,ri,ni\n\"Smith, \"\"J\"\"\nand Co\",0.3,50\n",
       {},
       "study,ri,ni," + kOut,
       {"\"Smith, \"\"J\"\"\nand Co\",0.3,50,0.62"},
       "0.3"},
      {"CRLF", "study,ri,ni\r\nA,0.3,50\r\n", {}, "study,ri,ni," + kOut, {"A,0.3,50,0.62"}, "0.3"},
      {"byte order mark",
       "\xEF\xBB\xBFstudy,ri,ni\nA,0.3,50\n",
       {},
       "study,ri,ni," + kOut,
       {"A,0.3,50,0.62"},
       "0.3"},
      {"no line end at the end",
       "study,ri,ni\nA,0.3,50",
       {},
       "study,ri,ni," + kOut,
       {"A,0.3,50,0.62"},
       "0.3"},
      {"tab",
       "study\tri\tni\nA\t0.3\t50\n",
       {},
       "study\tri\tni\td\tvd",
       {"A\t0.3\t50\t0.62"},
       "0.3"},
      {"CR alone ends lines too",
       "study\tri\tni\rA\t0.3\t50\r",
       {},
       "study\tri\tni\td",
       {"A\t0.3\t50\t0.62"},
       "0.3"},
      {"semicolons bring decimal commas",
       "study;ri;ni\nA;0,3;50\n",
       {},
       "study;ri;ni;d;vd",
       {"A;0,3;50;0,62"},
       "0,3"},
      {"semicolons told to use full stops",
       "study;ri;ni\nA;0.3;50\n",
       {meta::Measure::SMD, 95, 0, '.'},
       "study;ri;ni;d",
       {"A;0.3;50;0.62"},
       "0.3"},
      {"tab with decimal commas",
       "study\tri\tni\nA\t0,3\t50\n",
       {meta::Measure::SMD, 95, 0, ','},
       "study\tri\tni\td",
       {"A\t0,3\t50\t0,62"},
       "0,3"},
      {"the separator told",
       "a;b,ri,ni\nx;y,0.3,50\n",
       {meta::Measure::SMD, 95, ',', 0},
       "a;b,ri,ni,d",
       {"x;y,0.3,50,0.62"},
       "0.3"},
      {"a trailing separator on every row",
       "study;ri;ni;\nA;0,3;50;\n",
       {},
       "study;ri;ni;;d",
       {"A;0,3;50;;0,62"},
       "0,3"},
      {"a trailing separator on rows only",
       "study;ri;ni\nA;0,3;50;\n",
       {},
       "study;ri;ni;d",
       {"A;0,3;50;0,62"},
       "0,3"},
      {"a quote inside an unquoted field is a character",
       "study,ri,ni\nO\"Brien 5\",0.3,50\n",
       {},
       "study,ri,ni,d",
       {"\"O\"\"Brien 5\"\"\",0.3,50,0.62"},
       "0.3"},
      {"empty and NA are missing",
       "ri,ni,ti,n1i,n2i\n0.3,50,,NA,\n",
       {},
       "ri,ni,ti,n1i,n2i,d",
       {"0.3,50,,NA,,0.62"},
       "0.3"},
      {"missing trailing columns",
       "study,ri,ni,year\nA,0.3,50\n",
       {},
       "study,ri,ni,year,d",
       {"A,0.3,50,,0.62"},
       "0.3"},
      {"unknown columns pass through in order",
       "year,ri,mod,ni\n2001,0.3,\"a b\",50\n",
       {},
       "year,ri,mod,ni,d",
       {"2001,0.3,a b,50,0.62"},
       "0.3"},
      {"blanks around numbers", "ri,ni\n 0.3 , 50\n", {}, "ri,ni,d", {" 0.3 , 50,0.62"}, "0.3"},
      {"results replace their columns in place",
       "study,yi,ri,vi,ni\nA,9,0.3,9,50\n",
       {},
       "study,yi,ri,vi,ni,d,vd,g,vg,r,vr,z,vz,logor,vlogor,sei,ci.lb,ci.ub,route,note,check,error",
       {"A,0.6190831186100193,0.3,0.08690791558909461,50,0.62"},
       "0.3"},
  };
  for (const auto& c : cases) {
    const Converted run = Convert(c.input, c.options);
    ASSERT_TRUE(run.readable) << c.name;
    EXPECT_FALSE(run.failed) << c.name;
    const char sep = c.options.sep ? c.options.sep : c.header[c.header.find_first_of(",;\t")];
    const auto rows = Table(run.out, sep);
    ASSERT_EQ(rows.size(), c.starts.size() + 1) << c.name << "\n" << run.out;
    const std::string header = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(header.substr(0, c.header.size()), c.header) << c.name;
    std::string body = run.out.substr(header.size() + 1);
    EXPECT_EQ(body.substr(0, c.starts[0].size()), c.starts[0]) << c.name << "\n" << run.out;
    EXPECT_EQ(Column(rows, "r")[0], c.r_column) << c.name << "\n" << run.out;
    EXPECT_EQ(Column(rows, "error")[0], "") << c.name;
    // Its own output read again gives the same table.
    EXPECT_EQ(Convert(run.out, c.options).out, run.out) << c.name;
  }
}

TEST(MetaCsv, UnreadableInputSaysWhere) {
  const struct {
    const char* input;
    const char* error_has;
  } cases[] = {
      {"", "no header row"},
      {"ri,ni\n0.3,50\n\"0.3,50\n0.2,40\n",
       "the quoted field that starts on line 3 is never closed"},
      {"ri,ri,ni\n0.3,0.3,50\n", "the column ri appears twice"},
      {"year;group\n2001;a\n", "no column of the header is one that meta reads: m1i m2i sd1i"},
      // Windows-1252's ü, then a byte split from its character, then an overlong '/'.
      {"study,ri,ni\nM\xFCller,0.3,50\n", "not UTF-8 text: line 2 holds the byte 0xFC"},
      {"study,ri,ni\nA,0.3,50\nB\xC3,0.3,50\n", "line 3 holds the byte 0x2C"},
      {"study,ri,ni\n\xC0\xAF,0.3,50\n", "line 2 holds the byte 0xC0"},
      {"study,ri,ni\nA\xE2\x88", "it ends inside a character"},
      {"\x89PNG\r\n\x1A\n", "line 1 holds the byte 0x89"},
      {"\xFF\xFEs\0t\0", "UTF-16 text, not UTF-8"},
  };
  for (const auto& c : cases) {
    MetaTable table(MetaOptions{});
    std::string out;
    const bool readable = table.Feed(c.input, out) && table.Finish(out);
    EXPECT_FALSE(readable) << c.input;
    EXPECT_NE(table.Error().find(c.error_has), std::string::npos) << table.Error();
  }
  // UTF-8 and NUL bytes pass through, whole, however the input is cut into pieces.
  const std::string text("study,ri,ni\nM\xC3\xBCller \xF0\x9F\x98\x80\0x,0.3,50\n", 30);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    MetaTable table(MetaOptions{});
    std::string out;
    ASSERT_TRUE(table.Feed(text.substr(0, cut), out) && table.Feed(text.substr(cut), out) &&
                table.Finish(out))
        << cut << ": " << table.Error();
    EXPECT_EQ(out.substr(out.find('\n') + 1, 16), text.substr(text.find('\n') + 1, 16)) << cut;
  }
  // A decimal comma told for a comma-separated table.
  MetaOptions comma;
  comma.dec = ',';
  EXPECT_FALSE(Convert("ri,ni\n0.3,50\n", comma).readable);
}

TEST(MetaRows, EachRowSaysWhyItHasNoResults) {
  const struct {
    const char* row;  // under the header below
    const char* error;
    bool fails;  // the run's status: missing values are no failure
  } cases[] = {
      {"10,8,2,2.5,1,22,,,,,,,,,", "n1i must be a count of at least 2", true},
      {"10,8,2,2.5,20.5,22,,,,,,,,,", "n1i must be a count of at least 2", true},
      {"10,8,0,2.5,20,22,,,,,,,,,", "sd1i must be greater than 0", true},
      {"10,8,2,2.5,20,,,,,,,,,,", "n2i is missing (for two groups from means and SDs)", false},
      {"10,8,2,NA,20,22,,,,,,,,,", "sd2i is missing (for two groups from means and SDs)", false},
      {"10,x,2,2.5,20,22,,,,,,,,,", "m2i is not a number", true},
      {"10,\"8,5\",2,2.5,20,22,,,,,,,,,", "m2i is not a number (a decimal comma? see --dec)", true},
      {",,,,,,,,,,,,,,", "no effect-size columns are filled", false},
      {",,,,,,,-1,5,6,14,,,,", "ai must be a count of 0 or more", true},
      {",,,,,,,,,,,,100,,", "ri is missing (for a correlation)", false},
      {",,,,,,,,,,,1,100,,", "ri is missing (for a correlation)", false},
      {",,,,,,,,,,,,100,1,", "ri must lie strictly between -1 and 1", true},
      {",,,,,,,,,,,,100,-1.5,", "ri must lie strictly between -1 and 1", true},
      {",,,,,,,,,,,,100,,120", "chisq must be less than ni", true},
      {",,,,20,22,,,,,,,,,", "m1i is missing (for two groups from means and SDs)", false},
      // A pre-post row that lacks a mean: its r is the pre-post correlation, never the effect.
      {",18,5,6,,,,,,,,,20,0.5,", "m1i is missing (for one group measured twice)", false},
      {",,,,,,,,,,,3,100,,20", "sign must be 1 or -1", true},
      {",,,,20,22,,,,,,,,,inf", "chisq is not a number", true},
      {",,,,20,22,,25,,7,,,,,", "n1i must be no smaller than ai", true},
      {",,,,20,22,,5,16,7,15,,,,", "n1i is not ai + bi", true},
      {"1e308,-1e308,1e-300,1e-300,20,22,,,,,,,,,", "the statistics give no finite effect size",
       true},
  };
  const std::string header = "m1i,m2i,sd1i,sd2i,n1i,n2i,mse,ai,bi,ci,di,sign,ni,ri,chisq\n";
  for (const auto& c : cases) {
    const Converted run = Convert(header + c.row + "\n");
    ASSERT_TRUE(run.readable) << c.row;
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(Column(rows, "error")[0], c.error) << c.row;
    EXPECT_EQ(Column(rows, "yi")[0], "") << c.row;
    EXPECT_EQ(run.failed, c.fails) << c.row;
  }
  // Values too small to square give no variance of 0 (all the weight), and no r of -1 is said.
  MetaOptions md;
  md.measure = meta::Measure::MD;
  const auto tiny = Table(Convert("m1i,m2i,sd1i,sd2i,n1i,n2i\n1e-300,2e-300,1e-300,1e-300,20,20\n", md).out);
  EXPECT_EQ(Column(tiny, "yi")[0], "");
  EXPECT_EQ(Column(tiny, "error")[0],
            "MD's variance is 0: the values are too small to compute in double precision (rescale "
            "them)");
  EXPECT_EQ(Column(tiny, "note")[0], "");
  // As escalc's COR: no variance of r below 4 cases.
  MetaOptions cor;
  cor.measure = meta::Measure::COR;
  const auto few = Table(Convert("ri,ni\n0.3,3\n0.3,4\n", cor).out);
  EXPECT_EQ(Column(few, "error")[0], "r or its variance is not defined for this row");
  EXPECT_EQ(Column(few, "vi")[1], "0.27603333333333335");
  // Incidence rates are never read as a chi-square: under SMD a row of them says what they give.
  const auto rates = Table(Convert("x1i,t1i,x2i,t2i,ni\n19,100,5,120,40\n").out);
  EXPECT_EQ(Column(rates, "error")[0], "two groups' incidence rates give only IRR, IRD and IRSD");
  EXPECT_EQ(Column(rates, "r")[0], "");
}

// A measure is made only from the rows of its own kind; any other row says what the measure
// needs, or what its own kind gives, and a value outside its range fails the row.
TEST(MetaRows, EachMeasureTakesOnlyRowsOfItsKind) {
  const struct {
    const char* measure;
    const char* table;  // header and one row
    const char* error;
    bool fails;
  } cases[] = {
      {"SMD", "xi,ni\n10,50", "one group's proportion gives only PR, PLN, PLO, PAS and PFT", true},
      {"PR", "ai,bi,ci,di\n5,10,7,9", "PR needs one group's events and size (xi, ni)", true},
      {"IRR", "m1i,m2i,sd1i,sd2i,n1i,n2i\n5,4,2,2,20,22",
       "IRR needs two groups' events and person-time (x1i, x2i, t1i, t2i)", true},
      {"RPB", "ri,ni\n0.3,50",
       "RPB needs two groups (means and SDs, t, F, p or d, with n1i and n2i)", true},
      {"SMD1", "ti,n1i,n2i\n2.1,20,22",
       "SMD1 needs two groups' means with their own SDs (or SEs, or medians)", true},
      {"MC", "m1i,m2i,sd1i,sd2i,n1i,n2i\n5,4,2,2,20,22",
       "MC needs one group measured twice (m1i, m2i, sd1i, sd2i, ni, ri)", true},
      {"SMD", "m1i,m2i,sd1i,sd2i,ni,ri\n5,4,2,2,20,0.5",
       "one group measured twice gives only SMCC, MC, SMCR, SMCRH, ROMC, CVRC and VRC", true},
      {"MN", "xi,ti\n4,100", "one group's incidence rate gives only IR, IRLN, IRS and IRFT", true},
      {"PR", "xi,ni\n51,50", "xi must not exceed ni", true},
      {"PR", "xi,ni\n-1,50", "xi must be a count of 0 or more", true},
      {"IR", "xi,ti\n3,0", "ti must be greater than 0", true},
      {"PCOR", "ti,ni,mi\n2.1,5,4", "ni must exceed mi + 1 (the regression's df)", true},
      {"SPCOR", "ti,ni,mi\n2.1,50,4", "SPCOR needs the regression's R squared (r2i)", true},
      {"SPCOR", "ti,ni,mi,r2i\n2.1,50,4,1.2", "r2i must lie between 0 and 1", true},
      {"MNLN", "mi,sdi,ni\n-2,1,20", "MNLN needs a mean above 0", true},
      {"ROMC", "m1i,m2i,sd1i,sd2i,ni,ri\n5,-4,2,2,20,0.5", "ROMC needs both means above 0", true},
      {"ARAW", "ai,mi,ni\n1,10,50", "ai (Cronbach's alpha) must be below 1", true},
      {"ARAW", "ai,mi,ni\n0.8,1,50", "mi (the number of items) must be 2 or more", true},
      {"IRR", "x1i,x2i,t1i\n3,4,100", "t2i is missing (for incidence rates)", false},
      {"GEN", "m1i,m2i,sd1i,sd2i,n1i,n2i\n5,4,2,2,20,22",
       "GEN takes each row's yi with vi or sei as given, or a hazard ratio with its CI", false},
      {"OR", "hri,ci.lo,ci.hi\n0.8,0.6,1.1",
       "a hazard ratio with its CI gives only GEN (its log, pooled with other hazard ratios)", true},
      // Genotype counts are a table without di: under any other measure than REH it is missing.
      {"OR", "ai,bi,ci,di\n5,10,7,", "di is missing (for a 2 x 2 table)", false},
      {"REH", "ai,bi,ci\n0,10,7", "REH needs every genotype count above 0 (its log is infinite)",
       true},
  };
  for (const auto& c : cases) {
    MetaOptions options;
    options.measure = *meta::MeasureNamed(c.measure);
    const Converted run = Convert(std::string(c.table) + "\n", options);
    const auto rows = Table(run.out);
    ASSERT_EQ(rows.size(), 2u) << run.out;
    EXPECT_EQ(Column(rows, "error")[0], c.error) << c.measure << " " << c.table;
    EXPECT_EQ(Column(rows, "yi")[0], "") << c.table;
    EXPECT_EQ(run.failed, c.fails) << c.measure << " " << c.table;
  }
  // GEN takes what is given, of any measure; escalc's other names for its measures are taken.
  MetaOptions gen;
  gen.measure = meta::Measure::GEN;
  const auto given = Table(Convert("yi,sei,measure\n0.4,0.2,HR\n", gen).out);
  EXPECT_EQ(Column(given, "yi")[0], "0.4");
  EXPECT_EQ(Column(given, "vi")[0], "0.04000000000000001");
  EXPECT_EQ(meta::MeasureNamed("d2or"), meta::Measure::D2ORL);
  EXPECT_EQ(meta::MeasureNamed("pft"), meta::Measure::PFT);
}

// Where a row fills two routes, the one that gives the measure directly is taken.
TEST(MetaRows, TwoRoutesFilledTakeTheMeasuresOwn) {
  const std::string input =
      "m1i,m2i,sd1i,sd2i,n1i,n2i,ai,ci,ti\n"
      "5,4,2,2,20,22,5,7,\n"
      "5,4,2,2,20,22,,,1.5\n";
  const struct {
    meta::Measure measure;
    const char* first;
    const char* second;
  } cases[] = {
      {meta::Measure::SMD, "m1i m2i sd1i sd2i n1i n2i", "ti n1i n2i"},
      // Neither route gives it directly: the first listed, as escalc's D2ORL and RPB read means.
      {meta::Measure::OR, "ai n1i ci n2i",
       "m1i m2i sd1i sd2i n1i n2i; log OR from d as escalc's D2ORL"},
      {meta::Measure::PHI, "ai n1i ci n2i", "m1i m2i sd1i sd2i n1i n2i"},
      {meta::Measure::COR, "m1i m2i sd1i sd2i n1i n2i; r point-biserial as escalc's RPB",
       "m1i m2i sd1i sd2i n1i n2i; r point-biserial as escalc's RPB"},
  };
  for (const auto& c : cases) {
    MetaOptions options;
    options.measure = c.measure;
    const auto rows = Table(Convert(input, options).out);
    EXPECT_EQ(Column(rows, "route"), (std::vector<std::string>{c.first, c.second}))
        << meta::NameOf(c.measure);
  }
}

// A di beside a 2 x 2 table's empty cells is read as Cohen's d, and the note says so; in a table
// of d alone it needs no word.
TEST(MetaRows, DBesideEmptyCellsIsSaid) {
  const auto mixed = Table(Convert("study,ai,bi,ci,di,n1i,n2i\na,,,,0.7,10,10\nb,3,7,5,5,,\n").out);
  EXPECT_EQ(Column(mixed, "route")[0], "di n1i n2i");
  EXPECT_EQ(Column(mixed, "note")[0],
            "di read as Cohen's d, not a cell of a 2 x 2 table: ai, bi and ci are empty");
  EXPECT_EQ(Column(mixed, "note")[1], "");
  EXPECT_EQ(Column(Table(Convert("study,di,n1i,n2i\na,0.7,10,10\n").out), "note")[0], "");
}

// The route names the conversion only where the measure is not the row's own.
TEST(MetaRows, RouteNamesTheConversion) {
  const struct {
    meta::Measure measure;
    const char* route;
  } cases[] = {{meta::Measure::SMD, "ri ni; g from r"},
               {meta::Measure::COR, "ri ni"},
               {meta::Measure::ZCOR, "ri ni"},
               {meta::Measure::OR, "ri ni; log OR from d of r"}};
  for (const auto& c : cases) {
    MetaOptions options;
    options.measure = c.measure;
    EXPECT_EQ(Column(Table(Convert("ri,ni\n.3,50\n", options).out), "route")[0], c.route)
        << meta::NameOf(c.measure);
  }
}

// A table with a zero cell, a zero row or a phi of 1: the odds ratio with 1/2 added, r and z left
// out where undefined, with the reason, and no failure.
TEST(MetaRows, ZeroCellsKeepWhatIsDefined) {
  MetaOptions options;
  options.measure = meta::Measure::OR;
  const Converted run = Convert("ai,bi,ci,di\n0,10,3,12\n0,0,3,12\n5,0,0,10\n", options);
  EXPECT_FALSE(run.failed);
  const auto rows = Table(run.out);
  const auto yi = Column(rows, "yi"), r = Column(rows, "r"), z = Column(rows, "z");
  const auto note = Column(rows, "note");
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(yi[i], "") << i;
  EXPECT_NE(r[0], "");
  EXPECT_EQ(r[1], "");
  EXPECT_EQ(z[1], "");
  EXPECT_EQ(r[2], "1");
  EXPECT_EQ(z[2], "");
  EXPECT_EQ(note[0],
            "a cell is 0: 1/2 added to every cell for the odds ratio, the risk ratio and the risk "
            "difference");
  EXPECT_NE(note[1].find("r, phi and z are undefined"), std::string::npos);
  EXPECT_NE(note[2].find("z is infinite for r = 1"), std::string::npos);
  EXPECT_EQ(Column(rows, "vr")[2], "");
  // Under PHI the zero row has no value: that row fails.
  options.measure = meta::Measure::PHI;
  EXPECT_TRUE(Convert("ai,bi,ci,di\n0,0,3,12\n", options).failed);
}

// A reported result fills the columns a row lacks, and is held against the row's own numbers
// where the row has its route already.
TEST(MetaRows, ReportedResultsFillAndCheck) {
  const std::string input =
      "study,m1i,m2i,sd1i,sd2i,n1i,n2i,ai,bi,ci,di,reported\n"
      "fill t,,,,,,,,,,,\"t(38) = 2.10, p = .042\"\n"
      "fill t with sizes,,,,,15,25,,,,,\"t(38) = 2.10, p = .042\"\n"
      "fill r,,,,,,,,,,,\"r(48) = .30, p = .03\"\n"
      "fill chi2,,,,,,,,,,,\"\u03c72(1, N = 100) = 3.84, p = .05\"\n"
      "F of two df fills nothing,,,,,,,,,,,\"F(2, 28) = 9.00, p < .01\"\n"
      "means agree,5.10,4.00,2.00,2.10,20,22,,,,,\"t(40) = 1.75, p = .088\"\n"
      "means disagree,5.10,4.00,2.00,2.10,20,22,,,,,\"t(40) = 2.75, p = .009\"\n"
      "table agrees,,,,,,,20,10,10,20,\"chi2(1, N = 60) = 6.67, p = .01\"\n"
      "table disagrees,,,,,,,20,10,10,20,\"chi2(1, N = 60) = 5.67, p = .017\"\n"
      "unreadable,,,,,,,,,,,banana\n"
      // The df and N printed against the row's own sizes.
      "F df against sizes,,,,,10,10,,,,,\"F(1, 80) = 9.00, p = .004\"\n"
      "Welch df within sizes,,,,,20,22,,,,,\"t(35.4) = 2.10, p = .043\"\n"
      "Welch df above sizes,,,,,20,22,,,,,\"t(45.2) = 2.10, p = .041\"\n"
      "chi2 N against table,,,,,,,20,10,10,20,\"chi2(1, N = 70) = 6.67, p = .01\"\n"
      // What is printed beside the result, against it.
      "d beside t agrees,,,,,,,,,,,\"t(38) = 2.10, p = .042, d = 0.68\"\n"
      "d beside t disagrees,,,,,,,,,,,\"t(38) = 2.10, p = .042, d = 0.95\"\n"
      "eta2 beside F,,,,,,,,,,,\"F(1, 38) = 4.41, p = .042, \u03b7p\u00b2 = .20\"\n"
      "d outside its CI,,,,,20,20,,,,,\"d = 0.45, 95% CI [0.50, 0.80]\"\n"
      "p printed as zero,,,,,,,,,,,\"t(38) = 4.10, p = .00\"\n"
      "unread text,,,,,,,,,,,\"D = 0.12, p = .30\"\n"
      // An MSE beside the F, against the row's means: (5.1 - 4.0)^2 / (2.31 (1/20 + 1/22)) =
      // 5.49; printed 4.41 it cannot be, printed 5.50 it can (the means are rounded too).
      "MSE agrees,5.1,4.0,,,20,22,,,,,\"F(1, 40) = 5.50, MSE = 2.31\"\n"
      "MSE disagrees,5.1,4.0,,,20,22,,,,,\"F(1, 40) = 4.41, MSE = 2.31\"\n";
  MetaOptions options;
  options.bounds = true;
  options.across = false;  // rows repeat here on purpose: each row's own checks alone
  const Converted run = Convert(input, options);
  ASSERT_TRUE(run.readable);
  const auto rows = Table(run.out);
  const auto route = Column(rows, "route"), note = Column(rows, "note"),
             check = Column(rows, "check");
  const auto error = Column(rows, "error"), yi = Column(rows, "yi");
  const auto lo = Column(rows, "yi.lo"), hi = Column(rows, "yi.hi");
  EXPECT_EQ(route[0], "ti n1i n2i");
  EXPECT_EQ(note[0], "from reported: ti n1i n2i (equal groups assumed from df)");
  EXPECT_EQ(note[1], "from reported: ti");
  EXPECT_EQ(note[2], "from reported: ri ni");
  EXPECT_EQ(note[3], "from reported: chisq ni; no sign given: the direction is taken as positive");
  EXPECT_EQ(error[4], "no effect-size columns are filled");
  EXPECT_EQ(check[5], "");
  EXPECT_EQ(check[6], "t(40) = 2.75 reported, the row's columns give t = 1.73");
  EXPECT_EQ(check[7], "");
  EXPECT_EQ(check[8], "chi2(1, N = 60) = 5.67 reported, the table's counts give chi2 = 6.67 (5.40 with "
            "Yates' continuity correction)");
  EXPECT_EQ(check[9], "reported: no statistic (t, F, chi2, r, z, d or g) read");
  EXPECT_EQ(check[10],
            "F(1, 80) = 9.00 reported: df 80, but n1i + n2i - 2 = 18 (10 + 10); the row's sizes "
            "were used");
  EXPECT_EQ(yi[10], Table(Convert("fi,n1i,n2i\n9.00,10,10\n").out)[1][3 + 10]);
  EXPECT_EQ(check[11], "");
  EXPECT_EQ(check[12],
            "t(45.2) = 2.10 reported: Welch df 45.2, but n1i + n2i - 2 = 40 (20 + 22), and no less "
            "than 19; the row's sizes were used");
  EXPECT_EQ(check[13],
            "chi2(1, N = 70) = 6.67 reported: N = 70, but the table's counts add up to 60; the "
            "row's sizes were used");
  EXPECT_EQ(check[14], "");
  EXPECT_EQ(check[15],
            "d = 0.95 reported beside t(38) = 2.10, which gives d from 0.65 to 0.68 (as t "
            "\u221a(1/n1 + 1/n2), 2t/\u221adf or Hedges' g)");
  EXPECT_EQ(check[16],
            "eta2 = 0.20 reported beside F(1, 38) = 4.41, which gives eta2 0.10 (as t\u00b2 / "
            "(t\u00b2 + df))");
  EXPECT_EQ(check[17], "d = 0.45 reported outside its 95% CI [0.50, 0.80]");
  EXPECT_EQ(note[18], "from reported: ti n1i n2i (equal groups assumed from df); p = .00 is "
                      "printed as zero: it stands for p < .005");
  EXPECT_EQ(check[18], "");
  EXPECT_EQ(check[19], "reported: D is a Kolmogorov-Smirnov statistic, not Cohen's d");
  EXPECT_EQ(error[19], "no effect-size columns are filled (the reported text was not read)");
  EXPECT_EQ(check[20], "");
  EXPECT_EQ(check[21],
            "MSE = 2.31 reported beside F(1, 40) = 4.41: with the row's means and sizes it gives "
            "F = 5.49");
  // A row with a route of its own is checked by the result of its statistic, wherever it stands.
  const auto own = Table(
      Convert("study,ri,ni,reported\nA,0.30,50,\"t(38) = 2.10, p = .042; r(48) = .30, p = .02\"\n")
          .out);
  EXPECT_EQ(Column(own, "check")[0],
            "p = .02 reported, r(48) = 0.30 gives p = .034 (one-sided, p = .017, they agree)");
  for (std::size_t i = 0; i < 9; ++i) {
    if (yi[i].empty()) continue;
    // yi lies within its bounds, which are as wide as the printed digits leave them.
    EXPECT_LE(ReadNumber(lo[i]), ReadNumber(yi[i])) << i;
    EXPECT_GE(ReadNumber(hi[i]), ReadNumber(yi[i])) << i;
  }
  EXPECT_LT(ReadNumber(lo[5]), ReadNumber(hi[5]));
  EXPECT_EQ(lo[7], hi[7]);  // counts are exact
  // Equal groups from df 38: 20 and 20, so yi is that of t with n1i = n2i = 20.
  EXPECT_EQ(yi[0], Table(Convert("ti,n1i,n2i\n2.10,20,20\n").out)[1][3 + 10]);
  EXPECT_FALSE(run.failed);  // a check is never an error
}

// A p printed with no statistic is held against the row's own test (R: 2 * pt(-|t|, df)), never
// flagged as an unread statistic.
TEST(MetaRows, PPrintedAloneCheckedAgainstTheRow) {
  const struct {
    const char* row;  // pi,m1i,m2i,sd1i,sd2i,n1i,n2i,ri,ni,reported
    const char* check;
  } cases[] = {
      {"0.031,,,,,20,22,,,p = .031", ""},
      {"0.031,,,,,20,22,,,\"P-value = .031, N = 42\"", ""},
      {"0.04,,,,,20,22,,,p = .031", "p = .031 reported, the row's columns give p = .040"},
      {"0.031,,,,,20,22,,,\"p = .031, n = 40\"",
       "N = 40 reported beside p, the row's sizes give N = 42"},
      // t = 1.97 on 40 df: p = .054 two-sided, .027 one-sided.
      {",5.15,4.36,1.23,1.34,20,22,,,p = .04", "p = .04 reported, the row's columns give p = .054"},
      {",5.15,4.36,1.23,1.34,20,22,,,p = .027",
       "p = .027 reported, the row's columns give p = .054 (one-sided, p = .027, they agree)"},
      {",5.15,4.36,1.23,1.34,20,22,,,p < .10", ""},
      // As coders paste it: in its brackets, in words, with its sides, or "ns" (p > .05).
      {",5.15,4.36,1.23,1.34,20,22,,,(p = .054)", ""},
      {",5.15,4.36,1.23,1.34,20,22,,,a p-value of .054", "reported: no statistic (t, F, chi2, r, z, d or g) read"},
      {",5.15,4.36,1.23,1.34,20,22,,,p-value of .054", ""},
      {",5.15,4.36,1.23,1.34,20,22,,,\"p = .027, one-tailed\"", ""},
      {",5.15,4.36,1.23,1.34,20,22,,,\"p = .01, one-sided\"",
       "p = .01 (one-sided) reported, the row's columns give p = .027 (one-sided)"},
      {",5.15,4.36,1.23,1.34,20,22,,,n.s.", ""},
      {",,,,,,,.30,50,ns", "ns reported, the row's columns give p = .034"},
      // r = .30 with N = 50: t = 2.18 on 48 df, p = .034.
      {",,,,,,,.30,50,p = .034", ""},
      {",,,,,,,.300,50,p = .01", "p = .01 reported, the row's columns give p = .034"},
      // Anything beside the p is no p alone.
      {"0.031,,,,,20,22,,,p = .031 (two groups)", "reported: no statistic (t, F, chi2, r, z, d or g) read"},
  };
  MetaOptions options;
  options.across = false;
  for (const auto& c : cases) {
    const std::string input = std::string("pi,m1i,m2i,sd1i,sd2i,n1i,n2i,ri,ni,reported\n") + c.row + "\n";
    const Converted run = Convert(input, options);
    ASSERT_TRUE(run.readable) << c.row;
    const auto rows = Table(run.out);
    EXPECT_EQ(Column(rows, "check")[0], c.check) << c.row;
    EXPECT_EQ(Column(rows, "error")[0], "") << c.row;
  }
}

// What is written reads back as the very doubles computed: nothing rounded for show.
// An effect size given as it is (a row with yi and vi, or yi and sei, and no route of its own)
// is kept, with its interval; a row with a route is computed and its old yi and vi replaced; a
// row whose measure column names another measure is left out with its reason.
TEST(MetaRows, EffectSizesGivenAsTheyAre) {
  const std::string input =
      "study,ri,ni,yi,vi,sei,measure\n"
      "route wins,0.3,50,9,9,,\n"
      "given vi,,,0.25,0.04,,\n"
      "given sei,,,0.25,,0.2,ZCOR\n"
      "another measure,,,0.5,0.02,,RR\n"
      "no variance,,,0.4,,,\n"
      "vi of 0,,,0.4,0,,\n"
      "negative sei,,,0.4,,-0.2,\n"
      "vi and sei disagree,,,0.4,0.04,0.3,\n"
      "vi and a rounded sei,,,0.4,0.0123,0.111,\n";
  MetaOptions options;
  options.measure = meta::Measure::ZCOR;
  options.across = false;
  const Converted run = Convert(input, options);
  const auto rows = Table(run.out);
  const auto yi = Column(rows, "yi"), vi = Column(rows, "vi"), lb = Column(rows, "ci.lb");
  const auto route = Column(rows, "route"), note = Column(rows, "note"), error = Column(rows, "error");
  EXPECT_EQ(yi[0], "0.30951960420311175");  // atanh(0.3): the row's own route
  EXPECT_EQ(route[0], "ri ni");
  EXPECT_EQ(yi[1], "0.25");
  EXPECT_EQ(vi[1], "0.04");
  EXPECT_EQ(lb[1], "-0.1419927969080108");  // 0.25 - 1.959964 x 0.2
  EXPECT_EQ(route[1], "yi vi (as given)");
  EXPECT_EQ(note[1], "yi and its variance as given, taken as ZCOR");
  EXPECT_EQ(vi[2], "0.04000000000000001");  // 0.2 squared
  EXPECT_EQ(yi[3], "");
  EXPECT_EQ(error[3], "its measure is RR, not ZCOR: left out, never pooled with the others");
  EXPECT_EQ(error[4], "no effect-size columns are filled");
  // A variance of 0 is kept, as escalc keeps it, and said; a negative SE is refused.
  EXPECT_EQ(vi[5], "0");
  EXPECT_EQ(note[5], "yi and its variance as given, taken as ZCOR; vi is 0: no sampling error, so "
                     "rma gives the study all the weight or refuses it");
  EXPECT_EQ(error[6], "sei must be 0 or more");
  EXPECT_TRUE(run.failed);  // a negative SE is invalid, as a negative n is
  // Both given: vi is taken, and an SE that is not its root is said (0.111 is 0.1109 rounded).
  EXPECT_EQ(vi[7], "0.04");
  EXPECT_EQ(note[7], "yi and its variance as given, taken as ZCOR; vi used: sei = 0.3 is not its "
                     "root, 0.2");
  EXPECT_EQ(note[8], "yi and its variance as given, taken as ZCOR");
  // meta on its own output gives back the rows it kept (those it left out have no yi in it).
  const auto again = Table(Convert(run.out, options).out);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(again[i], rows[i]) << i;
}

// Two groups' means with the interval of their difference: the SD from the interval's width (t
// with n1 + n2 - 2 df for groups under 60, normal for larger), then as from SDs. The values are
// R's: sd <- 3 / (2 * qt(0.975, 48)) / sqrt(2/25), then escalc("SMD", m1i = 12, m2i = 10,
// sd1i = sd, sd2i = sd, n1i = 25, n2i = 25), and so on.
TEST(MetaRows, MeansWithTheIntervalOfTheirDifference) {
  const struct {
    const char* row;  // n1i,n2i,ci.lo,ci.hi,ci.level
    double g, vg;     // escalc's yi and vi under SMD, 0 where the row fails
    const char* note_or_error;
    const char* check;
  } cases[] = {
      {"25,25,0.5,3.5,", 0.74633760308135377, 0.085570198177732204,
       "SD 2.63763 of both groups from the 95% CI of m1 - m2 (t with 48 df)", ""},
      {"80,80,0.5,3.5,", 0.41123168348726857, 0.025528473429699293,
       "SD 4.84031 of both groups from the 95% CI of m1 - m2 (normal: both groups 60 or more)", ""},
      {"25,25,0.5,3.5,90", 0.62257726403008606, 0.08387602449687187,
       "SD 3.16195 of both groups from the 90% CI of m1 - m2 (t with 48 df)", ""},
      {"25,25,1.2,4.8,", 0.62194800256779492, 0.083868193178980699,
       "SD 3.16515 of both groups from the 95% CI of m1 - m2 (t with 48 df)",
       "the CI [1.20, 4.80] is centred on 3.00, not on m1 - m2 = 2.00: an interval on another "
       "scale (a ratio's), or a typo"},
      {"25,25,3.5,0.5,", 0, 0, "ci.hi must be above ci.lo", ""},
  };
  for (const auto& c : cases) {
    MetaOptions options;
    options.across = false;
    const auto rows = Table(
        Convert(std::string("m1i,m2i,n1i,n2i,ci.lo,ci.hi,ci.level\n12.0,10.0,") + c.row + "\n",
                options)
            .out);
    const auto g = Column(rows, "g"), vg = Column(rows, "vg"), note = Column(rows, "note");
    const auto check = Column(rows, "check"), error = Column(rows, "error");
    if (c.g == 0) {
      EXPECT_EQ(error[0], c.note_or_error) << c.row;
      continue;
    }
    EXPECT_NEAR(ReadNumber(g[0]), c.g, 1e-12 * c.g) << c.row;
    EXPECT_NEAR(ReadNumber(vg[0]), c.vg, 1e-12 * c.vg) << c.row;
    EXPECT_EQ(note[0], c.note_or_error) << c.row;
    EXPECT_EQ(check[0], c.check) << c.row;
  }
}

// What the conversions say beside their numbers: an interval not centred on its own scale (the
// log scale for ratios, Fisher's z for r, as printed to its digits), a skewed median summary,
// and what a route cannot give or take.
TEST(MetaRows, ConversionsSayWhatTheyCannotVouchFor) {
  const struct {
    const char* measure;
    const char* csv;
    const char* check;  // expected check, or "" for none
    const char* error;  // expected error, or "" for a result
  } cases[] = {
      // 2.32 [1.25, 4.31]: log middle 0.8417, log 2.32 = 0.8416; centred to the digits.
      {"OR", "ori,ci.lo,ci.hi\n2.32,1.25,4.31\n", "", ""},
      // The same interval around the wrong estimate: its geometric middle is 2.06.
      {"OR", "ori,ci.lo,ci.hi\n2.32,1.25,3.39\n",
       "the CI [1.25, 3.39] is centred, on the log scale, on 2.06, not on the odds ratio 2.32: an "
       "interval on another scale, a log value, or a typo",
       ""},
      // A risk ratio's interval given as the log values' interval: -0.51 and -0.06 are no ratios.
      {"RR", "rri,ci.lo,ci.hi\n0.75,-0.51,-0.06\n", "", "ci.lo must be greater than 0 for a ratio"},
      {"SMD", "rri,ci.lo,ci.hi\n0.75,0.60,0.94\n", "", "a risk ratio with its CI gives only RR"},
      {"COR", "ri,ci.lo,ci.hi\n.32,.12,.50\n", "", ""},
      // tanh((atanh(.10) + atanh(.50)) / 2) = .31: linear middle .30, not .32 either way.
      {"COR", "ri,ci.lo,ci.hi\n.40,.10,.50\n",
       "the CI [0.10, 0.50] is centred, on Fisher's z, on r = 0.31, not on r = 0.40: an interval on "
       "another scale (of d, or untransformed), or a typo",
       ""},
      // With ni the row is a correlation with n; its interval is still held to r.
      {"COR", "ri,ni,ci.lo,ci.hi\n.40,80,.10,.50\n",
       "the CI [0.10, 0.50] is centred, on Fisher's z, on r = 0.31, not on r = 0.40: an interval on "
       "another scale (of d, or untransformed), or a typo",
       ""},
      {"ROM", "mdi,n1i,n2i,ci.lo,ci.hi\n2.5,30,32,0.4,4.6\n", "",
       "a mean difference with its CI gives SMD, MD, COR and ZCOR (ROM and SMDH need the means)"},
      // Bowley's skewness (4 + 20 - 10) / 16 = 0.875 against 2.65 / sqrt(40) - 6 / 40^2 = 0.4153.
      {"SMD",
       "med1i,q1.1i,q3.1i,n1i,med2i,q1.2i,q3.2i,n2i\n5,4,20,40,10,8,13,42\n",
       "group 1 looks skewed: the skewness of its quartiles (Bowley's) is 0.875, at or beyond "
       "0.415252 (Shi et al. 2023): its mean and SD from the median are doubtful",
       ""},
      {"SMD", "med1i,q1.1i,q3.1i,n1i,med2i,q1.2i,q3.2i,n2i\n12,9,15,40,10,8,13,42\n", "", ""},
      {"SMD", "med1i,q1.1i,q3.1i,n1i,med2i,q1.2i,q3.2i,n2i\n12,13,15,40,10,8,13,42\n", "",
       "group 1's summary is out of order (min <= q1 <= median <= q3 <= max)"},
      {"SMD", "med1i,q1.1i,q3.1i,n1i,med2i,q1.2i,q3.2i,n2i\n12,9,15,4,10,8,13,42\n", "",
       "medians are converted for groups of 5 or more"},
      // Quartiles in one group, a range in the other: each converted by its own.
      {"SMD", "med1i,q1.1i,q3.1i,n1i,med2i,min2i,max2i,n2i\n12,9,15,40,10,2,21,42\n", "", ""},
      {"SMD", "med1i,q1.1i,q3.1i,n1i,med2i,q1.2i,n2i\n12,9,15,40,10,8,42\n", "",
       "group 2 needs its quartiles (q1.2i, q3.2i) or its range (min2i, max2i)"},
  };
  for (const auto& c : cases) {
    MetaOptions options;
    options.across = false;
    options.measure = *meta::MeasureNamed(c.measure);
    const auto rows = Table(Convert(c.csv, options).out);
    EXPECT_EQ(Column(rows, "check")[0], c.check) << c.csv;
    EXPECT_EQ(Column(rows, "error")[0], c.error) << c.csv;
    EXPECT_EQ(Column(rows, "yi")[0].empty(), *c.error != 0) << c.csv;
  }
}

TEST(MetaRows, ValuesReadBackExactly) {
  std::string input = "ti,n1i,n2i\n";
  for (int i = 1; i <= 200; ++i) {
    input += std::to_string(i * 0.0731 - 7) + "," + std::to_string(2 + i % 97) + "," +
             std::to_string(2 + (i * 7) % 301) + "\n";
  }
  const auto rows = Table(Convert(input).out);
  ASSERT_EQ(rows.size(), 201u);
  for (std::size_t row = 1; row < rows.size(); ++row) {
    const auto& fields = rows[row];
    meta::Study study;
    for (std::size_t f = 0; f < 3; ++f) {
      study[static_cast<std::size_t>(std::array{meta::Field::ti, meta::Field::n1i,
                                                meta::Field::n2i}[f])] = ReadNumber(fields[f]);
    }
    const meta::Result want = meta::Compute(study, meta::Measure::SMD, meta::ConfidenceLevel(95));
    for (std::size_t o = 0; o < meta::kOutputCount; ++o) {
      const std::string& text = fields[3 + o];
      if (!want.values[o]) {
        EXPECT_EQ(text, "");
        continue;
      }
      EXPECT_EQ(std::bit_cast<std::uint64_t>(ReadNumber(text)),
                std::bit_cast<std::uint64_t>(*want.values[o]))
          << meta::kOutputNames[o] << " written as " << text;
    }
  }
}
// Data sets that metafor bundles, read from their CSV as published: every row escalc computes
// agrees, for every measure that fits.
TEST(MetaReference, BundledDataSetsAgreeWithEscalc) {
  for (const char* name : {"normand1999", "molloy2014", "egger2001"}) {
    std::ifstream file(std::string(QUORVANE_META_REFERENCE "/") + name + ".csv");
    const std::string input((std::istreambuf_iterator<char>(file)), {});
    const auto expected =
        ReadReference(std::string(QUORVANE_META_REFERENCE "/") + name + "_expected.csv");
    ASSERT_GT(expected.size(), 10u) << name;
    int compared = 0;
    for (const char* measure : {"SMD", "COR", "ZCOR", "OR", "PHI"}) {
      MetaOptions options;
      options.measure = *meta::MeasureNamed(measure);
      const Converted run = Convert(input, options);
      const auto rows = Table(run.out);
      const auto yi = Column(rows, "yi"), vi = Column(rows, "vi");
      for (std::size_t e = 1; e < expected.size(); ++e) {
        if (expected[e][1] != measure) continue;
        const std::size_t row = std::stoul(expected[e][0]) - 1;
        for (const auto& [got, want] : {std::pair{yi[row], ReadNumber(expected[e][2])},
                                        {vi[row], ReadNumber(expected[e][3])}}) {
          ASSERT_NE(got, "") << name << " " << measure << " row " << row + 1;
          EXPECT_LE(std::abs(ReadNumber(got) - want), 1e-10 * std::abs(want))
              << name << " " << measure << " row " << row + 1 << ": " << got << " vs " << want;
        }
        ++compared;
      }
    }
    EXPECT_EQ(compared, static_cast<int>(expected.size()) - 1) << name;
  }
}

TEST(MetaRows, SignLevelAndMeasureChoice) {
  meta::Study t{};
  t[static_cast<std::size_t>(meta::Field::ti)] = -2.1;
  t[static_cast<std::size_t>(meta::Field::n1i)] = 15;
  t[static_cast<std::size_t>(meta::Field::n2i)] = 15;
  const auto at = [](const meta::Result& r, meta::Output o) {
    return *r.values[static_cast<std::size_t>(o)];
  };
  const meta::Result r95 = meta::Compute(t, meta::Measure::SMD, meta::ConfidenceLevel(95));
  const meta::Result r90 = meta::Compute(t, meta::Measure::SMD, meta::ConfidenceLevel(90));
  EXPECT_LT(at(r95, meta::Output::d), 0);
  EXPECT_LT(at(r95, meta::Output::r), 0);
  EXPECT_LT(at(r95, meta::Output::z), 0);
  EXPECT_EQ(at(r95, meta::Output::yi), at(r95, meta::Output::g));
  // 1.959963984540054 and 1.6448536269514722: the normal quantiles of 97.5 % and 95 %.
  const double se = at(r95, meta::Output::sei);
  EXPECT_NEAR(at(r95, meta::Output::ci_ub) - at(r95, meta::Output::yi), 1.959963984540054 * se,
              1e-14);
  EXPECT_NEAR(at(r90, meta::Output::ci_ub) - at(r90, meta::Output::yi), 1.6448536269514722 * se,
              1e-14);
  const meta::Result lor = meta::Compute(t, meta::Measure::OR, meta::ConfidenceLevel(95));
  EXPECT_DOUBLE_EQ(at(lor, meta::Output::yi), at(lor, meta::Output::d) * M_PI / std::sqrt(3.0));
  EXPECT_FALSE(lor.values[static_cast<std::size_t>(meta::Output::logor)]);  // tables only
}

// --bounds against a dense search: every value the printed digits allow lies within [yi.lo,
// yi.hi], the row's own yi among them, and the bounds are no wider than the search finds (up to
// its grid). The cases are the edges: a p in powers of ten, values printed at the edge of their
// range, and the change-score route near sd1 = r sd2, where it is not monotone in sd1.
TEST(MetaRows, BoundsHoldAtTheEdges) {
  const struct {
    const char* name;
    meta::Measure measure;
    std::vector<std::pair<meta::Field, const char*>> printed;  // rounded inputs as printed
    std::vector<std::pair<meta::Field, double>> exact;           // counts
  } cases[] = {
      {"p as R writes it", meta::Measure::SMD, {{meta::Field::pi, "1e-04"}},
       {{meta::Field::n1i, 20}, {meta::Field::n2i, 20}}},
      {"p printed 1.00", meta::Measure::SMD, {{meta::Field::pi, "1.00"}},
       {{meta::Field::n1i, 20}, {meta::Field::n2i, 20}}},
      {"F printed 0.00", meta::Measure::SMD, {{meta::Field::fi, "0.00"}},
       {{meta::Field::n1i, 20}, {meta::Field::n2i, 20}}},
      {"chi2 printed 0.0", meta::Measure::PHI, {{meta::Field::chisq, "0.0"}},
       {{meta::Field::ni, 100}}},
      {"change scores at sd1 = r sd2", meta::Measure::SMCC,
       {{meta::Field::m1i, "10.4"}, {meta::Field::m2i, "9.6"}, {meta::Field::sd1i, "1.01"},
        {meta::Field::sd2i, "2.00"}, {meta::Field::ri, "0.50"}},
       {{meta::Field::ni, 30}}},
      {"change scores at sd2 = r sd1", meta::Measure::SMCC,
       {{meta::Field::m1i, "5.0"}, {meta::Field::m2i, "4.1"}, {meta::Field::sd1i, "2.50"},
        {meta::Field::sd2i, "2.01"}, {meta::Field::ri, "0.80"}},
       {{meta::Field::ni, 25}}},
      {"means and SDs", meta::Measure::SMD,
       {{meta::Field::m1i, "5.1"}, {meta::Field::m2i, "4.0"}, {meta::Field::sd1i, "2.0"},
        {meta::Field::sd2i, "2.1"}},
       {{meta::Field::n1i, 20}, {meta::Field::n2i, 22}}},
  };
  const meta::Level level = meta::ConfidenceLevel(95);
  for (const auto& c : cases) {
    meta::Study study{};
    meta::RowText text;
    text.bounds = true;
    std::vector<std::pair<double, double>> box;
    for (const auto& [field, printed] : c.printed) {
      const std::size_t f = static_cast<std::size_t>(field);
      study[f] = ReadNumber(printed);
      text.decimals[f] = meta::DecimalsOf(printed);
      const double half = 0.5 * std::pow(10.0, -text.decimals[f]);
      box.emplace_back(*study[f] - half, *study[f] + half);
    }
    for (const auto& [field, value] : c.exact) study[static_cast<std::size_t>(field)] = value;
    const meta::Result row = meta::Compute(study, c.measure, level, meta::kEveryColumn, text);
    ASSERT_TRUE(row.error.empty()) << c.name << ": " << row.error;
    ASSERT_TRUE(row.yi_lo && row.yi_hi) << c.name;
    const double yi = *row.values[static_cast<std::size_t>(meta::Output::yi)];
    EXPECT_LE(*row.yi_lo, yi) << c.name;
    EXPECT_GE(*row.yi_hi, yi) << c.name;
    // The grid: 15 points on each interval (more for one input), every combination.
    const std::size_t steps = box.size() == 1 ? 2001 : 15;
    double lo = INFINITY, hi = -INFINITY;
    std::vector<std::size_t> index(box.size(), 0);
    while (true) {
      meta::Study point = study;
      for (std::size_t i = 0; i < box.size(); ++i) {
        const double t = static_cast<double>(index[i]) / static_cast<double>(steps - 1);
        point[static_cast<std::size_t>(c.printed[i].first)] =
            box[i].first + t * (box[i].second - box[i].first);
      }
      const meta::Result r = meta::Compute(point, c.measure, level);
      if (r.error.empty()) {
        const double v = *r.values[static_cast<std::size_t>(meta::Output::yi)];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      std::size_t i = 0;
      while (i < box.size() && ++index[i] == steps) index[i++] = 0;
      if (i == box.size()) break;
    }
    const double tolerance = 1e-12 * std::max(1.0, std::abs(hi));
    EXPECT_LE(*row.yi_lo, lo + tolerance) << c.name;
    EXPECT_GE(*row.yi_hi, hi - tolerance) << c.name;
    // Tight: the grid comes within its spacing of both bounds.
    const double spacing = 1e-3 * std::max(1.0, hi - lo);
    EXPECT_NEAR(*row.yi_lo, lo, spacing) << c.name;
    EXPECT_NEAR(*row.yi_hi, hi, spacing) << c.name;
  }
}

}  // namespace
