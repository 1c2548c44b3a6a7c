#include "table_reader.h"

#include <csv.h>

#include <algorithm>
#include <cstdio>

namespace quorvane::cli {

struct TableReader::Parser {
  csv_parser p{};
};

namespace {

// The separator a header line uses: the most frequent of tab, ';' and ',' outside quotes (tab,
// then ';', on a tie), ',' where it has none.
char DelimiterOf(std::string_view line) {
  std::size_t tabs = 0, semicolons = 0, commas = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    tabs += c == '\t';
    semicolons += c == ';';
    commas += c == ',';
  }
  if (tabs > 0 && tabs >= semicolons && tabs >= commas) return '\t';
  if (semicolons > 0 && semicolons >= commas) return ';';
  return ',';
}

}  // namespace

TableReader::TableReader(char sep, char dec, Row row)
    : sep_(sep), dec_(dec), row_(std::move(row)), parser_(std::make_unique<Parser>()) {
  // Not strict: a quote inside an unquoted field is a character, as read.csv reads it; only a
  // quoted field never closed makes the input unreadable.
  csv_init(&parser_->p, CSV_STRICT_FINI);
  // Blanks are data: a label passes through exactly as it stands.
  csv_set_space_func(&parser_->p, [](unsigned char) { return 0; });
}

TableReader::~TableReader() {
  csv_free(&parser_->p);
}

void TableReader::OnField(void* text, std::size_t size, void* self) {
  auto* reader = static_cast<TableReader*>(self);
  if (reader->field_count_ == reader->fields_.size()) reader->fields_.emplace_back();
  reader->fields_[reader->field_count_++].assign(static_cast<const char*>(text), size);
}

void TableReader::OnRowEnd(int, void* self) {
  auto* reader = static_cast<TableReader*>(self);
  if (!reader->stopped_) {
    reader->any_row_ = true;
    reader->stopped_ = !reader->row_(std::span(reader->fields_.data(), reader->field_count_));
  }
  reader->field_count_ = 0;
  reader->last_row_line_ = reader->line_;
}

bool TableReader::Feed(std::string_view piece) {
  if (!error_.empty() || stopped_) return false;
  if (!started_) {
    // Nothing is parsed before the header's line end: its byte order mark and its separator
    // decide how the whole table is read, however the input arrives in pieces.
    header_line_.append(piece);
    if (header_line_.find_first_of("\r\n") == std::string::npos) return true;
    return Start();
  }
  return Parse(piece);
}

bool TableReader::Start() {
  started_ = true;
  std::string_view text = header_line_;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte order mark
  // Spreadsheets offer "Unicode text" as UTF-16: named, as its bytes read as nothing sensible.
  if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    error_ = "the input is UTF-16 text, not UTF-8: save it as CSV UTF-8";
    return false;
  }
  const std::string_view first_line = text.substr(0, text.find_first_of("\r\n"));
  delimiter_ = sep_ ? sep_ : DelimiterOf(first_line);
  // European spreadsheets separate by ';' because their decimal mark is the comma.
  decimal_ = dec_ ? dec_ : delimiter_ == ';' ? ',' : '.';
  if (decimal_ == delimiter_) {
    error_ = std::string("the table is separated by '") + delimiter_ +
             "', which cannot be its decimal mark too (see --sep and --dec)";
    return false;
  }
  csv_set_delim(&parser_->p, static_cast<unsigned char>(delimiter_));
  const bool ok = Parse(text);
  std::string().swap(header_line_);
  return ok;
}

// Fed a line at a time, so that a message can say on which line the input went wrong.
bool TableReader::Parse(std::string_view piece) {
  while (!piece.empty() && error_.empty() && !stopped_) {
    const std::size_t end = std::min(piece.find('\n'), piece.size() - 1) + 1;
    if (line_ == 0) line_ = 1;
    const std::string_view line = piece.substr(0, end);
    if (!Utf8(line)) return false;
    if (csv_parse(&parser_->p, line.data(), line.size(), OnField, OnRowEnd, this) != line.size()) {
      error_ = "the input is not a readable table at line " + std::to_string(line_) + ": " +
               csv_strerror(csv_error(&parser_->p));
      return false;
    }
    if (piece[end - 1] == '\n') ++line_;
    piece.remove_prefix(end);
  }
  return error_.empty() && !stopped_;
}

// Bytes that are not UTF-8 are refused, never passed on or replaced: a name in Windows-1252
// would be written back as other bytes than were read, or shown as another name.
bool TableReader::Utf8(std::string_view line) {
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (utf8_owed_ > 0) {
      if (byte >= utf8_lo_ && byte <= utf8_hi_) {
        --utf8_owed_;
        utf8_lo_ = 0x80;
        utf8_hi_ = 0xBF;
        continue;
      }
    } else if (byte < 0x80) {
      continue;
    } else if (byte >= 0xC2 && byte <= 0xF4) {
      utf8_owed_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
      utf8_lo_ = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
      utf8_hi_ = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    error_ = "the input is not UTF-8 text: line " + std::to_string(line_) + " holds the byte " +
             hex + ", which UTF-8 does not use there (Windows-1252 or Latin-1 text, or no text " +
             "at all): save it as CSV UTF-8";
    return false;
  }
  return true;
}

bool TableReader::Finish() {
  if (!error_.empty() || stopped_) return false;
  if (!started_ && !Start()) return false;
  if (utf8_owed_ > 0) {
    error_ = "the input is not UTF-8 text: it ends inside a character";
    return false;
  }
  // Inside a quoted field at the end (libcsv's state FIELD_BEGUN, quoted): its closing quote is
  // missing, and everything after its opening quote would be one field.
  constexpr int kFieldBegun = 2;
  if (parser_->p.pstate == kFieldBegun && parser_->p.quoted) {
    error_ = "the input is not a readable table: the quoted field that starts on line " +
             std::to_string(last_row_line_ + 1) + " is never closed";
    return false;
  }
  if (csv_fini(&parser_->p, OnField, OnRowEnd, this) != 0) {
    error_ =
        std::string("the input is not a readable table: ") + csv_strerror(csv_error(&parser_->p));
    return false;
  }
  if (stopped_) return false;
  if (!any_row_) error_ = "the input has no header row";
  return error_.empty();
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void WriteField(std::string_view field, char sep, std::string& out) {
  // A plain loop: find_first_of would search the four specials once for every character.
  if (std::none_of(field.begin(), field.end(),
                   [&](char c) { return c == sep || c == '"' || c == '\r' || c == '\n'; })) {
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

}  // namespace quorvane::cli
