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

// A missing value as statistical packages and spreadsheets write one: R's NA (and NaN, which
// pandas writes), Stata's and SAS's ".", a spreadsheet's #N/A, a table's dash. Never a number.
bool Missing(std::string_view value) {
  static constexpr std::string_view kMissing[] = {"",    "NA",  "na",   "N/A", "n/a", "#N/A",
                                                  "NaN", "nan", "NAN",  ".",   "-",   "\u2013",
                                                  "\u2014"};
  return std::find(std::begin(kMissing), std::end(kMissing), value) != std::end(kMissing);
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
  WriteHeld(out, false, nullptr);  // the rows before the fault, as they were
  return false;
}

bool MetaTable::Finish(std::string& out, const std::function<void(std::string&)>& flush) {
  out_ = &out;
  const bool read = reader_.Finish();
  if (!read && error_.empty()) error_ = reader_.Error();  // else a row stopped it, and said why
  WriteHeld(out, read, flush);
  return read;
}

void MetaTable::WriteHeld(std::string& out, bool checked,
                          const std::function<void(std::string&)>& flush) {
  if (held_.empty()) return;
  if (checked) {
    across_ = meta::CheckAcross(facts_, across_counts_);
  }
  if (spool_) {
    std::fflush(spool_.get());
    std::rewind(spool_.get());
  }
  std::string row;
  std::size_t offset = 0;  // in spooled_
  for (std::size_t i = 0; i < held_.size(); ++i) {
    const Held& h = held_[i];
    if (spool_) {
      row.resize(h.size);
      if (std::fread(row.data(), 1, h.size, spool_.get()) != h.size) {
        error_ = "the rows held for the checks across the studies could not be read back";
        break;
      }
    } else {
      row.assign(spooled_, offset, h.size);
      offset += h.size;
    }
    if (checked && !across_[i].empty()) {
      std::string check = checks_.size() > i ? checks_[i] : "";
      check += (check.empty() ? "" : "; ") + across_[i];
      out.append(row, 0, h.check_at);
      Put(check, out);
      out.append(row, h.check_at + h.check_size, std::string::npos);
    } else {
      out += row;
    }
    if (flush && out.size() >= (1u << 20)) flush(out);
  }
  held_.clear();
  spooled_.clear();
  spooled_.shrink_to_fit();
  spool_.reset();
  facts_.clear();
  checks_.clear();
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
    // What the checks across the studies read besides: the outcome a row measures, and
    // whether its scores are whole numbers (items) on a scale.
    for (auto [column, wanted] : {std::pair{&outcome_column_, "outcome"},
                                  std::pair{&items_column_, "items"},
                                  std::pair{&scale_min_column_, "scale.min"},
                                  std::pair{&scale_max_column_, "scale.max"},
                                  std::pair{&given_yi_, "yi"}, std::pair{&given_vi_, "vi"},
                                  std::pair{&given_sei_, "sei"},
                                  std::pair{&measure_column_, "measure"},
                                  std::pair{&study_column_, "study"}}) {
      if (name == wanted && *column < 0) *column = static_cast<std::ptrdiff_t>(i);
    }
  }
  // Effect sizes given as they are: yi with vi or sei.
  any_input = any_input || (given_yi_ >= 0 && (given_vi_ >= 0 || given_sei_ >= 0));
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
    error_ += " reported (or yi with vi or sei: effect sizes as given)";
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
    if (Missing(value)) continue;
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
  // An effect size given as it is, for a row with no route of its own.
  for (auto [given, at] : {std::pair{&text.given_yi, given_yi_}, std::pair{&text.given_vi, given_vi_},
                           std::pair{&text.given_sei, given_sei_}}) {
    const std::string_view value = Trimmed(field(at));
    if (!Missing(value)) *given = Number(value, decimal_);
  }
  text.given_measure = Trimmed(field(measure_column_));
  // The digits each number was printed to matter only to checks and bounds (the means', SDs'
  // and an interval's to the checks of every row and across the studies).
  if (text.bounds || text.trace || !text.reported.empty()) {
    for (std::size_t f = 0; f < meta::kFieldCount; ++f) {
      if (study[f]) text.decimals[f] = meta::DecimalsOf(Trimmed(field(column_of_[f])));
    }
  } else if (options_.across || study[static_cast<std::size_t>(meta::Field::ci_lo)]) {
    using enum meta::Field;
    for (meta::Field f : {m1i, m2i, sd1i, sd2i, ci_lo, ci_hi, mdi, ori, rri, ri}) {
      const std::size_t at = static_cast<std::size_t>(f);
      if (study[at]) text.decimals[at] = meta::DecimalsOf(Trimmed(field(column_of_[at])));
    }
  }
  meta::Result result;
  if (error.empty()) {
    result = meta::Compute(study, options_.measure, level_, in_table_, text);
    error = result.error;
    given_rows_ += error.empty() && result.route == meta::kGivenRoute;
  } else {
    result.problem = meta::Problem::Invalid;
  }
  failed_rows_ +=
      result.problem != meta::Problem::None && result.problem != meta::Problem::Missing;
  if (record_) {
    const std::string label =
        label_column_ >= 0 ? std::string(field(label_column_)) : "row " + std::to_string(rows_);
    record_(StudyRecord{rows_, label, text.reported, Trimmed(field(study_column_)), result, error});
  }
  // Effects of one study, among those that have an effect to pool.
  if (study_column_ >= 0 && error.empty() && result.values[static_cast<std::size_t>(meta::Output::yi)]) {
    if (const std::string_view study = Trimmed(field(study_column_)); !study.empty()) {
      study_hashes_.push_back(std::hash<std::string_view>{}(study));
    }
  }
  const std::size_t texts = slot_names_.size() - meta::kTextOutputNames.size();
  const std::size_t row_at = out.size();
  std::size_t check_at = 0, check_size = 0;  // where the row's check field is written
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
      if (slot == texts + 2) check_at = out.size();
      Put(*fields[slot - texts - 1], out);
      if (slot == texts + 2) check_size = out.size() - check_at;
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
  if (!options_.across) return;
  // Held to the table's end, when the checks across the studies are known.
  meta::Facts facts = meta::FactsOf(study, text.decimals, result);
  const auto number = [&](std::ptrdiff_t at) {
    const std::string_view value = Trimmed(field(at));
    const auto v = Missing(value) ? std::nullopt : Number(value, decimal_);
    return v ? *v : NAN;
  };
  facts.items = number(items_column_);
  facts.scale_min = number(scale_min_column_);
  facts.scale_max = number(scale_max_column_);
  if (const std::string_view outcome = Trimmed(field(outcome_column_)); !outcome.empty()) {
    const auto known = std::find(outcomes_.begin(), outcomes_.end(), outcome);
    facts.outcome = static_cast<std::uint32_t>(known - outcomes_.begin()) + 1;
    if (known == outcomes_.end()) outcomes_.emplace_back(outcome);
  }
  facts_.push_back(facts);
  if (!result.check.empty()) {
    checks_.resize(held_.size() + 1);
    checks_.back() = result.check;
  }
  const std::size_t size = out.size() - row_at;
  held_.push_back(Held{spool_size_, static_cast<std::uint32_t>(size),
                       static_cast<std::uint32_t>(check_at - row_at),
                       static_cast<std::uint32_t>(check_size)});
  spool_size_ += size;
  if (held_.size() == 1) spool_.reset(std::tmpfile());
  if (spool_) {
    std::fwrite(out.data() + row_at, 1, size, spool_.get());
  } else {
    spooled_.append(out, row_at, size);
  }
  out.resize(row_at);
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

MetaTable::Shared MetaTable::SharedStudies() const {
  Shared shared;
  std::vector<std::uint64_t> sorted = study_hashes_;
  std::sort(sorted.begin(), sorted.end());
  shared.effects = sorted.size();
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t j = i + 1;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    ++shared.studies;
    shared.repeated += j - i > 1;
    i = j;
  }
  return shared;
}

}  // namespace quorvane::cli
