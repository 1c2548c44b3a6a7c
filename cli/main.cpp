// quorvane-calc: the window's calculations from the command line, one at a time or in batch.
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "requests.h"
#ifndef QUORVANE_NO_META
#include "meta_table.h"
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

using quorvane::CalcError;
using quorvane::DecimalSeparator;
namespace cli = quorvane::cli;

constexpr const char* kUsage =
    "Usage: quorvane-calc means bg|wg MEAN1 MEAN2 MSERROR\n"
    "       quorvane-calc f bg|wg F DF_EFFECT DF_ERROR\n"
    "       quorvane-calc table UL UR LL LR\n"
    "       quorvane-calc chisq df1|dfgt1 CHISQ N\n"
    "       quorvane-calc batch [FILE]\n"
    "       quorvane-calc meta [--measure SMD|SMCC|COR|ZCOR|OR|PHI] [--level PERCENT]\n"
    "                          [--decimal-comma] [--explain] [FILE]\n"
    "\n"
    "Turns reported statistics into the effect sizes d and r, exactly as the Quorvane window "
    "does:\n"
    "results are truncated to four decimals (chi-square to three), never rounded. Numbers are "
    "read\n"
    "with the decimal separator of the locale (LC_ALL, LC_NUMERIC, LANG); the cells of a table "
    "are\n"
    "read leniently, always with a full stop.\n"
    "\n"
    "One calculation prints NAME<TAB>TEXT lines (d, r, chisq). On an error it prints what came\n"
    "before it, then 'quorvane-calc: error N: DESCRIPTION' on standard error, and exits 1.\n"
    "\n"
    "batch reads one record per line from FILE or standard input, fields separated by tabs:\n"
    "  means<TAB>bg|wg<TAB>MEAN1<TAB>MEAN2<TAB>MSERROR\n"
    "  f<TAB>bg|wg<TAB>F<TAB>DF_EFFECT<TAB>DF_ERROR\n"
    "  table<TAB>-<TAB>UL<TAB>UR<TAB>LL<TAB>LR\n"
    "  chisq<TAB>df1|dfgt1<TAB>CHISQ<TAB>N\n"
    "and writes one line per record: the result texts separated by tabs (f leaves the first empty\n"
    "when there is no d), ending in 'error N' where the calculation failed, or\n"
    "'invalid record: REASON'. The exit status is 1 when a record was invalid.\n"
    "\n"
    "meta reads a table of studies (CSV, or TSV when its header holds a tab; UTF-8, a header\n"
    "row, one study a row) and writes it back with columns appended: d vd g vg r vr z vz logor\n"
    "vlogor yi vi sei ci.lb ci.ub error, in full double precision. Which columns a row fills\n"
    "decides how it is read (metafor escalc's names; other columns pass through unchanged):\n"
    "  m1i m2i sd1i sd2i n1i n2i   two groups, means and SDs\n"
    "  m1i m2i mse n1i n2i         two groups, means and the ANOVA's MSerror\n"
    "  ti n1i n2i                  two groups, t (signed)\n"
    "  fi n1i n2i [sign]           two groups, F with one effect df; sign 1 or -1\n"
    "  ai bi ci di                 a 2 x 2 table of counts\n"
    "  x2i ni [sign]               a chi-square with one df\n"
    "  ri ni                       a correlation\n"
    "  m1i m2i sd1i sd2i ni ri     one group measured twice (change-score standardised)\n"
    "yi and vi hold --measure for every row (SMD, Hedges' g, by default); ci.lb and ci.ub the\n"
    "--level confidence interval (95). Numbers use a full stop; --decimal-comma reads and writes\n"
    "';'-separated tables with decimal commas. Empty and NA fields are missing. A row that\n"
    "cannot be computed keeps its columns and gets its reason in 'error'. --explain prints the\n"
    "formulas and their sources.\n"
    "\n"
    "Exit status: 0 success, 1 calculation error, invalid record or failed meta row, 2 usage or\n"
    "input error.\n";

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "quorvane-calc: %s (see quorvane-calc --help)\n", reason.c_str());
  return 2;
}

#ifdef __EMSCRIPTEN__
// Under Node.js the C library knows no locales; ICU (Intl) gives the separator of the locale
// that LC_ALL, LC_NUMERIC or LANG names, as glibc would.
// clang-format off
EM_JS(void, NodeLocaleSeparator, (char* out, int size), {
  const env = process.env;
  const name = env.LC_ALL || env.LC_NUMERIC || env.LANG || "C";
  const tag = name.split(".")[0].replace("_", "-");
  let separator = ".";
  if (tag !== "C" && tag !== "POSIX") {
    try {
      const part = new Intl.NumberFormat(tag).formatToParts(1.5).find(p => p.type === "decimal");
      if (part) separator = part.value;
    } catch (e) {
    }
  }
  stringToUTF8(separator, out, size);
});
// clang-format on
#endif

