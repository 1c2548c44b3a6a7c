// The R package's door to the core: data frames become the tables `quorvane-calc meta`, `extract`
// and `meta --compare` read, and their output comes back as columns. Nothing is computed here:
// every number is the core's, written by it and read back exactly (shortest round-trip texts).
#include <Rcpp.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compare.h"
#include "doubles.h"
#include "extract.h"
#include "measures.h"
#include "meta_table.h"
#include "table_reader.h"

namespace {

using quorvane::cli::TableReader;
using quorvane::cli::WriteField;

// One cell of an R column as the table's text: numbers as the shortest text that reads back as
// the same double, missing values as NA (R's mark, which meta reads as missing), text as UTF-8.
void PutCell(SEXP column, R_xlen_t row, std::string& out) {
  switch (TYPEOF(column)) {
    case REALSXP: {
      const double v = REAL(column)[row];
      if (ISNAN(v)) {
        out += "NA";
      } else if (std::isinf(v)) {
        out += v > 0 ? "Inf" : "-Inf";  // meta says it is not a number
      } else {
        fmt::format_to(std::back_inserter(out), "{}", v);
      }
      break;
    }
    case INTSXP: {
      const int v = INTEGER(column)[row];
      if (v == NA_INTEGER) {
        out += "NA";
      } else {
        out += std::to_string(v);
      }
      break;
    }
    case LGLSXP: {
      const int v = LOGICAL(column)[row];
      out += v == NA_LOGICAL ? "NA" : v ? "TRUE" : "FALSE";
      break;
    }
    case STRSXP: {
      const SEXP s = STRING_ELT(column, row);
      if (s != NA_STRING) WriteField(Rf_translateCharUTF8(s), ',', out);
      break;
    }
    default:
      Rcpp::stop("a column of an unreadable type reached the table");
  }
}

// The header line and every row as CSV, comma-separated with a full stop; `each` takes the text
// a block of rows at a time, so that a million rows never stand as one text.
template <typename Each>
void WriteTable(const Rcpp::List& columns, const Rcpp::CharacterVector& names, Each each) {
  const R_xlen_t width = columns.size();
  const R_xlen_t rows = width ? Rf_xlength(columns[0]) : 0;
  std::string out;
  for (R_xlen_t c = 0; c < width; ++c) {
    WriteField(Rf_translateCharUTF8(names[c]), ',', out);
    out += c + 1 < width ? ',' : '\n';
  }
  std::vector<SEXP> cols(static_cast<std::size_t>(width));
  for (R_xlen_t c = 0; c < width; ++c) cols[static_cast<std::size_t>(c)] = columns[c];
  for (R_xlen_t r = 0; r < rows; ++r) {
    for (R_xlen_t c = 0; c < width; ++c) {
      PutCell(cols[static_cast<std::size_t>(c)], r, out);
      out += c + 1 < width ? ',' : '\n';
    }
    if (out.size() >= (1u << 18)) {
      each(std::string_view(out));
      out.clear();
      Rcpp::checkUserInterrupt();  // a million rows can be stopped with Ctrl+C (or Esc)
    }
  }
  if (!out.empty()) each(std::string_view(out));
}

Rcpp::CharacterVector Strings(const std::vector<std::string>& list);

// A table the core wrote (comma-separated, a header first) read back: each column as numbers, as
// texts, or passed over (an input column the caller holds already), as `kind` decides once the
// header is read. Numbers are the core's shortest texts, so they read back as the same doubles.
enum class Kind { Skip, Number, Text };

struct Column {
  Kind kind = Kind::Text;
  std::vector<double> numbers;
  std::vector<std::string> texts;
};

struct Parser {
  std::function<Kind(std::size_t)> kind;  // by column; none: every column as text
  std::vector<std::string> names;
  std::vector<Column> columns;
  std::string fault;
  bool header = true;
  TableReader reader{',', '.', [this](std::span<std::string> fields) { return Row(fields); }};

