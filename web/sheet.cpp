// The meta core as the page's study sheet sees it, compiled to WebAssembly: the route table, a
// table of studies computed row by row exactly as `quorvane-calc meta` computes it (the same
// reader, the same rows, the same written numbers), a file read as meta reads it, and the
// random-effects summary. The page keeps numbers as texts with a full stop and sends them here;
// no arithmetic is done in the page. Every text comes in as bytes with their length, placed in
// the heap by the page (never on the WebAssembly stack, which a file of a megabyte overflows, and
// never cut at a NUL byte).
#include <emscripten.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audit_html.h"
#include "compare.h"
#include "doubles.h"
#include "extract.h"
#include "measures.h"
#include "meta_table.h"
#include "pool.h"
#include "routes.h"
#include "table_reader.h"

namespace {

using namespace quorvane;
using Json = nlohmann::json;

// Whether meta reads the column as a number (its name trimmed, as meta matches it).
bool IsField(std::string_view name) {
  const std::string_view trimmed = cli::Trimmed(name);
  return std::find(meta::kFieldNames.begin(), meta::kFieldNames.end(), trimmed) !=
             meta::kFieldNames.end() ||
         std::find(meta::kGivenNames.begin(), meta::kGivenNames.end(), trimmed) !=
             meta::kGivenNames.end();
}

// Numbers are kept with a full stop; a table with decimal commas swaps the two marks, which
// leaves a text that is no number in the one convention no number in the other.
std::string Swapped(std::string text) {
  for (char& c : text) c = c == '.' ? ',' : c == ',' ? '.' : c;
  return text;
}

// What the sheet shows of a number: four decimals, or four significant digits where that says
// more (a variance of 0.00012); the whole number is in the saved file and the cell's title.
// Written with {fmt}, as printf writes them: printf in WebAssembly works in a software long
// double, and was most of a long sheet's time.
std::string Shown(double value) {
  const double size = value < 0 ? -value : value;
  if (size != 0 && size < 0.001) return fmt::format(FMT_COMPILE("{:.4g}"), value);
  return fmt::format(FMT_COMPILE("{:.4f}"), value);
}

// A text as a JSON string. The text is UTF-8 (the reader refuses what is not).
void AppendJson(std::string_view text, std::string& out) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string& Answer(const Json& json) {
  static std::string answer;
  answer = json.dump(-1, ' ', false, Json::error_handler_t::replace);
  return answer;
}

// A sheet's request as meta's options: {"measure", "level", "sep", "dec"}, the separator and
// decimal mark those the page wrote its table with. Why not, or empty.
std::string OptionsOf(const Json& request, cli::MetaOptions& options) {
  if (request.is_discarded()) return "the request is not JSON";
  const auto measure = meta::MeasureNamed(request.value("measure", "SMD"));
  if (!measure) return "no such measure";
  options.measure = *measure;
  options.level = request.value("level", 95.0);
  if (!(options.level > 0 && options.level < 100)) {
    return "the level is a percentage above 0 and below 100";
  }
  const std::string sep = request.value("sep", ",");
  const std::string dec = request.value("dec", ".");
  options.sep = sep.size() == 1 ? sep[0] : ',';
  options.dec = dec.size() == 1 ? dec[0] : '.';
  // A part of a sheet is computed without the checks across the studies: those need it whole.
  options.across = request.value("across", true);
  return "";
}

}  // namespace

