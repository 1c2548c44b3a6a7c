// Parsing of requests and the batch record format.
#include "requests.h"

namespace quorvane::cli {

namespace {

// One accepted kind with its input count. The variants text only words the refusal; the test
// itself is in ParseRequest's switch, so the two must change together.
struct KindInfo {
  std::string_view name;
  Kind kind;
  std::size_t inputs;
  std::string_view variants;  // for the reason line
};

// The largest input count here, 4 for table, plus KIND and VARIANT gives the 6 of kMaxFields in
// AppendBatchLine; a kind with more inputs needs that raised too.
constexpr KindInfo kKinds[] = {
    {"means", Kind::Means, 3, "bg or wg"},
    {"f", Kind::F, 3, "bg or wg"},
    {"table", Kind::Table, 4, "-"},
    {"chisq", Kind::ChiSquare, 2, "df1 or dfgt1"},
};

}  // namespace

Parsed ParseRequest(std::string_view kind, std::string_view variant, const std::string_view* inputs,
                    std::size_t input_count) {
  const KindInfo* info = nullptr;
  for (const auto& k : kKinds) {
    if (k.name == kind) info = &k;
  }
  if (!info) return std::string("unknown kind (means, f, table or chisq)");

  Request request;
  request.kind = info->kind;
  bool variant_ok = false;
  switch (info->kind) {
    case Kind::Means:
    case Kind::F:
      variant_ok = variant == "bg" || variant == "wg";
      request.design = variant == "wg" ? Design::WG : Design::BG;
      break;
    case Kind::Table:
      variant_ok = variant == "-";
      break;
    case Kind::ChiSquare:
      variant_ok = variant == "df1" || variant == "dfgt1";
      request.df = variant == "dfgt1" ? ChiSquareDf::MoreThanOne : ChiSquareDf::One;
      break;
  }
  // An unknown variant has by now fallen to BG or One in the switch, so it must be refused before
  // the request is returned.
  if (!variant_ok) {
    return std::string(info->name) + " takes the variant " + std::string(info->variants);
  }
  // This check has to come before the copy below: a caller may pass a count larger than the array
  // it filled, as AppendBatchLine does for long records.
  if (input_count != info->inputs) {
    return std::string(info->name) + " takes " + std::to_string(info->inputs) + " inputs, not " +
           std::to_string(input_count);
  }
  for (std::size_t i = 0; i < input_count; ++i) request.inputs[i] = inputs[i];
  return request;
}

bool AppendBatchLine(std::string_view record, DecimalSeparator separator, std::string& out) {
  if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
  // KIND, VARIANT and at most four inputs are split out; longer records are only counted.
  constexpr std::size_t kMaxFields = 6;
  std::string_view fields[kMaxFields];
  std::size_t count = 0;
  std::size_t start = 0;
  // The scan runs one step past the last character so that the end closes the last field; an empty
  // record thus has one empty field and is refused as an unknown kind.
  for (std::size_t i = 0; i <= record.size(); ++i) {
    if (i == record.size() || record[i] == '\t') {  // fields are short: a plain scan beats memchr
      if (count < kMaxFields) fields[count] = record.substr(start, i - start);
      ++count;
      start = i + 1;
    }
  }
  // A record of 9 fields passes an input count of 7 though only 4 inputs were stored, and is
  // refused by that count.
  const Parsed parsed = ParseRequest(fields[0], count > 1 ? fields[1] : std::string_view(),
                                     fields + 2, count > 2 ? count - 2 : 0);
  if (const auto* reason = std::get_if<std::string>(&parsed)) {
    out += "invalid record: ";
    out += *reason;
    return false;
  }
  bool first = true;
  try {
    // A null text still gets its tab, which keeps the later results in their columns.
    RunRequest(std::get<Request>(parsed), separator, [&](const char*, const std::string* text) {
      if (!first) out += '\t';
      first = false;
      if (text) out += *text;
    });
  } catch (const CalcError& e) {
    // Results appended before the error stay, and the record still counts as valid.
    if (!first) out += '\t';
    out += "error ";
    out += std::to_string(e.number());
  }
  return true;
}

}  // namespace quorvane::cli
