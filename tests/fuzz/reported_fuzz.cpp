// Fuzzes the reading of printed results: a paragraph through FindResults and Extract, and each
// text as a row's reported column reads it. The first byte picks the decimal mark. Checked:
// - every result lies inside the text, in order, none overlapping the one before (results
//   printed together, "ts(31) = 4.12 and 3.05", share their one place);
// - a reading has finite numbers, df and N above 0 and at most a sample's, a p from 0 to 1, and
//   its checks run (on every statistic the reading allows) without fault.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checks.h"
#include "extract.h"
#include "reported.h"
#include "row_checks.h"

namespace {

namespace meta = quorvane::meta;

[[noreturn]] void Fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "property broken: %s\ntext: %.*s\n", what, static_cast<int>(text.size()),
               text.data());
  std::abort();
}

void Check(const meta::Reported& r, std::string_view text) {
  if (!std::isfinite(r.value.value)) Fail("a value not finite", text);
  for (const auto& v : {r.df1, r.df2, r.n}) {
    if (v && !(*v > 0 && *v <= 1e9)) Fail("df or N out of range", text);
  }
  if (r.p && !(r.p->value.value >= 0 && r.p->value.value <= 1)) Fail("p out of range", text);
  if (meta::IsTest(r.statistic) && r.statistic != meta::Statistic::z && !r.df1 && !r.df2) {
    Fail("a test without its df", text);
  }
  (void)meta::ResultChecks(r);
  (void)meta::PrintedZero(r);
  if (r.Text().empty()) Fail("no text", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const char decimal = data[0] & 1 ? ',' : '.';
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t after = 0;
  const meta::Found* last = nullptr;
  for (const meta::Found& f : meta::FindResults(text, decimal)) {
    const bool together = last && !f.alone.empty() && !last->alone.empty() &&
                          f.begin == last->begin && f.end == last->end;
    if ((f.begin < after && !together) || f.begin > f.end || f.end > text.size()) {
      Fail("a result's place", text);
    }
    after = f.end;
    last = &f;
    if (const auto* r = std::get_if<meta::Reported>(&f.reading)) Check(*r, text);
  }
  (void)quorvane::cli::Extract(text, decimal);
  const auto read = meta::ReadReported(text, decimal);
  if (const auto* r = std::get_if<meta::Reported>(&read)) Check(*r, text);
  // A p printed alone: a p from 0 to 1, an N a whole number.
  if (const auto alone = meta::ReadPAlone(text, decimal)) {
    if (!(alone->p.value.value >= 0 && alone->p.value.value <= 1)) Fail("p alone out of range", text);
    if (alone->n && !(*alone->n >= 1 && *alone->n == std::floor(*alone->n))) Fail("p alone's N", text);
    if (alone->p.Text().empty()) Fail("p alone: no text", text);
  }
  return 0;
}
