// `quorvane-calc meta`: its options, its usage text and its streaming run.
#include <charconv>
#include <cstdio>
#include <vector>

#include "command.h"
#include "measures.h"
#include "meta_table.h"
#include "streams.h"

namespace quorvane::cli {

namespace {

// Streams a table of studies from `in` to standard output, as RunBatch streams records.
int RunMeta(std::FILE* in, const MetaOptions& options) {
  std::vector<char> chunk(kChunk);
  std::string out;
  out.reserve(2 * kChunk);
  MetaTable table(options);
  bool readable = true;
  std::size_t got;
  while (readable && (got = std::fread(chunk.data(), 1, kChunk, in)) > 0) {
    readable = table.Feed(std::string_view(chunk.data(), got), out);
    WriteWhenFull(out);
  }
  if (readable && !std::ferror(in)) readable = table.Finish(out);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (ReadFailed(in, "the table")) return 2;
  if (!readable) {
    std::fprintf(stderr, "quorvane-calc: %s\n", table.Error().c_str());
    return 2;
  }
  if (WriteFailed()) return 2;
  if (!table.Replaced().empty()) {
    std::string names;
    for (const std::string& name : table.Replaced()) names += (names.empty() ? "" : ", ") + name;
    std::fprintf(stderr, "quorvane-calc: the input's columns %s now hold this run's results\n",
                 names.c_str());
  }
  return table.AnyRowFailed() ? 1 : 0;
}

// meta reads and writes numbers with a full stop whatever the locale.
int Meta(const Args& args) {
  MetaOptions options;
  bool explain = false;
  std::string_view file = "-";
  bool have_file = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--decimal-comma") {
      options.sep = ';';
      options.dec = ',';
    } else if (arg == "--explain") {
      explain = true;
    } else if (arg == "--sep" || arg == "--dec") {
      if (++i == args.size()) return UsageError(std::string(arg) + " needs a value");
      const std::string_view v = args[i];
      if (arg == "--sep") {
        if (v != "," && v != ";" && v != "tab" && v != "\t" && v != "\t") {
          return UsageError("--sep takes , or ; or tab");
        }
        options.sep = v == "," ? ',' : v == ";" ? ';' : '\t';
      } else {
        if (v != "." && v != ",") return UsageError("--dec takes . or ,");
        options.dec = v[0];
      }
    } else if (arg == "--measure" || arg == "--level") {
      if (++i == args.size()) return UsageError(std::string(arg) + " needs a value");
      if (arg == "--measure") {
        const auto measure = meta::MeasureNamed(args[i]);
        if (!measure) return UsageError("--measure takes SMD, SMCC, COR, ZCOR, OR or PHI");
        options.measure = *measure;
      } else {
        const std::string_view v = args[i];
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), options.level);
        if (ec != std::errc() || end != v.data() + v.size() || !(options.level > 0) ||
            !(options.level < 100)) {
          return UsageError("--level takes a percentage above 0 and below 100");
        }
      }
    } else if (!have_file && (arg == "-" || !arg.starts_with("-"))) {
      file = arg;
      have_file = true;
    } else {
      return UsageError("meta does not take " + std::string(arg));
    }
  }
  if (options.sep && options.sep == options.dec) {
    return UsageError("the separator and the decimal mark must differ");
  }
  if (explain) {
    std::fputs(meta::Explain(options.measure).c_str(), stdout);
    return 0;
  }
  std::FILE* in = OpenInput(file);
  if (!in) return 2;
  const int status = RunMeta(in, options);
  if (in != stdin) std::fclose(in);
  return status;
}

}  // namespace

const Command* MetaCommand() {
  static const Command kMeta{
      "meta",
      "       quorvane-calc meta [--measure SMD|SMCC|COR|ZCOR|OR|PHI] [--level PERCENT]\n"
      "                          [--sep ,|;|tab] [--dec .|,] [--explain] [FILE]\n",
      "meta reads a table of studies (UTF-8, a header row, one study a row; separated by commas,\n"
      "semicolons or tabs, as the header line shows, or --sep) and writes it back with the\n"
      "columns d vd g vg r vr z vz logor vlogor yi vi sei ci.lb ci.ub route note error, in full\n"
      "double precision: appended, or in place of input columns of the same names (yi and vi of\n"
      "an earlier run are replaced, as escalc replaces them, and standard error says so). Which\n"
      "columns a row fills decides how it is read (metafor escalc's names; other columns pass\n"
      "through unchanged). Where two are filled, the one that gives --measure directly is taken\n"
      "(for SMD di, then ti, then the first listed, as escalc; for OR and PHI the table):\n" +
          meta::RouteList() +
          "The chi-square column is chisq: escalc's x1i and x2i are events of incidence rates,\n"
          "which are refused with a reason. yi and vi hold --measure for every row (SMD, Hedges'\n"
          "g, by default); ci.lb and ci.ub the --level confidence interval (95); route names the\n"
          "columns and any conversion used; note what was assumed or is undefined.\n"
          "Numbers use a full stop, or a decimal comma in ';'-separated tables (--dec says\n"
          "otherwise; --decimal-comma is --sep ';' --dec ','); results are written alike.\n"
          "Empty and NA fields are missing: a row missing what its route needs gets empty results\n"
          "and its reason in 'error', as escalc gives NA, and the run still succeeds. A value "
          "that\n"
          "is present but invalid (a negative n, text in a number column) fails its row, and the\n"
          "run exits 1 after writing every row. --explain prints the formulas and their sources.\n"
          "\n",
      Meta};
  return &kMeta;
}

}  // namespace quorvane::cli
