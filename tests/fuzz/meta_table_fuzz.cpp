// Fuzzes a table of studies through the meta mode. The first byte picks the options (separator,
// decimal mark, the measure, bounds), the rest is the table, fed in two pieces split where the
// second byte says. Checked on every readable input:
// - every input row gives exactly one output row (the output, read back, has one row more than
//   the studies written, and the input as many);
// - every output row has the header's columns; the header holds every output column once (by
//   the table's word: a user's column of a result's name is kept beside it);
// - an appended value is empty or a finite number, never NaN or Inf, and a row with an error
//   has no values.
#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "meta_table.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& out) {
  std::fprintf(stderr, "property broken: %s\noutput: %s\n", what, out.c_str());
  std::abort();
}

using Rows = std::vector<std::vector<std::string>>;

// The rows of `text` as libcsv reads them with `delimiter`, blanks kept.
Rows ReadBack(const std::string& text, char delimiter) {
  struct State {
    Rows rows{{}};
  } state;
  csv_parser p;
  csv_init(&p, CSV_STRICT | CSV_STRICT_FINI);
  csv_set_space_func(&p, [](unsigned char) { return 0; });
  csv_set_delim(&p, static_cast<unsigned char>(delimiter));
  const auto field = [](void* s, std::size_t n, void* st) {
    static_cast<State*>(st)->rows.back().emplace_back(static_cast<char*>(s), n);
  };
  const auto row = [](int, void* st) { static_cast<State*>(st)->rows.emplace_back(); };
  if (csv_parse(&p, text.data(), text.size(), field, row, &state) != text.size() ||
      csv_fini(&p, field, row, &state) != 0) {
    csv_free(&p);
    Fail("the output is not readable CSV", text);
  }
  csv_free(&p);
  state.rows.pop_back();
  return state.rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  quorvane::cli::MetaOptions options;
  constexpr char kSeps[] = {0, ',', ';', '\t'};
  options.sep = kSeps[data[0] & 3];
  options.dec = (data[0] & 4) ? ',' : 0;
  if (options.sep == ',' && options.dec == ',') options.dec = '.';
  options.measure = static_cast<quorvane::meta::Measure>((data[0] >> 3 & 15) %
                                                       quorvane::meta::kMeasureNames.size());
  options.bounds = data[0] & 128;
  const std::string input(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t split = std::min<std::size_t>(data[1], input.size());
  quorvane::cli::MetaTable table(options);
  std::string out;
  if (!table.Feed(std::string_view(input).substr(0, split), out) ||
      !table.Feed(std::string_view(input).substr(split), out) || !table.Finish(out)) {
    return 0;
  }
  const Rows rows = ReadBack(out, table.Delimiter());
  if (rows.size() != table.Rows() + 1) Fail("not one output row for every study", out);
  const auto& header = rows.front();
  const std::size_t width = header.size();
  // Each result's column, by the table's word: a user's own column may share its name.
  const std::vector<std::ptrdiff_t>& slots = table.WrittenSlots();
  if (slots.size() != width) Fail("the written columns are not the header's", out);
  const auto column = [&](std::size_t slot) {
    if (std::count(slots.begin(), slots.end(), static_cast<std::ptrdiff_t>(slot)) != 1) {
      Fail("an output column not in the header once", out);
    }
    return static_cast<std::size_t>(
        std::find(slots.begin(), slots.end(), static_cast<std::ptrdiff_t>(slot)) - slots.begin());
  };
  const std::size_t results = quorvane::meta::kOutputCount + (options.bounds ? 2 : 0);
  std::vector<std::size_t> values;
  for (std::size_t slot = 0; slot < results; ++slot) values.push_back(column(slot));
  const std::size_t error = column(results + quorvane::meta::kTextOutputNames.size() - 1);
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& r = rows[i];
    if (r.size() != width) Fail("a row with another number of columns than the header", out);
    const bool failed = !r[error].empty();
    for (std::size_t c : values) {
      if (r[c].empty()) continue;
      if (failed) Fail("a failed row with values", out);
      std::string text = r[c];
      if (table.Decimal() == ',') std::replace(text.begin(), text.end(), ',', '.');
      double v = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) {
        Fail("an appended value that is not a finite number", out);
      }
    }
  }
  return 0;
}
