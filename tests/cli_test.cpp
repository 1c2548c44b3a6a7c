// quorvane-calc as a user runs it: output formats, exit statuses, batch records and locales.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Result {
  std::string out, err;
  int status = -1;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Runs quorvane-calc with the given locale variables (e.g. "LC_ALL=de_DE.UTF-8") and input.
Result Calc(const std::vector<std::string>& args, const std::string& input = "",
            const std::string& locale_vars = "LC_ALL=C") {
  static int runs = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("quorvane-cli-" + std::to_string(getpid()) + "-" + std::to_string(++runs));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "in", std::ios::binary) << input;
  // Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string chains.
  std::string command = "env -u LC_ALL -u LC_NUMERIC -u LANG LOCPATH=";
  for (const std::string& part : {Quote(QUORVANE_LOCPATH), locale_vars, Quote(QUORVANE_CALC)}) {
    command.append(part).append(" ");
  }
  for (const auto& a : args) command.append(Quote(a)).append(" ");
  command.append("<").append(Quote(dir / "in")).append(" >").append(Quote(dir / "out"));
  command.append(" 2>").append(Quote(dir / "err"));
  const int raw = std::system(command.c_str());
  Result r{Slurp(dir / "out"), Slurp(dir / "err"), WIFEXITED(raw) ? WEXITSTATUS(raw) : -1};
  std::filesystem::remove_all(dir);
  return r;
}

