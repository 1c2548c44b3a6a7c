// A table as RFC 4180 has it (',', ';' or tab separated; a header row first), read a piece at a
// time: each row's fields go to a callback as soon as the row is complete. The separator and the
// decimal mark are decided from the header line, as a spreadsheet's export writes them, unless
// given. Both meta's streaming run and the page's study sheet read tables through it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

class TableReader {
 public:
  // Sees every row, the header first; returns false to stop reading (the caller keeps why).
  using Row = std::function<bool(std::span<std::string> fields)>;

  // `sep` ',', ';' or '\t', `dec` '.' or ','; 0: decided from the header line.
  TableReader(char sep, char dec, Row row);
  ~TableReader();
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  // False once the input is not a readable table (Error() says why) or a row stopped reading.
  bool Feed(std::string_view piece);
  // The end of the input: the last row, if it had no line end.
  bool Finish();

  const std::string& Error() const { return error_; }
  char Delimiter() const { return delimiter_; }
  char Decimal() const { return decimal_; }

 private:
  struct Parser;
  static void OnField(void* text, std::size_t size, void* self);
  static void OnRowEnd(int terminator, void* self);
  bool Start();
  bool Parse(std::string_view piece);
  bool Utf8(std::string_view line);

  char sep_, dec_;
  Row row_;
  std::unique_ptr<Parser> parser_;
  bool started_ = false;
  bool stopped_ = false;
  bool any_row_ = false;
  std::string header_line_;  // the input until the header's line end
  char delimiter_ = ',';
  char decimal_ = '.';
  std::vector<std::string> fields_;  // the row being read
  std::size_t field_count_ = 0;      // fields of it read so far
  std::string error_;
  std::size_t line_ = 0;           // the input line being parsed, from 1
  std::size_t last_row_line_ = 0;  // the line on which the last complete row ended
  // UTF-8 read so far: the continuation bytes still owed by a character begun, and the range
  // the next one must lie in (narrower after E0, ED, F0 and F4: no overlong form, no surrogate).
  int utf8_owed_ = 0;
  unsigned char utf8_lo_ = 0x80, utf8_hi_ = 0xBF;
};

// A field without the blanks and tabs around it, as a column name or a number is read.
std::string_view Trimmed(std::string_view s);

// Appends a field as RFC 4180 writes it: quoted only when it holds the separator, a quote or a
// line end.
void WriteField(std::string_view field, char sep, std::string& out);

}  // namespace quorvane::cli
