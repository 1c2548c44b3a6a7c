// The meta mode: agreement with R metafor's escalc on reference tables made by
// tests/meta/make_reference.R, the CSV reading as one table of cases (fed whole and byte by
// byte), and bad rows as one table.
#include <gtest/gtest.h>

#include <bit>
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

namespace {

using quorvane::cli::MetaOptions;
using quorvane::cli::MetaTable;
namespace meta = quorvane::meta;

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ',');) {
    while (!f.empty() && (f.front() == ' ' || f.front() == '"')) f.erase(0, 1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '"' || f.back() == '\r')) f.pop_back();
    fields.push_back(f);
  }
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

double Read(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(Split(line));
  return rows;
}

TEST(MetaReference, AgreesWithEscalcForEveryKindAndMeasure) {
  const auto studies = ReadCsv(QUORVANE_META_REFERENCE "/studies.csv");
  const auto expected = ReadCsv(QUORVANE_META_REFERENCE "/expected.csv");
  ASSERT_GT(studies.size(), 300u);
  ASSERT_GT(expected.size(), 1200u);
  const auto& header = studies.front();
  std::map<std::string, meta::Study> by_id;
  std::map<std::string, std::string> kind_of;
  for (std::size_t row = 1; row < studies.size(); ++row) {
    meta::Study study;
    for (std::size_t c = 0; c < header.size() && c < studies[row].size(); ++c) {
      for (std::size_t f = 0; f < meta::kFieldCount; ++f) {
        if (header[c] == meta::kFieldNames[f] && !studies[row][c].empty()) {
          study[f] = Read(studies[row][c]);
        }
      }
    }
    by_id[studies[row][0]] = study;
    kind_of[studies[row][0]] = studies[row][1];
  }
  std::map<std::pair<std::string, std::string>, bool> checked;
  int compared = 0;
  for (std::size_t row = 1; row < expected.size(); ++row) {
    const auto& e = expected[row];
    const auto measure = meta::MeasureNamed(e[1]);
    ASSERT_TRUE(measure) << e[1];
    const meta::Result r = meta::Compute(by_id.at(e[0]), *measure, meta::ConfidenceLevel(95));
    ASSERT_EQ(r.error, "") << "study " << e[0] << " " << e[1];
    const auto yi = r.values[static_cast<std::size_t>(meta::Output::yi)];
    const auto vi = r.values[static_cast<std::size_t>(meta::Output::vi)];
    for (const auto& [got, want] : {std::pair{yi, Read(e[2])}, {vi, Read(e[3])}}) {
      ASSERT_TRUE(got.has_value());
      EXPECT_LE(std::abs(*got - want), 1e-10 * std::abs(want) + 1e-300)
          << "study " << e[0] << " (" << kind_of[e[0]] << ") " << e[1] << ": " << *got << " vs "
          << want;
    }
    checked[{e[0], e[1]}] = true;
    ++compared;
  }
  // Where escalc gives nothing, the row says why instead.
  for (const auto& [id, study] : by_id) {
    for (const char* name : {"SMD", "SMCC", "COR", "ZCOR", "OR", "PHI"}) {
      if (checked.count({id, name})) continue;
      const meta::Result r =
          meta::Compute(study, *meta::MeasureNamed(name), meta::ConfidenceLevel(95));
      EXPECT_NE(r.error, "") << "study " << id << " " << name;
    }
  }
  EXPECT_EQ(compared, static_cast<int>(expected.size()) - 1);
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

// The pass-through columns of each output line (up to the first appended column) and its error.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  std::stringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::string kEmpty15(15, ',');  // the appended columns of a failed row, then its error

TEST(MetaCsv, ReadsTablesAsRfc4180HasThem) {
  const std::string header_tail = ",d,vd,g,vg,r,vr,z,vz,logor,vlogor,yi,vi,sei,ci.lb,ci.ub,error";
  const struct {
    const char* name;
    std::string input;
    std::vector<std::string> starts;  // each output line starts with this
  } cases[] = {
      {"quoted label with comma, quote and line break",
       "study,ri,ni\n\"Smith, \"\"J\"\"\nand Co\",0.3,50\n",
       {"study,ri,ni" + header_tail, "\"Smith, \"\"J\"\"\nand Co\",0.3,50,0.62"}},
      {"CRLF", "study,ri,ni\r\nA,0.3,50\r\n", {"study,ri,ni" + header_tail, "A,0.3,50,0.62"}},
      {"CR alone ends lines too",
       "study\tri\tni\rA\t0.3\t50\r",
       {"study\tri\tni\td\t", "A\t0.3\t50\t0.62"}},
      {"byte order mark",
       "\xEF\xBB\xBFstudy,ri,ni\nA,0.3,50\n",
       {"study,ri,ni" + header_tail, "A,0.3,50,0.62"}},
      {"no line end at the end", "study,ri,ni\nA,0.3,50", {"study,ri,ni", "A,0.3,50,0.62"}},
      {"TSV", "study\tri\tni\nA\t0.3\t50\n", {"study\tri\tni\td\t", "A\t0.3\t50\t0.62"}},
      {"empty fields are missing", "ri,ni,ti,n1i,n2i\n0.3,50,,,\n", {"ri,ni", "0.3,50,,,,0.62"}},
      {"NA is missing", "ri,ni,ti\n0.3,50,NA\n", {"ri,ni", "0.3,50,NA,0.62"}},
      {"missing trailing columns", "study,ri,ni,year\nA,0.3,50\n", {"study", "A,0.3,50,,0.62"}},
      {"extra columns",
       "study,ri,ni\nA,0.3,50,x\n",
       {"study", "A,0.3,50," + kEmpty15 + "\"the row has 4 fields, the header 3\""}},
      {"unknown columns pass through in order",
       "year,ri,mod,ni\n2001,0.3,\"a b\",50\n",
       {"year,ri,mod,ni,d", "2001,0.3,a b,50,0.62"}},
      {"blanks around numbers", "ri,ni\n 0.3 , 50\n", {"ri,ni", " 0.3 , 50,0.62"}},
      {"a thousands separator is not guessed",
       "ri,ni\n0.3,\"1,234\"\n",
       {"ri,ni", "0.3,\"1,234\"," + kEmpty15 + "ni is not a number"}},
  };
  for (const auto& c : cases) {
    const Converted run = Convert(c.input);
    ASSERT_TRUE(run.readable) << c.name;
    const auto lines = Lines(run.out);
    // A quoted line break splits an output line in two here; join them back.
    std::vector<std::string> rows;
    for (const auto& l : lines) {
      if (!rows.empty() && std::count(rows.back().begin(), rows.back().end(), '"') % 2) {
        rows.back() += "\n" + l;
      } else {
        rows.push_back(l);
      }
    }
    ASSERT_EQ(rows.size(), c.starts.size()) << c.name << "\n" << run.out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].substr(0, c.starts[i].size()), c.starts[i]) << c.name << "\n" << run.out;
    }
  }
}

