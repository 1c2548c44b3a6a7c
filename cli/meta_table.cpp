#include "meta_table.h"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "doubles.h"
#include "reported.h"

namespace quorvane::cli {

namespace {

// A number written with `decimal` as its decimal mark, nothing else: no thousands separator is
// guessed, so "1.234,5" is never a number.
std::optional<double> Number(std::string_view text, char decimal) {
  std::string plain;  // only for what from_chars does not read as it stands
  if (decimal != '.' || text.starts_with('+')) {
    plain.assign(text);
    if (decimal != '.') {
      if (plain.find('.') != std::string::npos) return std::nullopt;
      std::replace(plain.begin(), plain.end(), decimal, '.');
    }
    if (plain.starts_with('+') && !plain.starts_with("+-")) plain.erase(0, 1);
    text = plain;
  }
  const auto value = meta::ReadDouble(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace

MetaTable::MetaTable(const MetaOptions& options, std::function<void(const StudyRecord&)> record,
                     bool trace)
    : options_(options),
      level_(meta::ConfidenceLevel(options.level)),
      reader_(options.sep, options.dec,
              [this](std::span<std::string> fields) { return Row(fields); }),
      record_(std::move(record)),
      trace_(trace) {
  column_of_.fill(-1);
  for (const char* name : meta::kOutputNames) slot_names_.push_back(name);
  if (options.bounds) {
    for (const char* name : meta::kBoundsNames) slot_names_.push_back(name);
  }
  for (const char* name : meta::kTextOutputNames) slot_names_.push_back(name);
  slot_at_.assign(slot_names_.size(), -1);
}

MetaTable::~MetaTable() = default;

bool MetaTable::Feed(std::string_view piece, std::string& out) {
  out_ = &out;
  if (reader_.Feed(piece)) return true;
  if (error_.empty()) error_ = reader_.Error();  // else a row stopped it, and said why
  return false;
}

bool MetaTable::Finish(std::string& out) {
  out_ = &out;
  if (reader_.Finish()) return true;
  if (error_.empty()) error_ = reader_.Error();  // else a row stopped it, and said why
  return false;
}

bool MetaTable::Row(std::span<std::string> fields) {
  fields_ = fields;
  field_count_ = fields.size();
  delimiter_ = reader_.Delimiter();
  decimal_ = reader_.Decimal();
  if (header_done_) {
    Study(*out_);
  } else {
    Header(*out_);
  }
  return error_.empty();
}

void MetaTable::Header(std::string& out) {
  header_done_ = true;
  columns_ = field_count_;
  slot_of_column_.assign(columns_, -1);
  bool any_input = false;
  for (std::size_t i = 0; i < field_count_; ++i) {
    const std::string_view name = Trimmed(fields_[i]);
    for (std::size_t f = 0; f < meta::kFieldCount; ++f) {
      if (name != meta::kFieldNames[f]) continue;
      if (column_of_[f] >= 0) {
        error_ = "the column " + std::string(name) + " appears twice";
        return;
      }
      column_of_[f] = static_cast<std::ptrdiff_t>(i);
      in_table_[f] = true;
      any_input = true;
    }
    if (name == "reported" && reported_column_ < 0) {
      reported_column_ = static_cast<std::ptrdiff_t>(i);
      any_input = true;
    }
  }
  // An earlier run's results are replaced: yi and vi always, as escalc replaces them (a second
  // yi beside the first would be pooled in its place), the other result columns when the input
  // holds every one of them, as meta writes them (beside a user's column of the same name as
  // note.1, say: the last column of the name). A column of the user's that merely shares a
  // result's name (a coder's own "note") is kept, and the result written beside it under a name
  // of its own. Named exactly: R reads " yi" as another name.
  const auto has = [&](std::string_view name) {
    return std::any_of(fields_.begin(), fields_.begin() + static_cast<std::ptrdiff_t>(field_count_),
                       [&](const std::string& f) { return f == name; });
  };
  const auto earlier = [&](std::string_view name) {
    std::ptrdiff_t last = -1;
    for (std::size_t i = 0; i < field_count_; ++i) {
      const std::string_view f = fields_[i];
      const bool renamed = f.size() > name.size() + 1 && f.starts_with(name) &&
                           f[name.size()] == '.' &&
                           f.find_first_not_of("0123456789", name.size() + 1) == f.npos;
      if (f == name || renamed) last = static_cast<std::ptrdiff_t>(i);
    }
    return last;
  };
  std::vector<std::ptrdiff_t> at(slot_names_.size(), -1);
  bool earlier_run = true;
  for (std::size_t slot = 0; slot < slot_names_.size(); ++slot) {
    at[slot] = earlier(slot_names_[slot]);
    const bool bounds =
        slot >= meta::kOutputCount && slot < slot_names_.size() - meta::kTextOutputNames.size();
    earlier_run = earlier_run && (at[slot] >= 0 || bounds);
  }
  for (std::size_t slot = 0; slot < slot_names_.size(); ++slot) {
    const std::string& name = slot_names_[slot];
    std::ptrdiff_t i = earlier_run ? at[slot] : -1;
    if (!earlier_run && (name == "yi" || name == "vi")) {
      for (std::size_t j = 0; j < field_count_ && i < 0; ++j) {
        if (fields_[j] == name) i = static_cast<std::ptrdiff_t>(j);
      }
    }
    if (i < 0 || slot_of_column_[static_cast<std::size_t>(i)] >= 0) continue;
    slot_at_[slot] = i;
    slot_of_column_[static_cast<std::size_t>(i)] = static_cast<std::ptrdiff_t>(slot);
    replaced_.push_back(fields_[static_cast<std::size_t>(i)]);
  }
  // The results that would share a name with a kept column: name.1 (or .2, ...), as R's
  // make.unique names a repeated column.
  for (std::size_t slot = 0; slot < slot_names_.size(); ++slot) {
    if (slot_at_[slot] >= 0 || !has(slot_names_[slot])) continue;
    std::string name;
    for (int n = 1; name.empty() || has(name) ||
                    std::find(slot_names_.begin(), slot_names_.end(), name) != slot_names_.end();
         ++n) {
      name = slot_names_[slot] + "." + std::to_string(n);
    }
    renamed_.push_back(slot_names_[slot] + " as " + name);
    slot_names_[slot] = name;
  }
  // The study's label: the first column that is neither read nor written here.
  for (std::size_t i = 0; i < field_count_ && label_column_ < 0; ++i) {
    const bool read = std::find(column_of_.begin(), column_of_.end(),
                                static_cast<std::ptrdiff_t>(i)) != column_of_.end() ||
                      static_cast<std::ptrdiff_t>(i) == reported_column_;
    if (!read && slot_of_column_[i] < 0) label_column_ = static_cast<std::ptrdiff_t>(i);
  }
  if (!any_input) {
    error_ = "no column of the header is one that meta reads:";
    for (const char* name : meta::kFieldNames) error_ += std::string(" ") + name;
    error_ += " reported";
    return;
  }
  for (std::size_t i = 0; i < field_count_; ++i) {
    Put(fields_[i], out);
    out += delimiter_;
  }
  written_slots_ = slot_of_column_;
  for (std::size_t slot = 0; slot < slot_names_.size(); ++slot) {
    if (slot_at_[slot] >= 0) continue;
    Put(slot_names_[slot], out);
    out += delimiter_;
    written_slots_.push_back(static_cast<std::ptrdiff_t>(slot));
  }
  out.back() = '\n';
}

void MetaTable::Study(std::string& out) {
  ++rows_;
  meta::Study study;
  meta::RowText text;
  text.bounds = options_.bounds;
  text.trace = record_ && trace_;
  std::string error;
  // A spreadsheet's export may end every row with one more separator: an empty field, no data.
  if (field_count_ == columns_ + 1 && fields_[columns_].empty()) field_count_ = columns_;
  if (field_count_ > columns_) {
    error = "the row has " + std::to_string(field_count_) + " fields, the header " +
            std::to_string(columns_);
  }
  for (std::size_t f = 0; f < meta::kFieldCount && error.empty(); ++f) {
    const std::ptrdiff_t at = column_of_[f];
    if (at < 0 || static_cast<std::size_t>(at) >= field_count_) continue;
    const std::string_view value = Trimmed(fields_[static_cast<std::size_t>(at)]);
    if (value.empty() || value == "NA") continue;  // NA: R's mark of a missing value
    study[f] = Number(value, decimal_);
    if (study[f]) continue;
    error = std::string(meta::kFieldNames[f]) + " is not a number";
    if (decimal_ == '.' && Number(value, ',')) error += " (a decimal comma? see --dec)";
  }
  const auto field = [&](std::ptrdiff_t at) {
    return at >= 0 && static_cast<std::size_t>(at) < field_count_
               ? std::string_view(fields_[static_cast<std::size_t>(at)])
               : std::string_view();
  };
  text.reported = Trimmed(field(reported_column_));
  text.decimal = decimal_;
  // The digits each number was printed to matter only to checks and bounds.
  if (text.bounds || text.trace || !text.reported.empty()) {
    for (std::size_t f = 0; f < meta::kFieldCount; ++f) {
      if (study[f]) text.decimals[f] = meta::DecimalsOf(Trimmed(field(column_of_[f])));
    }
  }
  meta::Result result;
  if (error.empty()) {
    result = meta::Compute(study, options_.measure, level_, in_table_, text);
    error = result.error;
  } else {
    result.problem = meta::Problem::Invalid;
  }
  failed_ = failed_ ||
            (result.problem != meta::Problem::None && result.problem != meta::Problem::Missing);
  if (record_) {
    const std::string label =
        label_column_ >= 0 ? std::string(field(label_column_)) : "row " + std::to_string(rows_);
    record_(StudyRecord{rows_, label, text.reported, result, error});
  }
  const std::size_t texts = slot_names_.size() - meta::kTextOutputNames.size();
  const auto put_slot = [&](std::size_t slot) {
    if (slot < meta::kOutputCount) {
      if (result.values[slot] && error.empty()) PutNumber(*result.values[slot], out);
    } else if (slot < texts) {  // yi.lo, yi.hi
      const auto& bound = slot == meta::kOutputCount ? result.yi_lo : result.yi_hi;
      if (bound && error.empty()) PutNumber(*bound, out);
    } else {
      if (slot == texts) {
        // The route's columns alone need no copy; with a conversion, the two as one field.
        if (result.conversion) {
          Put(result.Route(), out);
        } else {
          Put(result.route, out);
        }
        return;
      }
      const std::string* fields[] = {&result.note, &result.check, &error};
      Put(*fields[slot - texts - 1], out);
    }
  };
  // The row's own columns, as many as the header has, results in place of replaced ones.
  for (std::size_t i = 0; i < columns_; ++i) {
    if (const std::ptrdiff_t slot = slot_of_column_[i]; slot >= 0) {
      put_slot(static_cast<std::size_t>(slot));
    } else if (i < field_count_) {
      Put(fields_[i], out);
    }
    out += delimiter_;
  }
  for (std::size_t slot = 0; slot < slot_names_.size(); ++slot) {
    if (slot_at_[slot] >= 0) continue;
    put_slot(slot);
    out += delimiter_;
  }
  out.back() = '\n';
}

void MetaTable::Put(std::string_view field, std::string& out) const {
  WriteField(field, delimiter_, out);
}

// The shortest text that reads back as the same double ({fmt}'s Dragonbox, faster than
// std::to_chars; writing numbers is most of a row's time).
void MetaTable::PutNumber(double value, std::string& out) const {
  char text[32];  // the longest, "-2.2250738585072014e-308", takes 24
  const char* end = fmt::format_to(text, FMT_COMPILE("{}"), value);
  const std::size_t start = out.size();
  out.append(text, static_cast<std::size_t>(end - text));
  if (decimal_ != '.') std::replace(out.begin() + start, out.end(), '.', decimal_);
}

}  // namespace quorvane::cli
