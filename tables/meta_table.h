// `quorvane-calc meta`: a table of studies (CSV as RFC 4180 has it, ';'- or tab-separated; a
// header row, one study a row) in, the same table with its effect-size columns out: appended, or
// written in place of input columns of the same names. Streams: it holds one row at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "across.h"
#include "measures.h"
#include "table_reader.h"

namespace quorvane::cli {

struct MetaOptions {
  meta::Measure measure = meta::Measure::SMD;
  double level = 95;    // confidence level, percent
  char sep = 0;         // ',', ';' or '\t'; 0: the one the header line uses
  char dec = 0;         // '.' or ','; 0: ',' in ';'-separated tables, else '.'
  bool bounds = false;  // yi.lo and yi.hi
  // The checks across the studies (an SE typed as the SD, a study entered twice, ...): rows are
  // held until the table's end, their check column then written with them.
  bool across = true;
};

// One study as an audit records it: its label (the first column meta does not read, or its row
// number), the row's reported text, and its result with the trail of how it was made.
struct StudyRecord {
  std::size_t row;  // from 1, the header not counted
  std::string_view label;
  std::string_view reported;
  std::string_view study;  // the sample it comes from (a 'study' column), or empty
  const meta::Result& result;
  std::string_view error;  // why the row has no results, or empty
};

class MetaTable {
 public:
  // `record`, where given, sees every study, with the trail of how it was made unless `trace`
  // is false.
  explicit MetaTable(const MetaOptions& options,
                     std::function<void(const StudyRecord&)> record = nullptr, bool trace = true);
  ~MetaTable();
  MetaTable(const MetaTable&) = delete;
  MetaTable& operator=(const MetaTable&) = delete;

  // Takes the next piece of the input and appends every row it completes to `out`. False when
  // the input is not a readable table; Error() says why.
  bool Feed(std::string_view piece, std::string& out);
  // The end of the input: the last row, if it had no line end. With the checks across the
  // studies, every row is written here; `flush`, where set, is called as `out` grows, to write
  // it out and empty it.
  bool Finish(std::string& out, const std::function<void(std::string&)>& flush = nullptr);

  const std::string& Error() const { return error_; }
  std::size_t Rows() const { return rows_; }  // studies written, the header not counted
  // Of them, those whose own yi and vi were kept as given (no route of their own).
  std::size_t GivenRows() const { return given_rows_; }
  char Delimiter() const { return reader_.Delimiter(); }
  char Decimal() const { return reader_.Decimal(); }
  // Whether a row failed: a value present but invalid, or a row that cannot be computed for a
  // reason other than missing values.
  bool AnyRowFailed() const { return failed_rows_ > 0; }
  std::size_t FailedRows() const { return failed_rows_; }
  // The input columns of an earlier run's results, replaced in place by this run's.
  const std::vector<std::string>& Replaced() const { return replaced_; }
  // The results written under another name, as the user's own columns hold theirs: "note as
  // note.1".
  const std::vector<std::string>& Renamed() const { return renamed_; }
  // Per column written, the result it holds (its place among the numbers, yi.lo and yi.hi with
  // bounds, then route, note, check, error), or -1 for an input column; once the header is read.
  const std::vector<std::ptrdiff_t>& WrittenSlots() const { return written_slots_; }
  // After Finish, with the checks across the studies: each row's words (empty where none fired,
  // from row 0), and how many rows each check flagged.
  const std::vector<std::string>& Across() const { return across_; }
  const meta::AcrossCounts& AcrossCounted() const { return across_counts_; }
  // With a 'study' column: the rows that name a study, the studies they name, and how many of
  // those have more than one effect (which are not independent).
  struct Shared {
    std::size_t effects = 0, studies = 0, repeated = 0;
  };
  Shared SharedStudies() const;

 private:
  bool Row(std::span<std::string> fields);
  // Rows held for the checks across the studies, written to `out`, with those checks' words
  // where `checked`.
  void WriteHeld(std::string& out, bool checked, const std::function<void(std::string&)>& flush);
  void Header(std::string& out);
  void Study(std::string& out);
  void Put(std::string_view field, std::string& out) const;
  void PutNumber(double value, std::string& out) const;

  MetaOptions options_;
  meta::Level level_;
  TableReader reader_;
  std::span<std::string> fields_;  // the row being written
  std::size_t field_count_ = 0;    // of it, the fields that count
  char delimiter_ = ',';
  char decimal_ = '.';
  std::size_t columns_ = 0;                                    // the header's
  std::array<std::ptrdiff_t, meta::kFieldCount> column_of_{};  // -1: not in the table
  meta::Columns in_table_{};
  std::function<void(const StudyRecord&)> record_;
  bool trace_ = true;
  std::ptrdiff_t reported_column_ = -1;
  std::ptrdiff_t label_column_ = -1;
  std::ptrdiff_t study_column_ = -1;
  // Per row that names a study, the hash of its name: sorted once at the end, a million rows
  // cost a few megabytes and milliseconds, not a map of a million strings.
  std::vector<std::uint64_t> study_hashes_;
  // The output columns: the numbers, yi.lo and yi.hi with bounds, then route, note, check, error.
  std::vector<std::string> slot_names_;
  std::vector<std::ptrdiff_t> slot_at_;         // the input column an output replaces, or -1
  std::vector<std::ptrdiff_t> slot_of_column_;  // per input column: the output it holds, or -1
  std::vector<std::string> replaced_;
  std::vector<std::string> renamed_;
  std::vector<std::ptrdiff_t> written_slots_;
  std::string* out_ = nullptr;
  std::string error_;
  std::size_t rows_ = 0, given_rows_ = 0;
  std::size_t failed_rows_ = 0;
  bool header_done_ = false;
  // Rows held for the checks across the studies: their text (in a temporary file, or here where
  // none can be made), and per row where its check field lies in it.
  struct Held {
    std::uint64_t at;
    std::uint32_t size, check_at, check_size;
  };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> spool_{nullptr, std::fclose};
  std::string spooled_;
  std::vector<Held> held_;
  std::uint64_t spool_size_ = 0;
  std::vector<std::string> checks_;  // the row's own check, where it has one (else empty)
  std::vector<meta::Facts> facts_;
  std::ptrdiff_t outcome_column_ = -1, items_column_ = -1, scale_min_column_ = -1,
                 scale_max_column_ = -1;
  // An effect size given as it is: the input's yi, vi, sei and measure columns.
  std::ptrdiff_t given_yi_ = -1, given_vi_ = -1, given_sei_ = -1, measure_column_ = -1;
  std::vector<std::string> outcomes_;  // the outcomes met, 1 on
  std::vector<std::string> across_;
  meta::AcrossCounts across_counts_;
};

}  // namespace quorvane::cli