TEST(MetaCsv, DecimalCommaReadsAndWritesSemicolonTables) {
  MetaOptions options;
  options.decimal_comma = true;
  const Converted run = Convert("study;ri;ni\nA;0,3;50\nB;1.234,5;50\n", options);
  ASSERT_TRUE(run.readable);
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].substr(0, 18), "A;0,3;50;0,6289709");
  EXPECT_EQ(lines[2], "B;1.234,5;50" + std::string(15, ';') + ";ri is not a number");
  EXPECT_TRUE(run.failed);
  // By default a decimal comma is not a number, whatever the locale.
  EXPECT_NE(Convert("ri,ni\n\"0,3\",50\n").out.find("ri is not a number"), std::string::npos);
}

TEST(MetaCsv, UnreadableInputIsRefused) {
  for (const char* input : {"", "ri,ni\n\"0.3,50\n", "ri,ni\n0.3\"x\",50\n"}) {
    EXPECT_FALSE(Convert(input).readable) << input;
  }
  EXPECT_FALSE(Convert("ri,ri,ni\n0.3,0.3,50\n").readable);  // which ri?
}

TEST(MetaRows, BadRowsGiveTheirReasonAndTheRunGoesOn) {
  const struct {
    const char* row;  // under the header below
    const char* error;
  } cases[] = {
      {"10,8,2,2.5,1,22,,,,,,,,,", "n1i must be a count of at least 2"},
      {"10,8,2,2.5,20.5,22,,,,,,,,,", "n1i must be a count of at least 2"},
      {"10,8,0,2.5,20,22,,,,,,,,,", "sd1i must be greater than 0"},
      {"10,8,2,2.5,20,,,,,,,,,,", "n2i is missing (for two groups from means and SDs)"},
      {"10,x,2,2.5,20,22,,,,,,,,,", "m2i is not a number"},
      {"10,8,2,2.5,20,22,4,,,,,,,,",
       "the filled columns fit two conversions: two groups from means and SDs and two groups from "
       "means and MSerror"},
      {",,,,,,,,,,,,,,", "no effect-size columns are filled"},
      {",,,,,,,-1,5,6,14,,,,", "ai must be a count of 0 or more"},
      {",,,,,,,0,0,6,14,,,,", "a row or a column of the table holds only zeros"},
      {",,,,,,,,,,,,100,1,", "ri must lie strictly between -1 and 1"},
      {",,,,,,,,,,,,100,-1.5,", "ri must lie strictly between -1 and 1"},
      {",,,,,,,,,,,,100,,120", "x2i must be less than ni"},
      {",,,,20,22,,,,,,,,,", "m1i is missing (for two groups from means and SDs)"},
      {",,,,,,,,,,,3,100,,20", "sign must be 1 or -1"},
      {",,,,20,22,,,,,,,,,inf", "x2i is not a number"},
      {"1e308,-1e308,1e-300,1e-300,20,22,,,,,,,,,", "the statistics give no finite effect size"},
  };
  const std::string header = "m1i,m2i,sd1i,sd2i,n1i,n2i,mse,ai,bi,ci,di,sign,ni,ri,x2i\n";
  std::string input = header;
  for (const auto& c : cases) input += std::string(c.row) + "\n";
  input += ",,,,,,,,,,,,50,0.3,\n";  // and a good row after them all
  const Converted run = Convert(input);
  ASSERT_TRUE(run.readable);
  EXPECT_TRUE(run.failed);
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), std::size(cases) + 2);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string want = std::string(cases[i].row) + "," + kEmpty15;
    EXPECT_EQ(lines[i + 1].substr(0, want.size()), want) << cases[i].row;
    const std::string error = lines[i + 1].substr(want.size());
    EXPECT_EQ(error, cases[i].error) << cases[i].row;
  }
  EXPECT_EQ(lines.back().find(kEmpty15), std::string::npos);  // the good row is computed
  EXPECT_TRUE(lines.back().ends_with(","));
}

