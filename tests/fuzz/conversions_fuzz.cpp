// Fuzzes the conversions and the result text. The first byte picks the separator ('.' or ','),
// the rest is the typed text. Checked on every input, beyond "no crash":
// - strict conversions return a value or raise TypeMismatch or Overflow, nothing else;
// - ToSingle and ToDouble agree on what is a number;
// - ValOf never raises TypeMismatch;
// - the text DisplayText writes for any returned value reads back under the same separator,
//   to a value that shows as the same text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "numbers.h"

using namespace quorvane;

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "property broken: %s\n", what);
  std::abort();
}

void CheckShown(double value, DecimalSeparator separator) {
  if (!std::isfinite(value)) Fail("a conversion returned a value that is not finite");
  const std::string shown = DisplayText(value, separator);
  try {
    if (DisplayText(ToDouble(shown, separator), separator) != shown)
      Fail("text reads back changed");
  } catch (const CalcError&) {
    Fail("a shown text does not read back");
  }
}

// The kind a strict conversion raised, or 0 when it returned a value.
template <typename F>
int Strict(F&& convert, DecimalSeparator separator) {
  try {
    CheckShown(convert(), separator);
    return 0;
  } catch (const CalcError& e) {
    if (e.kind() != ErrorKind::TypeMismatch && e.kind() != ErrorKind::Overflow) {
      Fail("a strict conversion raised an arithmetic error");
    }
    return e.number();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const DecimalSeparator separator{(data[0] & 1) ? "," : "."};
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const int single = Strict([&] { return double{ToSingle(text, separator)}; }, separator);
  const int dbl = Strict([&] { return ToDouble(text, separator); }, separator);
  if ((single == 13) != (dbl == 13)) Fail("ToSingle and ToDouble disagree on the syntax");
  if (dbl == 6 && single != 6) Fail("beyond Double range but not beyond Single range");

  try {
    CheckShown(ValOf(text), separator);
  } catch (const CalcError& e) {
    if (e.kind() != ErrorKind::Overflow) Fail("ValOf raised something other than Overflow");
  }
  return 0;
}
