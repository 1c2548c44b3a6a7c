/*
 * Compares two coders' files study by study. Read goes through each file twice, once with
 * MetaTable for labels and effect sizes and once with TableReader for the cells as typed.
 * CompareCoders then pairs studies by the keys Keys makes from their labels, lists each
 * disagreement and gathers a mark per study of the first file. The merged table comes last because
 * it needs those marks complete.
 */
#include "compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "doubles.h"
#include "table_reader.h"

namespace quorvane::cli {

namespace {

// One coder's file as meta reads it: its input columns by name, each study's cells, label and
// effect size.
struct Coded {
  std::vector<std::string> columns;  // the input's, in order
  // labels, cells and yi run in step: index i is the same study in all three, and the comparison
  // relies on it.
  std::vector<std::string> labels;
  std::vector<std::vector<std::string>> cells;  // by study, as `columns`
  // Empty where the study gave an error or no effect size.
  std::vector<std::optional<double>> yi;
  char sep = ',';
  std::string error;
};

// On failure the error is set and the caller must not use the rest.
Coded Read(std::string_view text, const MetaOptions& options) {
  Coded coded;
  MetaOptions plain = options;
  plain.across = false;  // the coders' rows are compared, not the studies with each other
  std::vector<std::string> labels;
  std::vector<std::optional<double>> yi;
  MetaTable table(plain, [&](const StudyRecord& s) {
    labels.emplace_back(s.label);
    yi.push_back(s.error.empty() ? s.result.values[static_cast<std::size_t>(meta::Output::yi)]
                                 : std::nullopt);
  }, false);
  // Takes the table's written output, which is not used here; the callback above collects what is
  // needed.
  std::string out;
  if (!table.Feed(text, out) || !table.Finish(out)) {
    coded.error = table.Error();
    return coded;
  }
  coded.labels = std::move(labels);
  coded.yi = std::move(yi);
  coded.sep = table.Delimiter();
  // The input's own cells, read again as they stand (results of an earlier run left out).
  const std::vector<std::ptrdiff_t>& slots = table.WrittenSlots();
  std::vector<bool> input;
  TableReader reader(table.Delimiter(), table.Decimal(), [&](std::span<std::string> fields) {
    // An empty `input` marks the header row. With slots of -1, -1 and 3 the third column is left
    // out, and `columns` and every row hold the first two.
    if (input.empty()) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        input.push_back(i >= slots.size() || slots[i] < 0);
        if (input.back()) coded.columns.emplace_back(Trimmed(fields[i]));
      }
      return true;
    }
    std::vector<std::string> row;
    // Runs to the header's length, so a short row is filled with empty cells and surplus fields
    // are dropped. Each row then has as many cells as `columns`, which makes indexing by column
    // valid.
    for (std::size_t i = 0; i < input.size(); ++i) {
      if (input[i]) row.emplace_back(i < fields.size() ? Trimmed(fields[i]) : std::string_view());
    }
    coded.cells.push_back(std::move(row));
    return true;
  });
  if (!reader.Feed(text) || !reader.Finish()) coded.error = reader.Error();
  return coded;
}

// Cells that say the same: the same text, or the same number however written (0.50 and .5).
bool Same(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // Numbers must be exactly equal, as the tolerance applies to yi and not to cells. If either cell
  // gives no number, differing text counts as a difference.
  const auto x = meta::ReadDouble(a), y = meta::ReadDouble(b);
  return x && y && *x == *y;
}

// Each study's key: its label, and its place among studies of the same label.
std::vector<std::string> Keys(const std::vector<std::string>& labels) {
  std::map<std::string, int> seen;
  std::vector<std::string> keys;
  for (const std::string& label : labels) {
    // Labels A, B, A become A, B and "A #2", so the second A of one file is paired with the second
    // A of the other. Repeated labels are thus matched by their order.
    const int n = ++seen[label];
    keys.push_back(n == 1 ? label : label + " #" + std::to_string(n));
  }
  return keys;
}

std::string Number(double v) {
  return meta::Shortest(v);
}

}  // namespace

