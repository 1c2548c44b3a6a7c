// `quorvane-calc meta`: its options, its usage text and its streaming run.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "audit.h"
#include "doubles.h"
#include "audit_html.h"
#include "command.h"
#include "compare.h"
#include "extract.h"
#include "pdf_text.h"
#include "measures.h"
#include "meta_table.h"
#include "streams.h"

namespace quorvane::cli {

namespace {

// Streams a table of studies from `in` to standard output, as RunBatch streams records.
// With an audit page, every study goes to it too, and the input's bytes to its hash.
int RunMeta(std::FILE* in, const MetaOptions& options, AuditPage* audit, std::size_t& rows) {
  std::vector<char> chunk(kChunk);
  std::string out;
  // Reserved once, so that the rows of one chunk seldom make the string grow.
  out.reserve(2 * kChunk);
  // Left empty without an audit: MetaTable tests it before it builds a StudyRecord, so a plain run
  // skips that work.
  std::function<void(const StudyRecord&)> record;
  if (audit) record = [audit](const StudyRecord& s) { audit->Study(s); };
  MetaTable table(options, record);
  bool readable = true;
  std::size_t got;
  // readable is tested first, so nothing more is read once the table has stopped. A bad study row
  // does not stop it, since its reason goes into its own error field; a bad header does.
  while (readable && (got = std::fread(chunk.data(), 1, kChunk, in)) > 0) {
    // Hashed as raw bytes before parsing, so the digest is of the input itself, wherever the
    // chunks happen to cut a row.
    if (audit) audit->Input(std::string_view(chunk.data(), got));
    readable = table.Feed(std::string_view(chunk.data(), got), out);
    WriteWhenFull(out);
  }
  // After a read error the bytes end too early, and Finish would take a cut row for the table's
  // last one. After a failed Feed the table already holds its error.
  if (readable && !std::ferror(in)) {
    // The checks across the studies hold rows back to the table's end, so much of the output may
    // appear only here; the callback lets it be written in pieces.
    readable = table.Finish(out, [](std::string& held) { WriteWhenFull(held); });
  }
  // Written before the errors are looked at, so the rows finished before a failure still reach
  // standard output.
  std::fwrite(out.data(), 1, out.size(), stdout);
  // A failed read comes first: the table's own state means little when its input was cut off.
  if (ReadFailed(in, "the table")) return 2;
  if (!readable) {
    std::fprintf(stderr, "quorvane-calc: %s\n", table.Error().c_str());
    return 2;
  }
  if (WriteFailed()) return 2;
  // Set only once the table is read and written; on the returns of 2 above, the caller's count
  // stays 0, and the caller does not use it then.
  rows = table.Rows();
  if (!table.Replaced().empty()) {
    std::string names;
    for (const std::string& name : table.Replaced()) names += (names.empty() ? "" : ", ") + name;
    const std::size_t given = table.GivenRows();
    // When each row kept its own yi and vi, saying that the columns now hold this run's results
    // would be false, so this case has a message of its own.
    if (given == rows) {
      std::fprintf(stderr, "quorvane-calc: every row's yi and vi are kept as given (no row has a "
                           "route of its own)\n");
    } else if (given) {
      // The singular and plural words follow given. With 1 such row it reads "1 row with no route
      // of its own keeps its yi and vi", with 3 "3 rows with no route of their own keep their yi
      // and vi".
      std::fprintf(stderr,
                   "quorvane-calc: the input's columns %s now hold this run's results (%zu %s with "
                   "no route of %s own %s %s yi and vi, as given)\n",
                   names.c_str(), given, given == 1 ? "row" : "rows", given == 1 ? "its" : "their",
                   given == 1 ? "keeps" : "keep", given == 1 ? "its" : "their");
    } else {
      std::fprintf(stderr, "quorvane-calc: the input's columns %s now hold this run's results\n",
                   names.c_str());
    }
  }
  // An entry holds both names, as Header joins them: a kept column "note" gives "note as note.1".
  if (!table.Renamed().empty()) {
    std::string names;
    for (const std::string& name : table.Renamed()) names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr,
                 "quorvane-calc: the input's own columns of results' names are kept; this run "
                 "writes %s\n",
                 names.c_str());
  }
  // These counts are only reported. They do not touch the exit status, which depends on failed
  // rows alone.
  if (const meta::AcrossCounts& counted = table.AcrossCounted(); counted.Flagged()) {
    std::fprintf(stderr, "quorvane-calc: checks across the studies: %s (said in check)\n",
                 counted.Text().c_str());
  }
  if (const std::string unchecked = table.AcrossCounted().Unchecked(); !unchecked.empty()) {
    std::fprintf(stderr, "quorvane-calc: what the checks across the studies cannot see: %s\n",
                 unchecked.c_str());
  }
  // Said only where some study has several effects. Rows of studies A, A, A, B, C would read as 5
  // effects from 3 studies, 1 of them with several.
  if (const MetaTable::Shared shared = table.SharedStudies(); shared.repeated) {
    std::fprintf(stderr,
                 "quorvane-calc: %zu effects from %zu studies (the study column), %zu of them with "
                 "several: effects of one study are not independent; pool them with rma.mv(yi, vi, "
                 "random = ~ 1 | study/es_id)\n",
                 shared.effects, shared.studies, shared.repeated);
  }
  // Must come after the table's end, when the checks are known, and before the page's Finish,
  // which writes the summary they go into at the top of the page.
  if (audit) audit->Across(table.Across());
  // A failed row has its reason in its own error field; the exit status alone would not say
  // where to look.
  if (const std::size_t failed = table.FailedRows()) {
    // The reader is sent to the error column because a long table gives no other hint of which
    // rows failed; measure names the scale that was asked for.
    std::fprintf(stderr,
                 "quorvane-calc: %zu %s no %s under %s: a value is invalid or the measure is not "
                 "defined for %s (said in error)\n",
                 failed, failed == 1 ? "row has" : "rows have",
                 failed == 1 ? "effect size" : "effect sizes", meta::NameOf(options.measure),
                 failed == 1 ? "it" : "them");
  }
  // A row that only lacks values is not a failure: Study leaves Problem::Missing out of failed_,
  // so a table with gaps but no invalid value still returns 0.
  return table.AnyRowFailed() ? 1 : 0;
}

// A whole file (or standard input) as text; none where it cannot be read, said on standard
// error.
std::optional<std::string> ReadWhole(std::string_view name, const char* what) {
  // The name "-" stands for standard input here as it does for the commands, which is why the
  // close below has a condition.
  std::FILE* in = OpenInput(name);
  if (!in) return std::nullopt;
  std::string text;
  std::vector<char> chunk(kChunk);
  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, kChunk, in)) > 0) text.append(chunk.data(), got);
  // Asked while the stream is still open, since its error state is gone after fclose; the answer
  // is kept so that the file is closed on both paths.
  const bool failed = ReadFailed(in, what);
  if (in != stdin) std::fclose(in);
  // A text read in part is dropped, so a caller never compares or extracts from half a file.
  if (failed) return std::nullopt;
  return text;
}