// What is written reads back as the very doubles computed: nothing rounded for show.
TEST(MetaRows, ValuesReadBackExactly) {
  std::string input = "ti,n1i,n2i\n";
  for (int i = 1; i <= 200; ++i) {
    input += std::to_string(i * 0.0731 - 7) + "," + std::to_string(2 + i % 97) + "," +
             std::to_string(2 + (i * 7) % 301) + "\n";
  }
  const auto lines = Lines(Convert(input).out);
  ASSERT_EQ(lines.size(), 201u);
  for (std::size_t row = 1; row < lines.size(); ++row) {
    const auto fields = Split(lines[row]);
    meta::Study study;
    for (std::size_t f = 0; f < 3; ++f) {
      study[static_cast<std::size_t>(
          std::array{meta::Field::ti, meta::Field::n1i, meta::Field::n2i}[f])] = Read(fields[f]);
    }
    const meta::Result want = meta::Compute(study, meta::Measure::SMD, meta::ConfidenceLevel(95));
    for (std::size_t o = 0; o < meta::kOutputCount; ++o) {
      const std::string& text = fields[3 + o];
      if (!want.values[o]) {
        EXPECT_EQ(text, "");
        continue;
      }
      EXPECT_EQ(std::bit_cast<std::uint64_t>(Read(text)),
                std::bit_cast<std::uint64_t>(*want.values[o]))
          << meta::kOutputNames[o] << " written as " << text;
    }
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

}  // namespace