extern "C" {

// The ways a row is read (an effect size given as it is among them), the measures and the names
// of the result columns, as JSON.
EMSCRIPTEN_KEEPALIVE const char* quorvane_sheet_routes() {
  Json routes = Json::array();
  const auto names = [](const std::vector<meta::Field>& fields) {
    Json list = Json::array();
    for (meta::Field f : fields) list.push_back(meta::kFieldNames[static_cast<std::size_t>(f)]);
    return list;
  };
  for (const meta::Route& r : meta::Routes()) {
    routes.push_back({{"name", r.name},
                      {"caption", r.caption},
                      {"columns", meta::ColumnsOf(r)},
                      {"required", names(r.required)},
                      {"optional", names(r.optional)},
                      {"computed", !r.native.empty()}});
  }
  // A row with no route of its own whose yi and vi (or sei) meta keeps as given.
  routes.push_back({{"name", "an effect size as given"},
                    {"caption", "yi with vi or sei, as given"},
                    {"columns", meta::kGivenRoute},
                    {"required", Json::array({meta::kGivenNames[0], meta::kGivenNames[1]})},
                    {"optional", Json::array({meta::kGivenNames[2]})},
                    {"computed", true}});
  Json ratios = Json::array();
  for (std::size_t m = 0; m < meta::kMeasureNames.size(); ++m) {
    if (meta::IsLogRatio(static_cast<meta::Measure>(m))) ratios.push_back(meta::kMeasureNames[m]);
  }
  return Answer({{"routes", routes},
                 {"fields", meta::kFieldNames},
                 {"given", meta::kGivenNames},
                 {"given_route", meta::kGivenRoute},
                 {"measures", meta::kMeasureNames},
                 {"ratios", ratios},
                 {"outputs", meta::kOutputNames},
                 {"texts", meta::kTextOutputNames}})
      .c_str();
}

// Computes studies as meta does. The request: {"measure", "level", "sep", "dec", "file":
// whether to answer the written table too, "results": false for the file alone}; the table as
// the page writes it for meta, with that separator and decimal mark. The answer: {"rows":
// [{"values": [text or null per result column], "shown": [...], "route", "note", "check",
// "error"}], "across": per row, the checks across the studies (with "across", true unless said
// false), "file": the table as meta writes it, "error": why none}.
EMSCRIPTEN_KEEPALIVE const char* quorvane_sheet_compute(const char* request_text,
                                                        std::size_t request_size,
                                                        const char* table_text,
                                                        std::size_t table_size) {
  const Json request = Json::parse(request_text, request_text + request_size, nullptr, false);
  cli::MetaOptions options;
  if (const std::string error = OptionsOf(request, options); !error.empty()) {
    return Answer({{"error", error}}).c_str();
  }
  const std::string_view in(table_text, table_size);
  // The results as JSON, written by hand as each study is computed (a tree of a hundred
  // thousand rows would be millions of allocations): the numbers as meta writes them, with
  // what the sheet shows of them.
  static std::string answer;
  answer.assign("{\"rows\":[");
  const auto row = [&](const cli::StudyRecord& s) {
    std::string shown = "],\"shown\":[";
    answer += "{\"values\":[";
    for (std::size_t at = 0; at < meta::kOutputCount; ++at) {
      const char* comma = at ? "," : "";
      answer += comma;
      shown += comma;
      const std::optional<double>& value = s.result.values[at];
      if (!value || !s.error.empty()) {
        answer += "null";
        shown += "null";
        continue;
      }
      AppendJson(meta::Shortest(*value), answer);
      AppendJson(Shown(*value), shown);
    }
    answer += shown;
    answer += "],\"route\":";
    AppendJson(s.result.conversion ? s.result.Route() : std::string(s.result.route), answer);
    answer += ",\"note\":";
    AppendJson(s.result.note, answer);
    answer += ",\"check\":";
    AppendJson(s.result.check, answer);
    answer += ",\"error\":";
    AppendJson(s.error, answer);
    answer += "},";
  };
  const bool results = request.value("results", true);
  cli::MetaTable table(options,
                       results ? std::function<void(const cli::StudyRecord&)>(row) : nullptr,
                       /*trace=*/false);
  std::string out;
  if (!table.Feed(in, out) || !table.Finish(out)) return Answer({{"error", table.Error()}}).c_str();
  if (answer.back() == ',') answer.pop_back();
  answer += ']';
  if (options.across) {
    // Per row, what the checks across the studies say (empty where nothing).
    answer += ",\"across\":[";
    for (const std::string& said : table.Across()) {
      AppendJson(said, answer);
      answer += ',';
    }
    if (answer.back() == ',') answer.pop_back();
    answer += ']';
  }
  if (request.value("file", false)) {
    answer += ",\"file\":";
    AppendJson(out, answer);
  }
  answer += '}';
  return answer.c_str();
}

// A file being read, a piece at a time: the page stays responsive through a long one.
struct Reading {
  std::vector<std::string> columns;
  std::vector<bool> numeric;
  std::string rows;  // the rows completed in the current piece, as JSON written by hand
  std::size_t count = 0;
  std::string error;
  bool header = true;
  cli::TableReader reader;

  Reading() : reader(0, 0, [this](std::span<std::string> fields) { return Row(fields); }) {}

  bool Row(std::span<std::string> fields) {
    if (header) {
      header = false;
      for (const std::string& name : fields) {
        numeric.push_back(IsField(name));
        columns.push_back(name);
      }
      // The header as meta takes it: a column it reads, none of them twice.
      cli::MetaOptions options;
      options.sep = reader.Delimiter();
      options.dec = reader.Decimal();
      std::string line, out;
      for (const std::string& name : columns) {
        cli::WriteField(name, options.sep, line);
        line += options.sep;
      }
      line.back() = '\n';
      cli::MetaTable table(options);
      if (!table.Feed(line, out) || !table.Finish(out)) error = table.Error();
      return error.empty();
    }
    std::size_t fields_count = fields.size();
    // A spreadsheet's export may end every row with one more separator.
    if (fields_count == columns.size() + 1 && fields[fields_count - 1].empty()) --fields_count;
    ++count;
    rows += rows.size() > 1 ? ",[" : "[";
    // A row with more fields than the header is read as meta reads it: kept, with its fields
    // past the last column after the others (meta gives it no result, and says why).
    for (std::size_t i = 0; i < std::max(columns.size(), fields_count); ++i) {
      if (i) rows += ',';
      const std::string_view field = i < fields_count ? std::string_view(fields[i]) : "";
      if (i < numeric.size() && numeric[i] && reader.Decimal() == ',') {
        AppendJson(Swapped(std::string(field)), rows);
      } else {
        AppendJson(field, rows);
      }
    }
    rows += ']';
    return true;
  }
};

// Reads a file's bytes as meta reads them, a piece at a time (`first` starts a file, `last` ends
// it), the separator and decimal mark decided from the header line, and refuses what meta
// refuses, with meta's reason. The answer: {"rows": the rows this piece completes, "sep", "dec",
// "columns" (once the header is read), "error"}; the numbers in the columns meta reads turned to
// a full stop.
EMSCRIPTEN_KEEPALIVE const char* quorvane_sheet_read(const char* text, std::size_t size, int first,
                                                     int last) {
  static std::unique_ptr<Reading> reading;
  if (first || !reading) reading = std::make_unique<Reading>();
  Reading& r = *reading;
  r.rows.assign("[");
  if (r.reader.Feed(std::string_view(text, size)) && last) r.reader.Finish();
  if (r.error.empty()) r.error = r.reader.Error();
  if (!r.error.empty()) {
    const std::string error = r.error;
    reading.reset();
    return Answer({{"error", error}}).c_str();
  }
  r.rows += ']';
  // The answer's head, then the rows spliced in after it.
  std::string head = Json{
      {"sep", std::string(1, r.reader.Delimiter())},
      {"dec", std::string(1, r.reader.Decimal())},
      {"columns",
       r.columns}}.dump(-1, ' ', false, Json::error_handler_t::replace);
  head.back() = ',';
  r.rows.insert(0, head + "\"rows\":");
  r.rows += '}';
  static std::string answer;
  answer.swap(r.rows);
  if (last) reading.reset();
  return answer.c_str();
}

// The random-effects summary of studies: {"level", "measure", "drawn", "yi": [texts], "vi":
// [texts]} in; {"k", "estimate", "ci_lb", "ci_ub", "pi_lb", "pi_ub", "tau2", "i2", "q", "q_p",
// each as {"value", "shown"}; "ratio"; "text" and "pi_text", the summary as the plot writes it;
// "studies", for the first `drawn`: {"weight" (percent), "text"}} or {"error"} out.
EMSCRIPTEN_KEEPALIVE const char* quorvane_sheet_pool(const char* request_text, std::size_t size) {
  const Json request = Json::parse(request_text, request_text + size, nullptr, false);
  if (request.is_discarded()) return Answer({{"error", "the request is not JSON"}}).c_str();
  const std::vector<std::string> yi = request.value("yi", std::vector<std::string>{});
  const std::vector<std::string> vi = request.value("vi", std::vector<std::string>{});
  std::vector<meta::Pair> studies;
  for (std::size_t i = 0; i < yi.size() && i < vi.size(); ++i) {
    const auto y = meta::ReadDouble(yi[i]);
    const auto v = meta::ReadDouble(vi[i]);
    if (!y || !v)
      return Answer({{"error", "study " + std::to_string(i + 1) + " is no number"}}).c_str();
    studies.push_back({*y, *v});
  }
  const double level = request.value("level", 95.0);
  if (!(level > 0 && level < 100)) return Answer({{"error", "no such level"}}).c_str();
  const auto pooled = meta::PoolReml(studies, meta::ConfidenceLevel(level));
  if (!pooled) return Answer({{"error", "nothing to pool"}}).c_str();
  const auto both = [](double value) {
    return Json{{"value", meta::Shortest(value)}, {"shown", Shown(value)}};
  };
  // What the forest plot writes, as metafor's forest writes it: two decimals, a ratio measure
  // (its yi a log) as the ratio itself; each drawn study's share of the weight.
  const auto measure = meta::MeasureNamed(request.value("measure", std::string("SMD")));
  const bool ratio = measure && meta::IsLogRatio(*measure);
  const auto two = [ratio](double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", ratio ? std::exp(value) : value);
    return std::string(text);
  };
  const auto interval = [&](double y, double lb, double ub) {
    return two(y) + " [" + two(lb) + ", " + two(ub) + "]";
  };
  const std::size_t drawn = std::min<std::size_t>(request.value("drawn", studies.size()), studies.size());
  const std::vector<double> weights = meta::WeightsPercent(studies, pooled->tau2);
  const double q = meta::ConfidenceLevel(level).quantile;
  Json drawn_studies = Json::array();
  for (std::size_t i = 0; i < drawn; ++i) {
    const double se = std::sqrt(studies[i].v);
    drawn_studies.push_back({{"weight", weights[i]},
                             {"text", interval(studies[i].y, studies[i].y - q * se,
                                               studies[i].y + q * se)}});
  }
  return Answer({{"k", pooled->k},
                 {"df", pooled->k - 1},
                 {"ratio", ratio},
                 {"studies", drawn_studies},
                 {"text", interval(pooled->estimate, pooled->ci_lb, pooled->ci_ub)},
                 {"pi_text", "[" + two(pooled->pi_lb) + ", " + two(pooled->pi_ub) + "]"},
                 {"pi_lb", both(pooled->pi_lb)},
                 {"pi_ub", both(pooled->pi_ub)},
                 {"estimate", both(pooled->estimate)},
                 {"se", both(pooled->se)},
                 {"ci_lb", both(pooled->ci_lb)},
                 {"ci_ub", both(pooled->ci_ub)},
                 {"tau2", both(pooled->tau2)},
                 {"i2", both(pooled->i2)},
                 {"q", both(pooled->q)},
                 {"q_p", both(pooled->q_p)}})
      .c_str();
}

// The audit page of the sheet's studies, as quorvane-calc meta --audit writes it: the request as
// for quorvane_sheet_compute with "name", the saved file's name, and "sha256", its SHA-256 as the
// page worked it out, and the table. The answer: {"page": the HTML} or {"error"}.
EMSCRIPTEN_KEEPALIVE const char* quorvane_sheet_audit(const char* request_text,
                                                      std::size_t request_size,
                                                      const char* table_text,
                                                      std::size_t table_size) {
  const Json request = Json::parse(request_text, request_text + request_size, nullptr, false);
  cli::MetaOptions options;
  if (const std::string error = OptionsOf(request, options); !error.empty()) {
    return Answer({{"error", error}}).c_str();
  }
  const std::string_view in(table_text, table_size);
  std::string sections;
  std::size_t studies = 0;
  cli::AuditSummary summary;
  cli::MetaTable table(options, [&](const cli::StudyRecord& study) {
    sections += cli::AuditSection(study);
    cli::Summarise(summary, study);
    ++studies;
  });
  std::string out;
  if (!table.Feed(in, out) || !table.Finish(out)) return Answer({{"error", table.Error()}}).c_str();
  cli::SummariseAcross(summary, table.Across());
  const cli::AuditFacts facts{std::string("quorvane.html ") + QUORVANE_VERSION,
                              "the study sheet of quorvane.html, saved as below",
                              cli::Described(options),
                              request.value("name", "studies.csv"),
                              request.value("sha256", ""),
                              studies,
                              summary};
  return Answer({{"page", cli::AuditHead(facts) + sections + std::string(cli::kAuditTail)}})
      .c_str();
}

// The results of an article's text (a form feed starts a page) or a pasted paragraph, as
// quorvane-calc extract reads them, for the coder to take as studies: {"results": [{"page",
// "line", "column", "text", "reported", "statistic", "check", "note", "error", "cells": {"ti":
// "2.10", ...}}]}. `decimal` is the mark of the sheet's numbers.
EMSCRIPTEN_KEEPALIVE const char* quorvane_sheet_extract(const char* text, std::size_t size,
                                                        int decimal) {
  Json results = Json::array();
  cli::ExtractAll(std::string_view(text, size), decimal == ',' ? ',' : '.',
                  [&](const cli::Extracted& e) {
    Json cells = Json::array();  // in the order a study row has them: m1i, sd1i, n1i, m2i, ...
    for (const auto& [name, value] : e.columns) cells.push_back(Json::array({name, value}));
    results.push_back({{"page", e.page},
                       {"line", e.line},
                       {"column", e.column},
                       {"text", e.text},
                       {"reported", e.reported},
                       {"statistic", e.statistic},
                       {"check", e.check},
                       {"note", e.note},
                       {"error", e.error},
                       {"cells", cells}});
  });
  return Answer({{"results", results}}).c_str();
}

// The sheet against a second coder's file, as quorvane-calc meta --compare compares them: the
// request {"measure", "level", "tolerance"}, the sheet's table, the file's bytes;
// the answer {"differences": [{"study", "column", "first", "second", "what"}], "summary",
// "merged", "any"} or {"error"}.
EMSCRIPTEN_KEEPALIVE const char* quorvane_sheet_compare(const char* request_text, std::size_t size,
                                                        const char* first, std::size_t first_size,
                                                        const char* second, std::size_t second_size) {
  const Json request = Json::parse(request_text, request_text + size, nullptr, false);
  if (request.is_discarded()) return Answer({{"error", "the request is not JSON"}}).c_str();
  cli::MetaOptions options;
  if (const auto measure = meta::MeasureNamed(request.value("measure", std::string("SMD")))) {
    options.measure = *measure;
  }
  options.level = request.value("level", 95.0);
  // Each table read as its header line shows: the second coder's file may be separated
  // otherwise than the sheet.
  const cli::Comparison c = cli::CompareCoders(std::string_view(first, first_size),
                                               std::string_view(second, second_size), options,
                                               request.value("tolerance", 0.005));
  if (!c.error.empty()) return Answer({{"error", c.error}}).c_str();
  Json listed = Json::array();
  for (const cli::Difference& d : c.listed) {
    listed.push_back({{"study", d.study}, {"column", d.column}, {"first", d.first},
                      {"second", d.second}, {"what", d.what}});
  }
  return Answer({{"differences", listed}, {"summary", c.summary}, {"merged", c.merged},
                 {"any", c.any}})
      .c_str();
}

}  // extern "C"