// Two coders' files compared: the differences on standard output, the agreement on standard
// error, the merged table where asked; 0 where they agree, 1 where they differ.
int CompareFiles(std::string_view first, std::string_view second, const std::string& merged_path,
                 const MetaOptions& options, double tolerance) {
  // Both files are held whole, unlike the table of a plain run, because studies are matched by
  // label and may stand in a different order in each.
  const auto a = ReadWhole(first, "the first file");
  if (!a) return 2;
  const auto b = ReadWhole(second, "the second file");
  if (!b) return 2;
  // A comparison that cannot be made comes back as text in c.error, and then nothing goes to
  // standard output.
  const Comparison c = CompareCoders(*a, *b, options, tolerance);
  if (!c.error.empty()) {
    std::fprintf(stderr, "quorvane-calc: %s\n", c.error.c_str());
    return 2;
  }
  // The differences go out before the merged file is tried, so they are already written if that
  // file fails and the status becomes 2.
  std::fwrite(c.differences.data(), 1, c.differences.size(), stdout);
  if (WriteFailed()) return 2;
  std::fprintf(stderr, "quorvane-calc: %s\n", c.summary.c_str());
  if (!merged_path.empty()) {
    std::FILE* out = std::fopen(merged_path.c_str(), "wb");
    // The test of out guards the fwrite when the file did not open. A short count, as on a full
    // disk, makes written false.
    const bool written = out && std::fwrite(c.merged.data(), 1, c.merged.size(), out) == c.merged.size();
    // The order matters: fclose runs for each file that opened, even after a short write, and its
    // own result catches data that was still buffered and could not be stored.
    if (!out || std::fclose(out) != 0 || !written) {
      std::fprintf(stderr, "quorvane-calc: cannot write %s: %s\n", merged_path.c_str(),
                   std::strerror(errno));
      return 2;
    }
  }
  // The status 1 reports a difference, not a failure; failures return 2 above, so a script can
  // tell the two apart.
  return c.any ? 1 : 0;
}