  bool Row(std::span<std::string> fields) {
    if (header) {
      names.assign(fields.begin(), fields.end());
      columns.resize(fields.size());
      for (std::size_t c = 0; c < columns.size(); ++c) columns[c].kind = kind ? kind(c) : Kind::Text;
      header = false;
      return true;
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
      Column& column = columns[c];
      if (column.kind == Kind::Skip) continue;
      std::string empty;
      std::string& cell = c < fields.size() ? fields[c] : empty;
      if (column.kind == Kind::Text) {
        column.texts.push_back(std::move(cell));
        continue;
      }
      double d = NA_REAL;
      if (!cell.empty()) {
        const auto read = quorvane::meta::ReadDouble(cell);
        if (!read) {
          fault = "the core wrote " + cell + " as a number";
          return false;
        }
        d = *read;
      }
      column.numbers.push_back(d);
    }
    return true;
  }
  void Feed(std::string_view text) {
    if (!reader.Feed(text)) Fail();
  }
  void Finish() {
    if (!reader.Finish()) Fail();
  }
  [[noreturn]] void Fail() const {
    Rcpp::stop("the core's own table could not be read back: " +
               (fault.empty() ? reader.Error() : fault));
  }
  // Column c as an R vector: texts with NA for empty cells.
  SEXP Vector(std::size_t c) const {
    const Column& column = columns[c];
    if (column.kind == Kind::Number) return Rcpp::wrap(column.numbers);
    Rcpp::CharacterVector v(column.texts.size());
    for (std::size_t i = 0; i < column.texts.size(); ++i) {
      const std::string& t = column.texts[i];
      if (t.empty()) {
        v[i] = NA_STRING;
      } else if (i > 0 && t == column.texts[i - 1]) {
        v[i] = v[i - 1];  // a route repeated down a table: one string, not a lookup each
      } else {
        v[i] = Rf_mkCharLenCE(t.data(), static_cast<int>(t.size()), CE_UTF8);
      }
    }
    return v;
  }
};

// Every column of a table the core wrote, as texts, in an R list named by its header.
Rcpp::List TextColumns(std::string_view text) {
  Parser p;
  p.Feed(text);
  p.Finish();
  Rcpp::List cols(p.names.size());
  for (std::size_t c = 0; c < p.names.size(); ++c) cols[c] = p.Vector(c);
  cols.attr("names") = Strings(p.names);
  return cols;
}

Rcpp::CharacterVector Strings(const std::vector<std::string>& list) {
  Rcpp::CharacterVector v(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    v[i] = Rf_mkCharLenCE(list[i].data(), static_cast<int>(list[i].size()), CE_UTF8);
  }
  return v;
}

quorvane::cli::MetaOptions Options(const std::string& measure, double level, bool across) {
  quorvane::cli::MetaOptions options;
  const auto named = quorvane::meta::MeasureNamed(measure);
  if (!named) Rcpp::stop("unknown measure " + measure);
  options.measure = *named;
  options.level = level;
  options.across = across;
  options.sep = ',';
  options.dec = '.';
  return options;
}

std::string TableText(const Rcpp::List& columns, const Rcpp::CharacterVector& names) {
  std::string text;
  WriteTable(columns, names, [&](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace

// The measures meta computes, and the columns it reads as numbers (a row's fields, an effect
// size given as it is, and what the checks across the studies read).
// [[Rcpp::export(.qv_measures)]]
Rcpp::CharacterVector QvMeasures() {
  return Strings({quorvane::meta::kMeasureNames.begin(), quorvane::meta::kMeasureNames.end()});
}

// [[Rcpp::export(.qv_number_columns)]]
Rcpp::CharacterVector QvNumberColumns() {
  std::vector<std::string> names(quorvane::meta::kFieldNames.begin(),
                                 quorvane::meta::kFieldNames.end());
  for (const char* name : quorvane::meta::kGivenNames) names.emplace_back(name);
  for (const char* name : {"items", "scale.min", "scale.max"}) names.emplace_back(name);
  return Strings(names);
}

// A table of studies through meta: per output column its name, the input column it is (from 1;
// 0 for a result appended), the result it holds (its name before any renaming; "" for an input
// column kept) and its values where it holds a result that `keep` names (empty: every result) or
// an input column's place; what meta says on standard error.
// [[Rcpp::export(.qv_meta)]]
Rcpp::List QvMeta(Rcpp::List columns, Rcpp::CharacterVector names, std::string measure,
                  double level, bool across, bool bounds, std::vector<std::string> keep) {
  quorvane::cli::MetaOptions options = Options(measure, level, across);
  options.bounds = bounds;
  quorvane::cli::MetaTable table(options);

  std::vector<std::string> slot_names(quorvane::meta::kOutputNames.begin(),
                                      quorvane::meta::kOutputNames.end());
  if (bounds) slot_names.insert(slot_names.end(), quorvane::meta::kBoundsNames.begin(),
                                quorvane::meta::kBoundsNames.end());
  const std::size_t numbers = slot_names.size();
  slot_names.insert(slot_names.end(), quorvane::meta::kTextOutputNames.begin(),
                    quorvane::meta::kTextOutputNames.end());
  const std::size_t inputs = static_cast<std::size_t>(names.size());
  // Meta knows where each result goes once it has read the header, before it writes a row.
  const auto slot_of = [&](std::size_t c) {
    const std::vector<std::ptrdiff_t>& slots = table.WrittenSlots();
    return c < slots.size() ? slots[c] : std::ptrdiff_t{-1};
  };
  Parser back;
  back.kind = [&](std::size_t c) {
    const std::ptrdiff_t slot = slot_of(c);
    if (slot < 0) return Kind::Skip;
    const std::string& name = slot_names[static_cast<std::size_t>(slot)];
    if (c >= inputs && !keep.empty() && std::find(keep.begin(), keep.end(), name) == keep.end()) {
      return Kind::Skip;
    }
    return static_cast<std::size_t>(slot) < numbers ? Kind::Number : Kind::Text;
  };
  std::string out;
  bool readable = true;
  WriteTable(columns, names, [&](std::string_view piece) {
    if (!readable) return;
    readable = table.Feed(piece, out);
    back.Feed(out);
    out.clear();
  });
  if (readable) {
    readable = table.Finish(out, [&](std::string& held) {
      back.Feed(held);
      held.clear();
    });
  }
  if (!readable) Rcpp::stop(table.Error());
  back.Feed(out);
  back.Finish();

  const std::size_t width = back.names.size();
  Rcpp::IntegerVector input(width);
  Rcpp::CharacterVector result(width);
  Rcpp::List values(width);
  for (std::size_t j = 0; j < width; ++j) {
    const std::ptrdiff_t slot = slot_of(j);
    input[j] = j < inputs ? static_cast<int>(j) + 1 : 0;
    result[j] = slot >= 0 ? slot_names[static_cast<std::size_t>(slot)] : "";
    if (back.columns[j].kind != Kind::Skip) values[j] = back.Vector(j);
  }
  const auto shared = table.SharedStudies();
  return Rcpp::List::create(
      Rcpp::Named("names") = Strings(back.names), Rcpp::Named("input") = input,
      Rcpp::Named("result") = result, Rcpp::Named("values") = values,
      Rcpp::Named("failed") = static_cast<double>(table.FailedRows()),
      Rcpp::Named("given") = static_cast<double>(table.GivenRows()),
      Rcpp::Named("replaced") = Strings(table.Replaced()),
      Rcpp::Named("renamed") = Strings(table.Renamed()),
      Rcpp::Named("across") = table.AcrossCounted().Flagged()
                                  ? Strings({table.AcrossCounted().Text()})
                                  : Rcpp::CharacterVector(0),
      Rcpp::Named("shared") = Rcpp::NumericVector::create(static_cast<double>(shared.effects),
                                                          static_cast<double>(shared.studies),
                                                          static_cast<double>(shared.repeated)));
}

// Every result of a text, as extract's CSV has them: its columns' texts.
// [[Rcpp::export(.qv_extract)]]
Rcpp::List QvExtract(std::string text, std::string decimal) {
  const char dec = decimal == "," ? ',' : '.';
  std::string out;
  for (std::size_t i = 0; i < quorvane::cli::kExtractColumns.size(); ++i) {
    out += (i ? "," : "") + quorvane::cli::kExtractColumns[i];
  }
  out += '\n';
  quorvane::cli::ExtractAll(text, dec, [&](const quorvane::cli::Extracted& e) {
    quorvane::cli::WriteExtracted(e, ',', '.', out);
  });
  return TextColumns(out);
}

// Two coders' tables compared as meta --compare compares them.
// [[Rcpp::export(.qv_compare)]]
Rcpp::List QvCompare(Rcpp::List first, Rcpp::CharacterVector first_names, Rcpp::List second,
                     Rcpp::CharacterVector second_names, std::string measure, double tolerance) {
  const quorvane::cli::Comparison c =
      quorvane::cli::CompareCoders(TableText(first, first_names), TableText(second, second_names),
                                   Options(measure, 95, false), tolerance);
  if (!c.error.empty()) Rcpp::stop(c.error);
  return Rcpp::List::create(Rcpp::Named("differences") = TextColumns(c.differences),
                            Rcpp::Named("merged") = TextColumns(c.merged),
                            Rcpp::Named("summary") = c.summary, Rcpp::Named("any") = c.any);
}

// Doubles as the core writes them (the shortest text that reads back as the same double), and a
// data frame's table as the core reads it: for the tests, which hold them against quorvane-calc.
// [[Rcpp::export(.qv_shortest)]]
Rcpp::CharacterVector QvShortest(Rcpp::NumericVector x) {
  Rcpp::CharacterVector texts(x.size());
  for (R_xlen_t i = 0; i < x.size(); ++i) {
    std::string t;
    if (ISNAN(x[i])) {
      texts[i] = NA_STRING;
    } else {
      PutCell(x, i, t);
      texts[i] = t;
    }
  }
  return texts;
}

// [[Rcpp::export(.qv_table_text)]]
std::string QvTableText(Rcpp::List columns, Rcpp::CharacterVector names) {
  return TableText(columns, names);
}

// [[Rcpp::export(.qv_explain)]]
std::string QvExplain(std::string measure) {
  const auto named = quorvane::meta::MeasureNamed(measure);
  if (!named) Rcpp::stop("unknown measure " + measure);
  return quorvane::meta::Explain(*named);
}