Comparison CompareCoders(std::string_view first, std::string_view second, const MetaOptions& options,
                         double tolerance) {
  Comparison c;
  const Coded a = Read(first, options), b = Read(second, options);
  if (!a.error.empty() || !b.error.empty()) {
    // When both files fail, the first file's error is the one told.
    c.error = !a.error.empty() ? "the first file: " + a.error : "the second file: " + b.error;
    return c;
  }
  const std::vector<std::string> keys_a = Keys(a.labels), keys_b = Keys(b.labels);
  std::map<std::string, std::size_t> in_b;
  for (std::size_t i = 0; i < keys_b.size(); ++i) in_b[keys_b[i]] = i;
  // The columns both coded, compared; those only one has, said once.
  std::vector<std::pair<std::size_t, std::size_t>> shared;
  // Columns are paired by name, so their order may differ: "n, mean" against "mean, n" gives the
  // pairs (0, 1) and (1, 0).
  for (std::size_t i = 0; i < a.columns.size(); ++i) {
    const auto j = std::find(b.columns.begin(), b.columns.end(), a.columns[i]);
    if (j != b.columns.end()) shared.emplace_back(i, static_cast<std::size_t>(j - b.columns.begin()));
  }
  const char sep = ',';
  std::string& out = c.differences;
  out = "study,column,first,second,what\n";
  // Writes one difference to the CSV and to `listed` and sets `any`, so the three stay in step as
  // long as differences go through here.
  const auto line = [&](std::string_view key, std::string_view column, std::string_view x,
                        std::string_view y, std::string_view what) {
    for (std::string_view field : {key, column, x, y}) {
      WriteField(field, sep, out);
      out += sep;
    }
    WriteField(what, sep, out);
    out += '\n';
    c.listed.push_back({std::string(key), std::string(column), std::string(x), std::string(y),
                        std::string(what)});
    c.any = true;
  };
  for (const auto& column : a.columns) {
    if (std::find(b.columns.begin(), b.columns.end(), column) == b.columns.end()) {
      line("", column, "", "", "a column of the first file only");
    }
  }
  for (const auto& column : b.columns) {
    if (std::find(a.columns.begin(), a.columns.end(), column) == a.columns.end()) {
      line("", column, "", "", "a column of the second file only");
    }
  }
  // Cells are counted for shared columns of matched studies, so a missing column or study does not
  // lower the percentage.
  std::size_t cells = 0, same_cells = 0, both_yi = 0, same_yi = 0, matched = 0;
  double largest = 0;
  std::vector<std::string> marks(keys_a.size());
  std::vector<bool> matched_b(keys_b.size());
  for (std::size_t i = 0; i < keys_a.size(); ++i) {
    const auto found = in_b.find(keys_a[i]);
    if (found == in_b.end()) {
      line(keys_a[i], "", "", "", "a study of the first file only");
      marks[i] = "not in the second file";
      continue;
    }
    const std::size_t j = found->second;
    matched_b[j] = true;
    ++matched;
    for (const auto& [ca, cb] : shared) {
      const std::string& x = a.cells[i][ca];
      const std::string& y = b.cells[j][cb];
      ++cells;
      if (Same(x, y)) {
        ++same_cells;
        continue;
      }
      line(keys_a[i], a.columns[ca], x, y, "differs");
      // Marks gather in one cell, as in "n: 40 | 42; mean: 5 | 6".
      marks[i] += (marks[i].empty() ? "" : "; ") + a.columns[ca] + ": " + x + " | " + y;
    }
    const auto ya = a.yi[i], yb = b.yi[j];
    if (ya && yb) {
      ++both_yi;
      const double gap = std::abs(*ya - *yb);
      // Gaps within the tolerance count too, so the summary can give a largest difference while
      // every yi agrees.
      largest = std::max(largest, gap);
      // A gap equal to the tolerance is agreement, and a tolerance of 0 asks for equal values.
      if (gap <= tolerance) {
        ++same_yi;
      } else {
        line(keys_a[i], "yi", Number(*ya), Number(*yb), "yi differs by " + Number(gap));
        marks[i] += (marks[i].empty() ? "" : "; ") + std::string("yi: ") + Number(*ya) + " | " +
                    Number(*yb);
      }
    } else if (ya.has_value() != yb.has_value()) {
      // Reached when exactly one file has the effect size. When neither has one, nothing is listed
      // or counted.
      line(keys_a[i], "yi", ya ? Number(*ya) : "", yb ? Number(*yb) : "",
           "an effect size in one file only");
      marks[i] += (marks[i].empty() ? "" : "; ") + std::string("yi in one file only");
    }
  }
  std::size_t only_b = 0;
  // These studies appear among the differences but not in the merged table, which has the first
  // file's rows.
  for (std::size_t j = 0; j < keys_b.size(); ++j) {
    if (matched_b[j]) continue;
    ++only_b;
    line(keys_b[j], "", "", "", "a study of the second file only");
  }
  // The first coder's table, the disagreements in a column of their own.
  std::string& merged = c.merged;
  const auto row = [&](const std::vector<std::string>& fields, std::string_view last) {
    for (const std::string& field : fields) {
      // The merged table keeps the first file's delimiter, while the differences always use a
      // comma.
      WriteField(field, a.sep, merged);
      merged += a.sep;
    }
    WriteField(last, a.sep, merged);
    merged += '\n';
  };
  row(a.columns, "disagreement");
  // `marks` is sized by the labels and read here by the cells, so both readings of the file must
  // yield the same studies.
  for (std::size_t i = 0; i < a.cells.size(); ++i) row(a.cells[i], marks[i]);
  char text[400];
  std::snprintf(text, sizeof text,
                "%zu studies matched by label (%zu of the first file only, %zu of the second "
                "only); cells identical: %zu of %zu (%.1f%%); yi within %s: %zu of %zu, the "
                "largest difference %s",
                matched, keys_a.size() - matched, only_b, same_cells, cells,
                cells ? 100.0 * static_cast<double>(same_cells) / static_cast<double>(cells) : 100.0,
                Number(tolerance).c_str(), same_yi, both_yi, Number(largest).c_str());
  c.summary = text;
  return c;
}

}  // namespace quorvane::cli