// meta reads and writes numbers with a full stop whatever the locale.
// The command line as a shell would take it back: words with blanks or quotes in single quotes.
std::string CommandLine(const Args& args) {
  // The program's name is fixed, because args starts after argv[0]; the path it was started by is
  // not recorded.
  std::string line = "quorvane-calc";
  for (std::string_view arg : args) {
    line += ' ';
    // An empty argument is quoted too, since it would otherwise vanish from the line. So --sep ;
    // becomes --sep ';' while --level 90 stays as it is.
    if (!arg.empty() && arg.find_first_of(" \t'\"\\$`;&|<>()*?") == std::string_view::npos) {
      line += arg;
      continue;
    }
    line += '\'';
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : arg) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

// Reads all the options first, then does one of three things: prints the formulas, compares two
// files or streams one table. Returns 2 for a usage, reading or writing error; 1 for a failed row,
// or for files that differ; 0 otherwise.
int Meta(const Args& args) {
  MetaOptions options;
  std::string audit_path;
  bool explain = false;
  std::string_view file = "-";
  bool have_file = false;
  std::vector<std::string_view> compared;
  std::string merged_path;
  double tolerance = 0.005;  // yi that round alike at two decimals, as a forest plot prints them
  // The value alone cannot tell: a user may type the default 0.005, and without --compare that
  // must be refused like any other tolerance.
  bool tolerance_given = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--compare") {
      // Both names must lie inside args. For "meta --compare a b" the size is 4 and i is 1, so 3
      // >= 4 is false and it passes; with b left out the size is 3 and it is refused.
      if (i + 2 >= args.size()) return UsageError("--compare needs two files");
      compared = {args[i + 1], args[i + 2]};
      i += 2;
    } else if (arg == "--merged") {
      // i moves on to the value first, and the test against the size keeps args[i] from being read
      // past the end.
      if (++i == args.size() || args[i].empty()) return UsageError("--merged needs a file");
      merged_path = args[i];
    } else if (arg == "--tolerance") {
      const auto t = ++i == args.size() ? std::nullopt : meta::ReadDouble(args[i]);
      // Written as a negated >= so that NaN, for which each comparison is false, is refused along
      // with negative numbers. A tolerance of 0 is allowed.
      if (!t || !(*t >= 0)) return UsageError("--tolerance takes a number of 0 or more");
      tolerance = *t;
      tolerance_given = true;
    } else if (arg == "--decimal-comma") {
      // Sets the same two fields as --sep and --dec, so when they are mixed the last one on the
      // line wins.
      options.sep = ';';
      options.dec = ',';
    } else if (arg == "--explain") {
      explain = true;
    } else if (arg == "--bounds") {
      options.bounds = true;
    } else if (arg == "--no-across") {
      options.across = false;
    } else if (arg == "--audit") {
      if (++i == args.size() || args[i].empty()) return UsageError("--audit needs a file");
      audit_path = args[i];
    } else if (arg == "--sep" || arg == "--dec") {
      if (++i == args.size()) return UsageError(std::string(arg) + " needs a value");
      const std::string_view v = args[i];
      if (arg == "--sep") {
        if (v != "," && v != ";" && v != "tab" && v != "\t" && v != "\t") {
          return UsageError("--sep takes , or ; or tab");
        }
        // The test above let only the comma, the semicolon and the two spellings of tab through,
        // so what is left here is a tab.
        options.sep = v == "," ? ',' : v == ";" ? ';' : '\t';
      } else {
        if (v != "." && v != ",") return UsageError("--dec takes . or ,");
        // v is exactly one character here, so v[0] is the whole value.
        options.dec = v[0];
      }
    } else if (arg == "--measure" || arg == "--level") {
      if (++i == args.size()) return UsageError(std::string(arg) + " needs a value");
      if (arg == "--measure") {
        const auto measure = meta::MeasureNamed(args[i]);
        if (!measure) {
          // The list comes from the same table of names that the library keeps, so a measure added
          // there shows up in this message without a change here.
          std::string names;
          for (const char* name : meta::kMeasureNames) names += std::string(names.empty() ? "" : ", ") + name;
          return UsageError("--measure takes one of " + names + " (escalc's OR2D and D2OR too)");
        }
        options.measure = *measure;
      } else {
        const auto level = meta::ReadDouble(args[i]);
        if (level) options.level = *level;
        // The negated comparisons refuse NaN as well as the ends: 95 passes, 0 and 100 do not.
        // options.level may hold a refused value for a moment, but the return discards it.
        if (!level || !(options.level > 0) || !(options.level < 100)) {
          return UsageError("--level takes a percentage above 0 and below 100");
        }
      }
    } else if (!have_file && (arg == "-" || !arg.starts_with("-"))) {
      // A lone "-" counts as a file name. Other words that begin with a dash and a second file
      // name fall through to the refusal below.
      file = arg;
      have_file = true;
    } else {
      return UsageError("meta does not take " + std::string(arg));
    }
  }
  // A sep of 0 means that none was given and the header line decides, so there is nothing to
  // compare yet. With a comma for both, 1,5 could be one number or two fields.
  if (options.sep && options.sep == options.dec) {
    return UsageError("the separator and the decimal mark must differ");
  }
  // Handled after the loop, so --measure counts even when it follows --explain, and before any
  // file is opened, so no input is waited for.
  if (explain) {
    std::fputs(meta::Explain(options.measure).c_str(), stdout);
    return 0;
  }
  // Checked only now because the options may come in any order: --merged may stand before
  // --compare.
  if ((!merged_path.empty() || tolerance_given) && compared.empty()) {
    return UsageError("--merged and --tolerance go with --compare");
  }
  if (!compared.empty()) {
    if (have_file || !audit_path.empty() || options.bounds) {
      return UsageError("--compare takes its two files alone (no FILE, --audit or --bounds)");
    }
    // Standard input can be read through only once, so the second file would come out empty.
    if (compared[0] == "-" && compared[1] == "-") return UsageError("only one file can be -");
    return CompareFiles(compared[0], compared[1], merged_path, options, tolerance);
  }
  std::FILE* in = OpenInput(file);
  if (!in) return 2;
  // Owned here, so that each return below also closes the page's temporary file through its
  // destructor.
  std::unique_ptr<AuditPage> audit;
  if (!audit_path.empty()) {
    audit = std::make_unique<AuditPage>(audit_path);
    // Tested before any of the table is read, so a run that cannot keep its audit stops before it
    // writes a row.
    if (!audit->Ok()) {
      std::fprintf(stderr, "quorvane-calc: cannot make the audit: %s\n", std::strerror(errno));
      if (in != stdin) std::fclose(in);
      return 2;
    }
  }
  std::size_t rows = 0;
  int status = RunMeta(in, options, audit.get(), rows);
  if (in != stdin) std::fclose(in);
  // A status of 1 still gets its page, since failed rows belong in the audit. After a 2 the run is
  // incomplete, and since only Finish opens audit_path, a page already there stays as it was.
  if (audit && status != 2) {
    const std::string described = Described(options);
    if (!audit->Finish(CommandLine(args), described,
                       file == "-" ? "standard input" : std::string(file), rows)) {
      std::fprintf(stderr, "quorvane-calc: cannot write %s: %s\n", audit_path.c_str(),
                   std::strerror(errno));
      // Replaces a 0 or a 1: the table itself is already on standard output, but the audit that
      // was asked for is not there.
      status = 2;
    }
  }
  return status;
}