// The decimal separator of the environment's numeric locale; the full stop under C or when the
// named locale is not installed.
DecimalSeparator SeparatorFromEnvironment() {
#ifdef __EMSCRIPTEN__
  char separator[16] = {};
  NodeLocaleSeparator(separator, sizeof separator);
  return DecimalSeparator{separator};
#else
  if (!std::setlocale(LC_NUMERIC, "")) return DecimalSeparator{};
  return DecimalSeparator{std::localeconv()->decimal_point};
#endif
}

int RunOne(const std::vector<std::string_view>& args, DecimalSeparator separator) {
  // The table has no variant on the command line.
  const bool table = args[0] == "table";
  const std::string_view variant = table ? "-" : (args.size() > 1 ? args[1] : "");
  const std::size_t first_input = table ? 1 : 2;
  const std::size_t count = args.size() > first_input ? args.size() - first_input : 0;
  const cli::Parsed parsed = cli::ParseRequest(args[0], variant, args.data() + first_input, count);
  if (const auto* reason = std::get_if<std::string>(&parsed)) return UsageError(*reason);
  try {
    quorvane::RunRequest(std::get<quorvane::Request>(parsed), separator,
                         [](const char* name, const std::string* text) {
                           if (text) std::printf("%s\t%s\n", name, text->c_str());
                         });
  } catch (const CalcError& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "quorvane-calc: error %d: %s\n", e.number(), e.what());
    return 1;
  }
  return 0;
}

// Batch and meta stream alike: a fixed read buffer, and one output buffer written as it fills.
constexpr std::size_t kChunk = 1 << 16;

void WriteWhenFull(std::string& out) {
  if (out.size() >= kChunk) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
}

// Says so on standard error when reading `in` failed (`what`: "the records", "the table").
bool ReadFailed(std::FILE* in, const char* what) {
  if (!std::ferror(in)) return false;
  std::fprintf(stderr, "quorvane-calc: error reading %s: %s\n", what, std::strerror(errno));
  return true;
}

bool WriteFailed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return false;
  std::fprintf(stderr, "quorvane-calc: error writing the results: %s\n", std::strerror(errno));
  return true;
}

// Standard input for "-", else the named file; null (and said so) when it cannot be opened.
std::FILE* OpenInput(std::string_view name) {
  if (name == "-") return stdin;
  const std::string path(name);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "quorvane-calc: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
  }
  return in;
}

// Streams records from `in` to standard output, a line held only while it is incomplete.
int RunBatch(std::FILE* in, DecimalSeparator separator) {
  std::vector<char> chunk(kChunk);
  std::string carry, out;
  out.reserve(2 * kChunk);
  bool any_invalid = false;

  const auto record = [&](std::string_view line) {
    if (!cli::AppendBatchLine(line, separator, out)) any_invalid = true;
    out += '\n';
    WriteWhenFull(out);
  };

  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, kChunk, in)) > 0) {
    std::string_view rest(chunk.data(), got);
    for (std::size_t nl; (nl = rest.find('\n')) != std::string_view::npos;) {
      if (carry.empty()) {
        record(rest.substr(0, nl));
      } else {
        carry.append(rest.substr(0, nl));
        record(carry);
        carry.clear();
        if (carry.capacity() > 4 * kChunk) carry.shrink_to_fit();  // give back a huge line
      }
      rest.remove_prefix(nl + 1);
    }
    carry.append(rest);
  }
  if (!carry.empty()) record(carry);  // a last line without its line end
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (ReadFailed(in, "the records") || WriteFailed()) return 2;
  return any_invalid ? 1 : 0;
}

#ifndef QUORVANE_NO_META
// Streams a table of studies from `in` to standard output, as RunBatch streams records.
int RunMeta(std::FILE* in, const cli::MetaOptions& options) {
  std::vector<char> chunk(kChunk);
  std::string out;
  out.reserve(2 * kChunk);
  cli::MetaTable table(options);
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

int Meta(const std::vector<std::string_view>& args) {
  cli::MetaOptions options;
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
        const auto measure = quorvane::meta::MeasureNamed(args[i]);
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
    std::fputs(quorvane::meta::Explain(options.measure).c_str(), stdout);
    return 0;
  }
  std::FILE* in = OpenInput(file);
  if (!in) return 2;
  const int status = RunMeta(in, options);
  if (in != stdin) std::fclose(in);
  return status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) return UsageError("no calculation given");
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (args[0] == "--version") {
    std::puts("quorvane-calc " QUORVANE_VERSION);
    return 0;
  }
  // meta reads and writes numbers with a full stop whatever the locale.
#ifndef QUORVANE_NO_META
  if (args[0] == "meta") return Meta(args);
#endif
  const DecimalSeparator separator = SeparatorFromEnvironment();
  if (args[0] != "batch") return RunOne(args, separator);

  if (args.size() > 2) return UsageError("batch takes at most one file");
  std::FILE* in = OpenInput(args.size() == 1 ? "-" : args[1]);
  if (!in) return 2;
  const int status = RunBatch(in, separator);
  if (in != stdin) std::fclose(in);
  return status;
}
