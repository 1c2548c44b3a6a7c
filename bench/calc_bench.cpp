// Per-call cost of the conversions, the result text and each calculation from its input texts.
#include <benchmark/benchmark.h>

#include <string>

#include "effect_sizes.h"
#include "numbers.h"

namespace {

using namespace quorvane;
// With this separator an unsigned text goes to ParseDecimal as it stands, while kComma makes
// ConvertStrict build a rewritten copy.
const DecimalSeparator kFullStop{"."};
const DecimalSeparator kComma{","};

void BM_ToSingle(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ToSingle(" 12.375 ", kFullStop));
}
BENCHMARK(BM_ToSingle);

// The comma is replaced by a full stop in a copy before parsing, so the value read is 12.375e-1,
// or 1.2375.
void BM_ToSingleComma(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ToSingle("12,375e-1", kComma));
}
BENCHMARK(BM_ToSingleComma);

// The text is built before the loop, so only the scan and the rounding of its 1002 characters are
// timed.
void BM_ToSingleThousandDigits(benchmark::State& state) {
  const std::string text = "0." + std::string(1000, '3');
  for (auto _ : state) benchmark::DoNotOptimize(ToSingle(text, kFullStop));
}
BENCHMARK(BM_ToSingleThousandDigits);

void BM_DisplayText(benchmark::State& state) {
  double v = 0.4472;
  for (auto _ : state) {
    // Makes the compiler assume v may have changed, so the formatting cannot be computed once and
    // reused.
    benchmark::DoNotOptimize(v);
    benchmark::DoNotOptimize(DisplayText(v, kFullStop));
  }
}
BENCHMARK(BM_DisplayText);

void BM_EffectFromMeans(benchmark::State& state) {
  const auto design = state.range(0) ? Design::WG : Design::BG;
  for (auto _ : state)
    benchmark::DoNotOptimize(EffectFromMeans(design, "5.5", "4.25", "2.3", kFullStop));
}
// Arg 0 runs BG, which reads Singles, and Arg 1 runs WG, which reads Doubles.
BENCHMARK(BM_EffectFromMeans)->Arg(0)->Arg(1);

// A df effect of 1 takes the branch that also computes d: 2 * 3 / 30^0.5 gives 1.0954, and r is (9
// / 37)^0.5, cut to 0.4931.
void BM_EffectFromF(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(EffectFromF(Design::BG, "9", "1", "28", kFullStop));
}
BENCHMARK(BM_EffectFromF);

// The callback's string copy is part of the timing. Expected counts are 22.5 and 27.5 in each row,
// so X^2 is 9.0909..., delivered as 9.09.
void BM_ChiSquareFromTable(benchmark::State& state) {
  std::string x2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ChiSquareFromTable("30", "20", "15", "35", kFullStop,
                                                [&](const std::string& t) { x2 = t; }));
  }
}
BENCHMARK(BM_ChiSquareFromTable);

void BM_RFromChiSquare(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(RFromChiSquare(ChiSquareDf::MoreThanOne, "3.84", "100", kFullStop));
  }
}
BENCHMARK(BM_RFromChiSquare);

// The empty text raises TypeMismatch before N is read, so this times one throw and catch.
void BM_CalcErrorRaised(benchmark::State& state) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(RFromChiSquare(ChiSquareDf::One, "", "100", kFullStop));
    } catch (const CalcError& e) {
      benchmark::DoNotOptimize(e.number());
    }
  }
}
BENCHMARK(BM_CalcErrorRaised);

}  // namespace