// `quorvane-calc extract`: every result of a text, one CSV row each.
int ExtractResults(const Args& args) {
  char sep = ',', decimal = '.';
  std::string_view file = "-";
  bool have_file = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--dec") {
      if (++i == args.size() || (args[i] != "." && args[i] != ",")) {
        return UsageError("--dec takes . or ,");
      }
      decimal = args[i][0];
      // The separator follows the decimal mark: with --dec , a value such as 0,45 would split into
      // two fields in a comma-separated row, so fields are parted by semicolons.
      sep = decimal == ',' ? ';' : ',';
    } else if (!have_file && (arg == "-" || !arg.starts_with("-"))) {
      file = arg;
      have_file = true;
    } else {
      return UsageError("extract does not take " + std::string(arg));
    }
  }
  auto whole = ReadWhole(file, "the text");
  if (!whole) return 2;
  // Decided by the content and not by the file's name, so a PDF that comes in on standard input is
  // recognised too.
  if (IsPdf(*whole)) {
    auto pdf = ReadPdf(*whole);
    if (const auto* why = std::get_if<std::string>(&pdf)) {
      std::fprintf(stderr, "quorvane-calc: cannot read %s: %s\n", std::string(file).c_str(),
                   why->c_str());
      return 2;
    }
    // A reference into pdf, which ends with this block; the text is therefore moved out into
    // *whole before the block closes.
    PdfText& read = std::get<PdfText>(pdf);
    // No text is made up for a page that is a picture (a scan): it is said.
    for (const std::size_t page : read.no_text) {
      std::fprintf(stderr,
                   "quorvane-calc: page %zu of %zu holds no text (a picture of a page?): nothing "
                   "read from it\n",
                   page, read.pages);
    }
    *whole = std::move(read.text);
  }
  // Taken after the PDF's text has replaced the file's bytes, so the code from here on is the same
  // for both kinds of input.
  const std::string& text = *whole;
  std::string out;
  // The separator goes before each name but the first, so the header has no empty last column.
  for (std::size_t i = 0; i < kExtractColumns.size(); ++i) {
    out += (i ? std::string(1, sep) : "") + kExtractColumns[i];
  }
  out += '\n';
  // A result counts as either read or refused. checked is counted apart from these, so the three
  // numbers need not add up to the number of results.
  std::size_t read = 0, refused = 0, checked = 0;
  ExtractAll(text, decimal, [&](const Extracted& e) {
    WriteExtracted(e, sep, decimal, out);
    (e.error.empty() ? read : refused) += 1;
    // The comparison adds 1 for a result whose check has something to say and 0 for the others.
    checked += !e.check.empty();
    WriteWhenFull(out);
  });
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (WriteFailed()) return 2;
  std::fprintf(stderr, "quorvane-calc: %zu results read, %zu with a failed check, %zu not read\n",
               read, checked, refused);
  // Refused results and failed checks do not change the status; they are told by the rows and by
  // the counts on standard error.
  return 0;
}

}  // namespace