TEST(CalcOneShot, PrintsNamedResultsInWritingOrder) {
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"means", "bg", "10", "8", "4"}, "d\t1\nr\t0.4472\n"},
      {{"means", "wg", "10", "8", "4"}, "d\t0.7071\nr\t0.5773\n"},
      {{"f", "bg", "9", "1", "28"}, "d\t1.0954\nr\t0.4931\n"},
      {{"f", "wg", "4.5", "2", "30"}, "r\t0.4803\n"},  // no d line without a one-df effect
      {{"table", "20", "10", "10", "20"}, "chisq\t6.666\nr\t0.3333\n"},
      {{"chisq", "df1", "3.84", "100"}, "r\t0.1959\n"},
      {{"chisq", "dfgt1", "3.84", "100"}, "r\t0.1923\n"},
      {{"means", "bg", " 10 ", "8", "4"}, "d\t1\nr\t0.4472\n"},  // blanks around are fine
  };
  for (const auto& c : cases) {
    const Result r = Calc(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
}

TEST(CalcOneShot, CalculationErrorsExitOneAfterWhatCameBefore) {
  const struct {
    std::vector<std::string> args;
    const char* out;
    const char* err;
  } cases[] = {
      {{"table", "29", "-9", "218", "-31"},
       "chisq\t-6.331\n",
       "quorvane-calc: error 5: Invalid procedure call or argument\n"},
      {{"means", "bg", "", "1", "1"}, "", "quorvane-calc: error 13: Type mismatch\n"},
      {{"f", "bg", " ", " ", " "}, "", "quorvane-calc: error 13: Type mismatch\n"},
      {{"table", "", "", "", ""}, "", "quorvane-calc: error 6: Overflow\n"},
      {{"chisq", "df1", "4", "0"}, "", "quorvane-calc: error 11: Division by zero\n"},
  };
  for (const auto& c : cases) {
    const Result r = Calc(c.args);
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(CalcOneShot, UsageErrorsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"median", "bg", "1", "2", "3"},
      {"means", "xg", "1", "2", "3"},
      {"means", "bg", "1", "2"},
      {"table", "-", "1", "2", "3", "4"},
      {"chisq", "df2", "1", "2"},
      {"batch", "a", "b"},
  };
  for (const auto& args : cases) {
    const Result r = Calc(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST(CalcOneShot, HelpAndVersion) {
  const Result help = Calc({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("quorvane-calc batch [FILE]"), std::string::npos);
  const Result version = Calc({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quorvane-calc ", 0), 0u);
}

TEST(CalcBatch, RecordsInOrderWithErrorsAndInvalidLines) {
  const std::string input =
      "means\tbg\t10\t8\t4\n"
      "f\tbg\t4.5\t2\t30\n"
      "table\t-\t29\t-9\t218\t-31\r\n"  // CRLF line end
      "means\tbg\t\t1\t1\n"             // mean1 empty
      "median\tbg\t1\t2\t3\n"
      "means\tbg\t1\t2\n"
      "table\tx\t1\t2\t3\t4\n"
      "\n"
      "table\t-\t 12abc\t10\t10\t20\n"  // blanks kept, cells read leniently
      "chisq\tdfgt1\t10\t40";           // no final line end
  const Result r = Calc({"batch"}, input);
  EXPECT_EQ(r.out,
            "1\t0.4472\n"
            "\t0.4803\n"
            "-6.331\terror 5\n"
            "error 13\n"
            "invalid record: unknown kind (means, f, table or chisq)\n"
            "invalid record: means takes 3 inputs, not 2\n"
            "invalid record: table takes the variant -\n"
            "invalid record: unknown kind (means, f, table or chisq)\n"
            "2.339\t0.212\n"
            "0.4472\n");
  EXPECT_EQ(r.status, 1);
}

TEST(CalcBatch, ValidFileExitsZeroAndEmptyInputWritesNothing) {
  const auto path = std::filesystem::temp_directory_path() / "quorvane-batch-records.tsv";
  std::ofstream(path) << "chisq\tdf1\t10\t40\nmeans\twg\t5.5\t4.25\t2.3\nf\tbg\t-1\t1\t28\n";
  const Result r = Calc({"batch", path.string()});
  std::filesystem::remove(path);
  EXPECT_EQ(r.out, "0.5\n0.5828\t0.5035\nerror 5\n");  // a failed calculation is a result
  EXPECT_EQ(r.status, 0);

  const Result empty = Calc({"batch"}, "");
  EXPECT_EQ(empty.out, "");
  EXPECT_EQ(empty.status, 0);

  const Result missing = Calc({"batch", "/nonexistent/records.tsv"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
}

TEST(CalcBatch, LongLinesAcrossReadBuffers) {
  // A 200 kB field spans several reads; the records around it must come out intact.
  const std::string huge(200000, '9');
  const Result r =
      Calc({"batch"}, "chisq\tdf1\t10\t40\nmeans\tbg\t" + huge + "\t1\t1\nchisq\tdf1\t10\t40\n");
  EXPECT_EQ(r.out, "0.5\nerror 6\n0.5\n");
}

TEST(CalcLocale, SeparatorComesFromTheEnvironment) {
  const struct {
    const char* vars;
    std::vector<std::string> args;
    const char* out;
    int status;
  } cases[] = {
      {"LC_ALL=de_DE.UTF-8", {"means", "bg", "5,5", "4,25", "2,3"}, "d\t0,8242\nr\t0,381\n", 0},
      {"LC_ALL=de_DE.UTF-8", {"means", "bg", "5.5", "4.25", "2.3"}, "", 1},
      {"LC_NUMERIC=de_DE.UTF-8", {"chisq", "df1", "10", "40"}, "r\t0,5\n", 0},
      {"LANG=de_DE.UTF-8", {"f", "wg", "9,7", "3", "90"}, "r\t0,4942\n", 0},
      {"LANG=de_DE.UTF-8 LC_ALL=C",
       {"means", "wg", "5.5", "4.25", "2.3"},
       "d\t0.5828\nr\t0.5035\n",
       0},
      // The table reads its cells with a full stop, whatever the locale.
      {"LC_ALL=de_DE.UTF-8", {"table", "20", "10", "10", "20,9"}, "chisq\t6,666\nr\t0,3333\n", 0},
      {"LC_ALL=ps_AF.UTF-8",
       {"chisq", "df1",
        "10\xd9\xab"
        "0",
        "40"},
       "r\t0\xd9\xab"
       "5\n",
       0},
      {"LC_ALL=xx_XX.UTF-8", {"chisq", "df1", "10.0", "40"}, "r\t0.5\n", 0},  // not installed
  };
  for (const auto& c : cases) {
    const Result r = Calc(c.args, "", c.vars);
    EXPECT_EQ(r.out, c.out) << c.vars << " " << c.args[2];
    EXPECT_EQ(r.status, c.status);
  }
  EXPECT_EQ(Calc({"batch"}, "means\tbg\t5,5\t4,25\t2,3\n", "LC_ALL=de_DE.UTF-8").out,
            "0,8242\t0,381\n");
}

}  // namespace

namespace {

TEST(CalcMeta, ExitStatusesAndLocale) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    int status;
    const char* out_has;
  } cases[] = {
      {"every row computed", {"meta"}, "study,ri,ni\nA,0.3,50\n", 0, "A,0.3,50,0.628970902033151,"},
      {"a failed row", {"meta"}, "study,ri,ni\nA,0.3,1\nB,0.3,50\n", 1, "B,0.3,50,0.62"},
      {"a row missing values is no failure",
       {"meta"},
       "study,ri,ni\nA,,50\nB,0.3,50\n",
       0,
       "ri is missing (for a correlation)"},
      {"no column meta reads", {"meta"}, "study,year\nA,2001\n", 2, ""},
      {"semicolons and decimal commas", {"meta"}, "study;ri;ni\nA;0,3;50\n", 0, "A;0,3;50;0,6289"},
      {"decimal commas in a tab file",
       {"meta", "--dec", ","},
       "study\tri\tni\nA\t0,3\t50\n",
       0,
       "A\t0,3\t50\t0,6289"},
      {"the old option", {"meta", "--decimal-comma"}, "ri;ni\n0,3;50\n", 0, "0,3;50;0,6289"},
      {"separator and decimal mark alike", {"meta", "--sep", ",", "--dec", ","}, "", 2, ""},
      {"unknown separator", {"meta", "--sep", "|"}, "", 2, ""},
      {"yi and vi replaced",
       {"meta"},
       "ri,ni,yi,vi\n0.3,50,1,1\n",
       0,
       "0.3,50,0.6190831186100193,0.08690791558909461,"},
      {"unreadable", {"meta"}, "study,ri,ni\n\"A,0.3,50\n", 2, ""},
      {"no such file", {"meta", "/nonexistent/studies.csv"}, "", 2, ""},
      {"level out of range", {"meta", "--level", "100"}, "", 2, ""},
      {"unknown measure", {"meta", "--measure", "RR"}, "", 2, ""},
      {"explain", {"meta", "--explain", "--measure", "OR"}, "", 0, "Hedges, L. V. (1981)"},
      {"a measure in lower case", {"meta", "--measure", "zcor"}, "ri,ni\n0.3,50\n", 0,
       "0.30951960420311175,0.02127659574468085,"},
      {"measure and level",
       {"meta", "--measure", "ZCOR", "--level", "90"},
       "ri,ni\n0.3,50\n",
       0,
       "0.30951960420311175,0.02127659574468085,0.14586499149789456,"},
  };
  for (const auto& c : cases) {
    // A comma locale changes nothing: meta reads and writes as the table is written.
    const Result r = Calc(c.args, c.input, "LC_ALL=de_DE.UTF-8");
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    EXPECT_NE(r.out.find(c.out_has), std::string::npos) << c.name << "\n" << r.out;
    if (c.status == 2) {
      EXPECT_NE(r.err, "") << c.name;
    }
  }
  // Failed rows are said on standard error, not by the exit status alone.
  EXPECT_EQ(Calc({"meta", "--no-across"}, "study,ri,ni\nA,0.3,1\nB,0.3,50\nC,1,50\n").err,
            "quorvane-calc: 2 rows have no effect sizes under SMD: a value is invalid or the "
            "measure is not defined for them (said in error)\n");
  // Missing values as R, pandas, Stata, SAS, spreadsheets and printed tables write them: missing,
  // never "not a number", and no failure.
  for (const char* missing : {"NA", "na", "N/A", "#N/A", "NaN", "nan", ".", "-", "\u2013", " . "}) {
    const Result r = Calc({"meta", "--no-across"}, std::string("study,ri,ni\nA,") + missing +
                                                       ",50\nB,0.3,50\n");
    EXPECT_EQ(r.status, 0) << missing << "\n" << r.err;
    EXPECT_NE(r.out.find(",ri is missing (for a correlation)\n"), std::string::npos)
        << missing << "\n" << r.out;
  }
  // The audit page: the input's SHA-256, every study by its label, as text, never as markup.
  const std::string audit = ::testing::TempDir() + "quorvane-audit.html";
  const Result audited =
      Calc({"meta", "--audit", audit, "--bounds", "-"},
           "study,ri,ni,reported\n<b>Smith</b> & Co,0.3,50,\"r(48) = .30, p = .02\"\n", "LC_ALL=C");
  EXPECT_EQ(audited.status, 0) << audited.err;
  std::ifstream page(audit);
  const std::string html((std::istreambuf_iterator<char>(page)), {});
  // sha256sum of the input above.
  EXPECT_NE(html.find("<code>e6f0d87ab3c82c2ad200040d550aa2f0e11a5e46c9f348ea69ef07000d106115"),
            std::string::npos)
      << html.substr(0, 2000);
  EXPECT_NE(html.find("1. &lt;b&gt;Smith&lt;/b&gt; &amp; Co"), std::string::npos);
  EXPECT_EQ(html.find("<b>Smith"), std::string::npos);
  EXPECT_NE(html.find("p = .02 reported, r(48) = 0.30 gives p = .034"), std::string::npos);
  EXPECT_NE(html.find("quorvane-calc meta --audit"), std::string::npos);
  // Rows to look at come first; worked lines read in R as meant, negative operands in brackets;
  // long numbers shown to seven figures with the full value on hover.
  EXPECT_NE(html.find("<h2>Rows to look at: 1</h2>"), std::string::npos);
  EXPECT_LT(html.find("<a href=\"#study-1\">"), html.find("<section id=\"study-1\">"));
  ASSERT_EQ(Calc({"meta", "--audit", audit, "-"}, "study,ri,ni\nA,-0.28,50\n").status, 0);
  std::ifstream negative(audit);
  const std::string worked((std::istreambuf_iterator<char>(negative)), {});
  EXPECT_NE(worked.find("(1 - (-0.28)^2)^2 / 49"), std::string::npos) << worked;
  EXPECT_NE(worked.find("<span title=\"0.01733360326530612\">0.0173336</span>"),
            std::string::npos)
      << worked;
  EXPECT_NE(worked.find("Rows to look at</h2><p>None"), std::string::npos);
  // Control characters pasted from a PDF are shown as their pictures, never written raw.
  ASSERT_EQ(Calc({"meta", "--audit", audit, "-"}, "study,ri,ni\nA\x01\x0b\x7f,0.3,50\n").status, 0);
  std::ifstream controls(audit);
  const std::string shown((std::istreambuf_iterator<char>(controls)), {});
  EXPECT_NE(shown.find("1. A\u2401\u240b\u2421"), std::string::npos) << shown.substr(0, 3000);
  EXPECT_EQ(shown.find_first_of(std::string("\x01\x0b\x7f", 3)), std::string::npos);
  EXPECT_EQ(Calc({"meta", "--audit", "/nonexistent/dir/a.html", "-"}, "ri,ni\n0.3,50\n").status, 2);
  // A coder's own columns of results' names are kept; the results are written beside them. An
  // earlier run's whole set of results is replaced, so that meta on its own output gives it back.
  const Result own =
      Calc({"meta"}, "study,note,ri,ni,r,error\nA,check page 4,0.3,50,x,\n", "LC_ALL=C");
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.out.substr(0, own.out.find('\n')),
            "study,note,ri,ni,r,error,d,vd,g,vg,r.1,vr,z,vz,logor,vlogor,yi,vi,sei,ci.lb,ci.ub,"
            "route,note.1,check,error.1");
  EXPECT_EQ(own.out.substr(own.out.find('\n') + 1, 24), "A,check page 4,0.3,50,x,");
  EXPECT_EQ(own.err,
            "quorvane-calc: the input's own columns of results' names are kept; this run writes r "
            "as r.1, note as note.1, error as error.1\n" "quorvane-calc: what the checks across the studies cannot see: 1 study in outcomes of fewer than 5 (none can be told far from the rest)\n");
  const Result again = Calc({"meta"}, own.out, "LC_ALL=C");
  EXPECT_EQ(again.out, own.out);
  // Replaced columns are said on standard error, once.
  const Result replaced = Calc({"meta"}, "ri,ni,yi,vi\n0.3,50,1,1\n", "LC_ALL=C");
  EXPECT_EQ(replaced.err,
            "quorvane-calc: the input's columns yi, vi now hold this run's results\n" "quorvane-calc: what the checks across the studies cannot see: 1 study in outcomes of fewer than 5 (none can be told far from the rest)\n");
  // A table of effect sizes given as they are (a published meta-analysis's yi and vi, or yi
  // and sei) is read, not refused for want of a route's columns; its rows keep theirs.
  const Result given = Calc({"meta"}, "study,yi,vi\nA,0.2,0.04\nB,0.5,0.09\n", "LC_ALL=C");
  EXPECT_EQ(given.status, 0) << given.err;
  EXPECT_EQ(given.out.substr(given.out.find('\n') + 1, 13), "A,0.2,0.04,,,");
  EXPECT_EQ(given.err, "quorvane-calc: every row's yi and vi are kept as given (no row has a route "
                       "of its own)\n" "quorvane-calc: what the checks across the studies cannot see: 2 studies in outcomes of fewer than 5 (none can be told far from the rest)\n");
  EXPECT_EQ(Calc({"meta"}, "study,yi,sei\nA,0.2,0.2\n", "LC_ALL=C").status, 0);
  const Result mixed = Calc({"meta"}, "study,ri,ni,yi,vi\nA,0.3,50,,\nB,,,0.5,0.09\n", "LC_ALL=C");
  EXPECT_EQ(mixed.err, "quorvane-calc: the input's columns yi, vi now hold this run's results (1 row "
                       "with no route of its own keeps its yi and vi, as given)\n" "quorvane-calc: what the checks across the studies cannot see: 2 studies in outcomes of fewer than 5 (none can be told far from the rest)\n");
  const Result alone = Calc({"meta"}, "study,yi\nA,0.2\n", "LC_ALL=C");
  EXPECT_EQ(alone.status, 2);
  EXPECT_NE(alone.err.find("(or yi with vi or sei: effect sizes as given)"), std::string::npos);
}

// The checks across the studies: said in the rows' check, counted on standard error; none with
// --no-across, and none changes a number.
TEST(CalcMeta, ChecksAcrossTheStudies) {
  const std::string studies =
      "study,m1i,sd1i,n1i,m2i,sd2i,n2i\nA,5.1,3.1,40,4.2,3.3,40\nB,5.4,4.0,42,4.6,4.4,38\n"
      "B again,5.4,4.0,42,4.6,4.4,38\nC,4.8,3.5,45,4.1,3.6,44\n";
  const Result with = Calc({"meta"}, studies);
  EXPECT_EQ(with.status, 0);
  EXPECT_EQ(with.err,
            "quorvane-calc: checks across the studies: 2 rows entered twice (said in check)\n" "quorvane-calc: what the checks across the studies cannot see: 4 studies in outcomes of fewer than 5 (none can be told far from the rest)\n");
  const std::string twice =
      ": one study entered twice? (two studies of this table agree so by chance about 1 in "
      "180000)";
  EXPECT_NE(with.out.find(",the same values as row 3" + twice + ","),
            std::string::npos)
      << with.out;
  // Listed first on the audit page.
  const std::string audit = ::testing::TempDir() + "quorvane-across.html";
  ASSERT_EQ(Calc({"meta", "--audit", audit, "-"}, studies).status, 0);
  std::ifstream page(audit);
  const std::string html((std::istreambuf_iterator<char>(page)), {});
  EXPECT_NE(html.find("<h2>Across the studies: 2</h2>"), std::string::npos);
  EXPECT_NE(html.find("3. B again</a>: <span class=\"check\">the same values as row 2: one "
                      "study entered twice?"),
            std::string::npos)
      << html.substr(0, 3000);
  EXPECT_LT(html.find("Across the studies: 2"), html.find("<section id=\"study-1\">"));
  const Result without = Calc({"meta", "--no-across"}, studies);
  EXPECT_EQ(without.err, "");
  // The same table but for those words.
  std::string cleared = with.out;
  for (const std::string& words : {"the same values as row 3" + twice,
                                   "the same values as row 2" + twice}) {
    cleared.replace(cleared.find(words), words.size(), "");
  }
  EXPECT_EQ(cleared, without.out);
}

// Several effects of one sample, in a 'study' column beside the effect's own label: passed
// through, said on standard error, grouped on the audit page.
TEST(CalcMeta, SeveralEffectsOfOneStudy) {
  const std::string effects =
      "study,outcome,ri,ni\nSmith 2004,recall,.30,50\nSmith 2004,recognition,.22,50\n"
      "Lee 2010,recall,.10,80\nPark 2012,recall,.41,40\nPark 2012,transfer,.18,40\n";
  const std::string audit = ::testing::TempDir() + "quorvane-shared.html";
  const Result r = Calc({"meta", "--audit", audit, "-"}, effects);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "quorvane-calc: what the checks across the studies cannot see: 5 studies in outcomes of fewer than 5 (none can be told far from the rest)\n"
            "quorvane-calc: 5 effects from 3 studies (the study column), 2 of them with several: "
            "effects of one study are not independent; pool them with rma.mv(yi, vi, random = ~ 1 "
            "| study/es_id)\n");
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')).substr(0, 21), "study,outcome,ri,ni,d");
  std::ifstream page(audit);
  const std::string html((std::istreambuf_iterator<char>(page)), {});
  EXPECT_NE(html.find("<h2>Studies with several effects: 2</h2>"), std::string::npos);
  EXPECT_NE(html.find("<li>Smith 2004: rows <a href=\"#study-1\">1</a> <a href=\"#study-2\">2</a>"
                      "</li><li>Park 2012: rows <a href=\"#study-4\">4</a> <a "
                      "href=\"#study-5\">5</a></li>"),
            std::string::npos)
      << html.substr(0, 3000);
  // One effect a study: nothing said of it.
  EXPECT_EQ(Calc({"meta", "-"}, "study,ri,ni\nA,.3,50\nB,.2,60\n").err.find("effects from"),
            std::string::npos);
}

// Two coders' files of the same trials (tests/meta/coders): an SD typed as 1.7 for 17, an n of 31
// for 13, a study each the other lacks, a column each, and 55.0 for 55, which agrees.
TEST(CalcMeta, ComparesTwoCoders) {
  const std::string dir = QUORVANE_META_REFERENCE "/coders/";
  const std::string merged = ::testing::TempDir() + "quorvane-merged.csv";
  const Result r = Calc({"meta", "--compare", dir + "first.csv", dir + "second.csv", "--merged", merged});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "study,column,first,second,what\n"
            ",design,,,a column of the first file only\n"
            ",risk.of.bias,,,a column of the second file only\n"
            "Orpington-Moderate,sd1i,17,1.7,differs\n"
            "Orpington-Moderate,yi,-2.3175691601637305,-2.701077393474361,yi differs by "
            "0.38350823331063033\n"
            "Montreal-Home,n2i,13,31,differs\n"
            "Montreal-Home,yi,-0.3839641411697013,-0.37322616693273425,yi differs by "
            "0.01073797423696704\n"
            "Uppsala,,,,a study of the first file only\n"
            "Goteborg,,,,a study of the second file only\n");
  EXPECT_EQ(r.err,
            "quorvane-calc: 8 studies matched by label (1 of the first file only, 1 of the second "
            "only); cells identical: 62 of 64 (96.9%); yi within 0.005: 6 of 8, the largest "
            "difference 0.38350823331063033\n");
  std::ifstream file(merged);
  const std::string text((std::istreambuf_iterator<char>(file)), {});
  EXPECT_NE(text.find("study,source,design,n1i,m1i,sd1i,n2i,m2i,sd2i,disagreement\n"
                      "Edinburgh,Edinburgh stroke unit,RCT,155,55,47,156,75,64,\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Montreal-Home,Montreal,quasi,8,14,8,13,18,11,n2i: 13 | 31; yi: "
                      "-0.3839641411697013 | -0.37322616693273425\n"),
            std::string::npos);
  EXPECT_NE(text.find("Uppsala,Uppsala,RCT,60,30,27,52,23,20,not in the second file\n"),
            std::string::npos);
  // A file against itself agrees; a looser tolerance lets a small yi difference pass.
  const Result same = Calc({"meta", "--compare", dir + "first.csv", dir + "first.csv"});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "study,column,first,second,what\n");
  const Result loose =
      Calc({"meta", "--compare", dir + "first.csv", dir + "second.csv", "--tolerance", "0.05"});
  EXPECT_EQ(loose.out.find("Montreal-Home,yi"), std::string::npos);
  for (const std::vector<std::string>& wrong :
       std::vector<std::vector<std::string>>{{"meta", "--compare", dir + "first.csv"},
                                             {"meta", "--merged", merged, dir + "first.csv"},
                                             {"meta", "--compare", "-", "-"}}) {
    EXPECT_EQ(Calc(wrong).status, 2) << wrong.back();
  }
}

// extract as a coder runs it: a results paragraph in, one CSV row per result out, each a study
// that meta reads once its sizes are added.
TEST(CalcExtract, ParagraphToStudies) {
  const std::string paragraph =
      "Recall rose, \U0001d461(38) = 2.10, \U0001d45d = .042, d = 0.68; age did not differ,\n"
      "t(38) = 0.40, ns. A D = 0.12, p = .30 was seen; r(48) = \u2212.30, p = .01.\n";
  const Result r = Calc({"extract"}, paragraph);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "quorvane-calc: 3 results read, 1 with a failed check, 1 not read\n");
  std::istringstream lines(r.out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 5u) << r.out;
  EXPECT_EQ(rows[0],
            "page,line,char,text,statistic,df1,df2,N,value,p,p.computed,text.check,text.note,"
            "text.error,reported,ti,fi,ri,chisq,di,ni,ori,rri,hri,mdi,ci.lo,ci.hi,ci.level,yi,sei,"
            "measure,m1i,sd1i,se1i,n1i,m2i,sd2i,se2i,n2i,ai,ci,med1i,q1.1i,q3.1i,min1i,max1i,med2i,"
            "q1.2i,q3.2i,min2i,max2i");
  EXPECT_EQ(rows[1].substr(0, rows[1].find(",t,")),
            "1,1,14,\"\U0001d461(38) = 2.10, \U0001d45d = .042, d = 0.68\"");
  EXPECT_EQ(rows[2].substr(0, 27), "1,2,1,\"t(38) = 0.40, ns\",t,");
  EXPECT_NE(rows[3].find("D is a Kolmogorov-Smirnov statistic"), std::string::npos);
  EXPECT_NE(rows[4].find("p = .01 reported, r(48) = -0.30 gives p = .034"), std::string::npos);
  EXPECT_TRUE(rows[4].ends_with(",-0.30,,,50" + std::string(30, ','))) << rows[4];
  // Its rows as studies: the correlation is computed, the t rows say what they lack.
  const Result studies = Calc({"meta"}, r.out);
  EXPECT_EQ(studies.status, 0) << studies.err;
  const std::size_t r_row = studies.out.find("r(48) = -0.30");
  ASSERT_NE(r_row, std::string::npos) << studies.out;
  const std::string r_line = studies.out.substr(r_row, studies.out.find('\n', r_row) - r_row);
  EXPECT_NE(r_line.find(",-0.6289"), std::string::npos) << r_line;
  // Estimates printed with their intervals, as rows meta computes: a ratio in its own column,
  // an SMD as yi with its SE; without an interval, refused.
  const Result estimates = Calc(
      {"extract"},
      "Death fell (OR 2.10, 95% CI 1.30\u20133.40); risk ratio 0.62 (0.45 to 0.85); SMD 0.52 "
      "(95% CI 0.31 to 0.73); RR = 0.75.\n");
  EXPECT_EQ(estimates.err, "quorvane-calc: 3 results read, 0 with a failed check, 1 not read\n");
  EXPECT_NE(estimates.out.find(",OR,,,,2.10,,,,,,,,,,,,,2.10,,,,1.30,3.40,,,," +
                               std::string(20, ',') + "\n"),
            std::string::npos)
      << estimates.out;
  EXPECT_NE(estimates.out.find(",0.52,,,,,,,,,,,,,,,,,,,,0.52,0.10714482595417733,SMD" +
                               std::string(20, ',') + "\n"),
            std::string::npos)
      << estimates.out;
  // Two groups' means printed one after the other: a study of two groups, as escalc's SMD.
  const Result groups = Calc(
      {"extract"}, "Treated (M = 4.21, SD = 1.10, n = 40) beat controls (M = 3.80, SD = 1.05, n = 38).\n");
  EXPECT_NE(groups.out.find(",means,"), std::string::npos) << groups.out;
  EXPECT_TRUE(groups.out.ends_with(",4.21,1.10,,40,3.80,1.05,,38,," + std::string(10, ',') + "\n"))
      << groups.out;
  EXPECT_NE(Calc({"meta"}, groups.out).out.find(",0.37728430063757495,"), std::string::npos);
  // Two groups' events out of their sizes, one after the other: a 2 x 2 table.
  const Result counts = Calc({"extract"}, "Death: 58 of 120 (48.3%) treated, 40 of 118 controls.\n");
  EXPECT_NE(counts.out.find(",counts,"), std::string::npos) << counts.out;
  EXPECT_TRUE(counts.out.ends_with(",120,,,,118,58,40" + std::string(10, ',') + "\n")) << counts.out;
  const Result table = Calc({"meta", "--measure", "OR"}, counts.out);
  EXPECT_NE(table.out.find(",ai n1i ci n2i,"), std::string::npos) << table.out;
  EXPECT_NE(estimates.out.find("an RR without its confidence interval gives no variance"),
            std::string::npos);
  for (const auto& [measure, yi] : {std::pair{"OR", "0.7419373447293773"},
                                    std::pair{"RR", "-0.4780358009429998"},
                                    std::pair{"SMD", "0.52"}}) {
    const Result pooled = Calc({"meta", "--measure", measure}, estimates.out);
    EXPECT_NE(pooled.out.find("," + std::string(yi) + ","), std::string::npos) << measure << pooled.out;
  }
  // A decimal-comma text gives a ';'-separated table with decimal commas.
  const Result comma = Calc({"extract", "--dec", ","}, "Es galt t(38) = 2,10; p = ,042.\n");
  EXPECT_EQ(comma.status, 0) << comma.err;
  EXPECT_NE(comma.out.find("\";t;;38;;2,10;p = .042;0,0424"), std::string::npos) << comma.out;
  // A long text is read in pieces cut at blank lines: every result found, each on its line.
  std::string book;
  for (int i = 1; i <= 6000; ++i) {  // about 350 kB: two pieces
    book += "Study " + std::to_string(i) + " found a difference,\nt(38) = 2.10, p = .042.\n\n";
  }
  const Result long_text = Calc({"extract"}, book);
  EXPECT_EQ(long_text.err, "quorvane-calc: 6000 results read, 0 with a failed check, 0 not read\n");
  EXPECT_NE(long_text.out.find("\n1,17999,1,\"t(38) = 2.10, p = .042\",t,"), std::string::npos);
  EXPECT_EQ(Calc({"extract", "--dec", "x"}).status, 2);
  EXPECT_EQ(Calc({"extract", "/nonexistent/text.txt"}).status, 2);
}

// An article as a coder has it: a PDF read page by page in reading order (two columns down the
// left, then the right), each row with its page and its line on the page; a page that is a
// picture said, never guessed at; a text saved from a PDF keeps its pages by their form feeds.
TEST(CalcExtract, ReadsAnArticlePageByPage) {
  // Each row's page, line and statistic, from the CSV (a text field may hold line ends).
  const auto where = [](const std::string& csv) {
    std::vector<std::string> rows;
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char c : csv) {
      if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.emplace_back();
      } else if (c == '\n' && !quoted) {
        if (fields.size() > 4) rows.push_back(fields[0] + "," + fields[1] + " " + fields[4]);
        fields.assign(1, "");
      } else {
        fields.back() += c;
      }
    }
    rows.erase(rows.begin());  // the header
    return rows;
  };
  const Result text = Calc({"extract"}, "Page one, t(38) = 2.10, p = .042.\n\fPage two.\n\n"
                                        "r(48) = .30, p = .03\n");
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(where(text.out), (std::vector<std::string>{"1,1 t", "2,3 r"})) << text.out;
  const Result damaged = Calc({"extract", "-"}, "%PDF-1.4\nnot a PDF after all\n");
  EXPECT_EQ(damaged.status, 2);
  EXPECT_NE(damaged.err.find("cannot read -: "), std::string::npos) << damaged.err;
#ifdef QUORVANE_ARTICLE_PDF
  const Result pdf = Calc({"extract", QUORVANE_ARTICLE_PDF});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  // The means and the t printed after them are one study, the t checked against the means.
  EXPECT_EQ(where(pdf.out), (std::vector<std::string>{"1,3 means with t", "1,9 counts", "1,12 OR",
                                                      "1,14 chi2", "3,3 r"}))
      << pdf.out;
  EXPECT_EQ(pdf.err,
            "quorvane-calc: page 2 of 3 holds no text (a picture of a page?): nothing read from "
            "it\nquorvane-calc: 5 results read, 0 with a failed check, 0 not read\n");
  // The means beside their sizes, the counts as a 2 x 2 row, the interval with its estimate.
  EXPECT_NE(pdf.out.find(",14.2,3.1,,40,12.6,3.4,,38,," + std::string(10, ',') + "\n"),
            std::string::npos)
      << pdf.out;
  EXPECT_NE(pdf.out.find(",40,,,,38,12,21" + std::string(10, ',') + "\n"), std::string::npos)
      << pdf.out;
  EXPECT_NE(pdf.out.find(",0.35,,,,0.14,0.88,"), std::string::npos) << pdf.out;
#else
  GTEST_SKIP() << "built without the window's Qt: no PDF is made to read";
#endif
}

}  // namespace
