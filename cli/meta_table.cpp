#include "meta_table.h"

#include <csv.h>
#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorvane::cli {

struct MetaTable::Parser {
  csv_parser p{};
};

namespace {

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A number written with a full stop (or, with decimal commas, a comma), nothing else: no
// thousands separator is guessed, so "1.234,5" is never a number.
std::optional<double> Number(std::string_view text, bool decimal_comma) {
  std::string plain;  // only for what from_chars does not read as it stands
  if (decimal_comma || text.starts_with('+')) {
    plain.assign(text);
    if (decimal_comma) {
      if (plain.find('.') != std::string::npos) return std::nullopt;
      std::replace(plain.begin(), plain.end(), ',', '.');
    }
    if (plain.starts_with('+') && !plain.starts_with("+-")) plain.erase(0, 1);
    text = plain;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

MetaTable::MetaTable(const MetaOptions& options)
    : options_(options),
      level_(meta::ConfidenceLevel(options.level)),
      parser_(std::make_unique<Parser>()) {
  column_of_.fill(-1);
  csv_init(&parser_->p, CSV_STRICT | CSV_STRICT_FINI);
  // Blanks are data: a label passes through exactly as it stands.
  csv_set_space_func(&parser_->p, [](unsigned char) { return 0; });
}

MetaTable::~MetaTable() {
  csv_free(&parser_->p);
}

void MetaTable::OnField(void* text, std::size_t size, void* self) {
  auto* table = static_cast<MetaTable*>(self);
  if (table->field_count_ == table->fields_.size()) table->fields_.emplace_back();
  table->fields_[table->field_count_++].assign(static_cast<const char*>(text), size);
}

void MetaTable::OnRowEnd(int, void* self) {
  auto* table = static_cast<MetaTable*>(self);
  table->Row(*table->out_);
  table->field_count_ = 0;
}

bool MetaTable::Feed(std::string_view piece, std::string& out) {
  if (!error_.empty()) return false;
  if (!started_) {
    // Nothing is parsed before the header's line end: its byte order mark and its separator
    // decide how the whole table is read, however the input arrives in pieces.
    header_line_.append(piece);
    if (header_line_.find_first_of("\r\n") == std::string::npos) return true;
    return Start(out);
  }
  return Parse(piece, out);
}

bool MetaTable::Start(std::string& out) {
  started_ = true;
  std::string_view text = header_line_;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
  const std::string_view first_line = text.substr(0, text.find_first_of("\r\n"));
  delimiter_ = options_.decimal_comma                            ? ';'
               : first_line.find('\t') != std::string_view::npos ? '\t'
                                                                 : ',';
  csv_set_delim(&parser_->p, static_cast<unsigned char>(delimiter_));
  const bool ok = Parse(text, out);
  std::string().swap(header_line_);
  return ok;
}

bool MetaTable::Parse(std::string_view piece, std::string& out) {
  out_ = &out;
  if (csv_parse(&parser_->p, piece.data(), piece.size(), OnField, OnRowEnd, this) != piece.size()) {
    error_ =
        std::string("the input is not a readable table: ") + csv_strerror(csv_error(&parser_->p));
    return false;
  }
  return error_.empty();
}

bool MetaTable::Finish(std::string& out) {
  if (!error_.empty()) return false;
  if (!started_ && !Start(out)) return false;
  out_ = &out;
  if (csv_fini(&parser_->p, OnField, OnRowEnd, this) != 0) {
    error_ =
        std::string("the input is not a readable table: ") + csv_strerror(csv_error(&parser_->p));
    return false;
  }
  if (!header_done_) error_ = "the input has no header row";
  return error_.empty();
}

void MetaTable::Row(std::string& out) {
  if (!error_.empty()) return;
  if (header_done_) {
    Study(out);
  } else {
    Header(out);
  }
}

void MetaTable::Header(std::string& out) {
  header_done_ = true;
  columns_ = field_count_;
  for (std::size_t i = 0; i < field_count_; ++i) {
    const std::string_view name = Trimmed(fields_[i]);
    for (std::size_t f = 0; f < meta::kFieldCount; ++f) {
      if (name != meta::kFieldNames[f]) continue;
      if (column_of_[f] >= 0) {
        error_ = "the column " + std::string(name) + " appears twice";
        return;
      }
      column_of_[f] = static_cast<std::ptrdiff_t>(i);
    }
    Put(fields_[i], out);
    out += delimiter_;
  }
  for (const char* name : meta::kOutputNames) {
    out += name;
    out += delimiter_;
  }
  out += "error\n";
}

void MetaTable::Study(std::string& out) {
  ++rows_;
  meta::Study study;
  std::string error;
  if (field_count_ > columns_) {
    error = "the row has " + std::to_string(field_count_) + " fields, the header " +
            std::to_string(columns_);
  }
  for (std::size_t f = 0; f < meta::kFieldCount && error.empty(); ++f) {
    const std::ptrdiff_t at = column_of_[f];
    if (at < 0 || static_cast<std::size_t>(at) >= field_count_) continue;
    const std::string_view text = Trimmed(fields_[static_cast<std::size_t>(at)]);
    if (text.empty() || text == "NA") continue;  // NA: R's mark of a missing value
    study[f] = Number(text, options_.decimal_comma);
    if (!study[f]) error = std::string(meta::kFieldNames[f]) + " is not a number";
  }
  meta::Result result;
  if (error.empty()) {
    result = meta::Compute(study, options_.measure, level_);
    error = result.error;
  }
  // The row's own columns, as many as the header has.
  for (std::size_t i = 0; i < columns_; ++i) {
    if (i < field_count_) Put(fields_[i], out);
    out += delimiter_;
  }
  for (const auto& value : result.values) {
    if (value && error.empty()) PutNumber(*value, out);
    out += delimiter_;
  }
  Put(error, out);
  out += '\n';
  failed_ = failed_ || !error.empty();
}

// A field as RFC 4180 writes it: quoted only when it holds the separator, a quote or a line end.
void MetaTable::Put(std::string_view field, std::string& out) const {
  const char specials[] = {delimiter_, '"', '\r', '\n'};
  if (field.find_first_of(std::string_view(specials, 4)) == std::string_view::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// The shortest text that reads back as the same double ({fmt}'s Dragonbox, faster than
// std::to_chars; writing numbers is most of a row's time).
void MetaTable::PutNumber(double value, std::string& out) const {
  char text[32];  // the longest, "-2.2250738585072014e-308", takes 24
  const char* end = fmt::format_to(text, FMT_COMPILE("{}"), value);
  const std::size_t start = out.size();
  out.append(text, static_cast<std::size_t>(end - text));
  if (options_.decimal_comma) std::replace(out.begin() + start, out.end(), '.', ',');
}

}  // namespace quorvane::cli