// The command is a static local, built on the first call and kept to the program's end, so callers
// may hold the pointer and need not free it.
const Command* ExtractCommand() {
  static const Command kExtract{
      "extract",
      "       quorvane-calc extract [--dec .|,] [FILE]\n",
      "extract reads plain text (a results section, a PDF saved as text) or a PDF and writes one\n"
      "CSV row per result found, as the 'reported' column reads them: page,line,char (where it\n"
      "starts; a form feed starts a page), a page of a PDF that is a picture said, never read;\n"
      "text, statistic, df1, df2, N, value, p (as printed), p.computed, text.check (what cannot\n"
      "all be true), text.note, text.error (why a statistic is not read: D, R, Q, U, ...), and\n"
      "the columns a study row takes from it (reported, ti, fi, ri, chisq, di, ni): its rows are\n"
      "studies for meta once the groups' n1i and n2i are added. Estimates printed with their\n"
      "confidence intervals (OR 2.10, 95% CI 1.30-3.40; HR, 1.84; 95% CI, 1.32-2.57; risk ratio\n"
      "0.62 (0.45 to 0.85); mean difference -2.3 (95% CI -4.1 to -0.5); SMD 0.52 (...)) fill\n"
      "ori, rri, hri or mdi with ci.lo, ci.hi (and ci.level), an SMD yi and sei with measure\n"
      "SMD; one without its interval is refused (no variance). Two groups' means printed one\n"
      "after the other (M = 4.21, SD = 1.10, n = 40; mean 4.1 [SD 1.8]; 142.3 \u00b1 12.1 where\n"
      "the text says \u00b1 SD or \u00b1 SEM) fill m1i, sd1i or se1i, n1i and the second group's;\n"
      "two groups' events of their sizes (58 of 120 [48.3%], 12/84) fill ai, n1i, ci, n2i.\n"
      "Tables pasted as text are read as tables: groups' M, SD (or SE) and n by row or by\n"
      "column, counts n (%) by group, a column of t, F or chi2 with df and p, an ANOVA table\n"
      "(F with the error df), a correlation matrix with the N of its title or note.\n"
      "--dec , reads decimal commas and\n"
      "writes ';'-separated CSV. Standard error counts what was read, checked and not read.\n"
      "\n",
      ExtractResults};
  return &kExtract;
}

