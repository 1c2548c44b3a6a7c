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
      options.decimal_comma = true;
    } else if (arg == "--explain") {
      explain = true;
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
      "                          [--decimal-comma] [--explain] [FILE]\n",
      "meta reads a table of studies (CSV, or TSV when its header holds a tab; UTF-8, a header\n"
      "row, one study a row) and writes it back with columns appended: d vd g vg r vr z vz logor\n"
      "vlogor yi vi sei ci.lb ci.ub error, in full double precision. Which columns a row fills\n"
      "decides how it is read (metafor escalc's names; other columns pass through unchanged):\n" +
          meta::RouteList() +
          "yi and vi hold --measure for every row (SMD, Hedges' g, by default); ci.lb and ci.ub "
          "the\n"
          "--level confidence interval (95). Numbers use a full stop; --decimal-comma reads and "
          "writes\n"
          "';'-separated tables with decimal commas. Empty and NA fields are missing. A row that\n"
          "cannot be computed keeps its columns and gets its reason in 'error'. --explain prints "
          "the\n"
          "formulas and their sources.\n"
          "\n",
      Meta};
  return &kMeta;
}

}  // namespace quorvane::cli
