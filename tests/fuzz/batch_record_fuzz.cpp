// Fuzzes one batch record through the code quorvane-calc runs for it. The first byte picks the
// separator ('.' or ','), the rest up to a line end is the record. Checked on every input:
// - the output is one line, "invalid record: ..." exactly when the record is refused;
// - a calculation yields texts or ends in "error N" with N one of 5, 6, 11, 13, nothing else;
// - every result text reads back with ToDouble under the same separator (so no r is NaN);
// - only an f record may leave its first field (d) empty.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "requests.h"

using namespace quorvane;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& out) {
  std::fprintf(stderr, "property broken: %s\noutput: %s\n", what, out.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const DecimalSeparator separator{(data[0] & 1) ? "," : "."};
  std::string_view record(reinterpret_cast<const char*>(data) + 1, size - 1);
  record = record.substr(0, record.find('\n'));

  std::string out;
  const bool valid = cli::AppendBatchLine(record, separator, out);
  if (out.find('\n') != std::string::npos) Fail("output spans lines", out);
  if (!valid) {
    if (out.rfind("invalid record: ", 0) != 0) Fail("refusal without its prefix", out);
    return 0;
  }
  if (out.rfind("invalid record", 0) == 0) Fail("accepted record reported invalid", out);

  std::size_t start = 0;
  for (int field = 0;; ++field) {
    const std::size_t tab = out.find('\t', start);
    const std::string_view text = std::string_view(out).substr(start, tab - start);
    const bool last = tab == std::string::npos;
    if (text.rfind("error ", 0) == 0) {
      if (!last) Fail("an error is not the last field", out);
      const std::string_view n = text.substr(6);
      if (n != "5" && n != "6" && n != "11" && n != "13") Fail("unknown error number", out);
    } else if (text.empty()) {
      if (field != 0 || last || record.rfind("f\t", 0) != 0) Fail("unexpected empty field", out);
    } else {
      try {
        ToDouble(text, separator);
      } catch (const CalcError&) {
        Fail("a result text does not read back", out);
      }
    }
    if (last) break;
    start = tab + 1;
  }
  return 0;
}