// Works as ExtractCommand does, but its description is joined at run time, because
// meta::RouteList() supplies the list of routes; the static keeps that to one time.
const Command* MetaCommand() {
  static const Command kMeta{
      "meta",
      "       quorvane-calc meta [--measure NAME] [--level PERCENT]\n"
      "                          [--sep ,|;|tab] [--dec .|,] [--bounds] [--no-across]\n"
      "                          [--audit HTML] [--explain] [FILE]\n"
      "       quorvane-calc meta --compare FIRST SECOND [--merged FILE] [--tolerance T]\n"
      "                          [--measure ...] [--sep ...] [--dec ...]\n",
      "meta reads a table of studies (UTF-8, a header row, one study a row; separated by commas,\n"
      "semicolons or tabs, as the header line shows, or --sep) and writes it back with the\n"
      "columns d vd g vg r vr z vz logor vlogor yi vi sei ci.lb ci.ub route note check error, in\n"
      "full double precision, appended. An earlier run's results are replaced in place (yi and\n"
      "vi always, as escalc replaces them; the others when the input holds all of them); a\n"
      "column of your own that shares a result's name (a note, say) is kept, and the result is\n"
      "written beside it as note.1; standard error says which. Which\n"
      "columns a row fills decides how it is read (metafor escalc's names; other columns pass\n"
      "through unchanged). Where two are filled, the one that gives --measure directly is taken\n"
      "(for SMD di, then ti, then the first listed, as escalc; for OR and PHI the table):\n" +
          meta::RouteList() +
          "The chi-square column is chisq: escalc's x1i and x2i are events of incidence rates.\n"
          "yi and vi hold --measure for every row, by escalc's names (SMD, Hedges' g, by default;\n"
          "SMCC, COR, ZCOR, OR, PHI; RR, RD, PETO, AS, YUQ, YUY, PBIT, OR2DL (OR2D) and OR2DN of\n"
          "2 x 2 tables; MD, ROM, SMDH, CVR, VR, SMD1, SMD1H, RPB, RBIS, D2ORL (D2OR) and D2ORN of\n"
          "two groups; UCOR of correlations; PR, PLN, PLO, PAS, PFT of one group's xi of ni;\n"
          "IR, IRLN, IRS, IRFT of its xi over person-time ti; IRR, IRD, IRSD of two groups';\n"
          "PCOR, ZPCOR, SPCOR of a regression's ti with ni, mi predictors [and r2i]; MN, MNLN,\n"
          "CVLN, SDLN, SMN of one group's mi, sdi, ni; MC, SMCR, SMCRH, ROMC, CVRC, VRC of one\n"
          "group measured twice; ARAW, AHW, ABT of Cronbach's alpha ai of mi items; MPRD, MPRR,\n"
          "MPOR, MPORC, MPPETO of a paired 2 x 2 table (ai both, bi the first only, ci the second\n"
          "only, di neither); REH of genotype counts ai, bi, ci; GEN of yi and vi as given, or\n"
          "of a hazard ratio hri with its ci.lo, ci.hi); a row of another kind says what the\n"
          "measure needs. ci.lb and ci.ub\n"
          "the --level confidence interval (95); route\n"
          "names the columns and any conversion used; note what was assumed or is undefined. A row\n"
          "with yi and vi (or sei) and no route of its own is kept as given; a 'measure' column\n"
          "says what it is, and a row of another measure than --measure is left out, said.\n"
          "Numbers use a full stop, or a decimal comma in ';'-separated tables (--dec says\n"
          "otherwise; --decimal-comma is --sep ';' --dec ','); results are written alike.\n"
          "Empty fields, NA, N/A, #N/A, NaN, . and - are missing: a row missing what its route\n"
          "needs gets empty results and its reason in 'error', as escalc gives NA, and the run\n"
          "still succeeds. A value that is present but invalid (a negative n, text in a number\n"
          "column) fails its row, and the run exits 1 after writing every row, counting them on\n"
          "standard error. --measure takes a measure's name in any case.\n"
          "A column 'reported' takes a result as papers print it: t(38) = 2.10, p = .042;\n"
          "F(1, 28) = 9.00, p < .01; chi2(1, N = 100) = 3.84, p = .05; r(48) = .30, p = .03;\n"
          "z = 2.2; d = 0.45; also as PDFs paste them (any minus sign, mathematical letters,\n"
          "\u03c7\u00b2, p = 4.2e-3, decimal commas in a decimal-comma file, Welch's t(35.4), SPSS's\n"
          "t = 2.10, df = 38, one-tailed) and with d, r, eta2 or a CI after them, checked against\n"
          "the result. D, R, Q, H, U and the like are refused by name. Its numbers fill the\n"
          "columns of a row that has no route of its own (df give equal groups; note says so), and\n"
          "are checked against each other and against the row's own numbers and sizes (df and N):\n"
          "every printed number stands for the values that round to it, and 'check' says in words\n"
          "what cannot all be true, marking decision errors (across .05). A check never fails a\n"
          "row. --bounds adds yi.lo and yi.hi, the range of yi over those rounding intervals.\n"
          "--audit writes one HTML page: the command, the input's SHA-256, the rows to look at,\n"
          "and how every study's values were made.\n"
          "Checks across the studies add to 'check' what no row shows on its own: SDs that look\n"
          "like standard errors, CI half-widths or variances, an SD far too large, a study\n"
          "entered twice (where chance does not explain it), a column filled down, a study far\n"
          "from the rest (studentized residual beyond 3), a mean a power of ten from the others,\n"
          "ni against n1i + n2i; with a column 'items' (and 'scale.min', 'scale.max'), means and\n"
          "SDs that no whole-number scores give (GRIM, GRIMMER). An 'outcome' column groups the\n"
          "comparisons. Standard error counts them, and says what the data cannot show (outcomes\n"
          "of fewer than 5 studies, groups under 9). They hold every row to the table's end;\n"
          "--no-across streams without them.\n"
          "--explain prints the formulas and their sources.\n"
          "--compare reads two coders' files of the same studies, matched by label (the first\n"
          "column meta does not read; a label repeated is matched in its order), and writes one\n"
          "CSV row (study,column,first,second,what) per cell that differs (0.50 and .5 agree), per\n"
          "yi that differs by more than --tolerance (0.005: alike at two decimals), and per study\n"
          "or column one file lacks; standard error gives the agreement (cells identical, yi\n"
          "within the tolerance). --merged writes the first file's columns with a column\n"
          "'disagreement' naming each difference. It exits 0 where the files agree, 1 where\n"
          "they differ.\n"
          "\n",
      Meta};
  return &kMeta;
}

}  // namespace quorvane::cli
