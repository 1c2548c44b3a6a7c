// The four calculations: worked examples, each error, and which error comes first.
#include "effect_sizes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvane {
namespace {

// Each call takes the separator as an argument, so a case can exercise comma input without
// changing the process locale. Under this one "5.5" reads as a number and "5,5" is refused with
// error 13; under kComma it is the other way round.
const DecimalSeparator kFullStop{"."};
const DecimalSeparator kComma{","};

// Runs a calculation and returns its texts joined by '|', or "error N".
template <typename F>
std::string Outcome(F&& calculation) {
  // Only CalcError is turned into text. An exception of another type leaves this function and
  // fails the test, so it cannot pass for an expected error.
  try {
    // The calculation must run inside this try block, which is why callers pass a lambda and not a
    // finished result.
    return calculation();
  } catch (const CalcError& e) {
    // The tables expect four numbers: 5 for the root of a negative value, 6 for overflow and for 0
    // / 0, 11 for a nonzero value divided by 0, and 13 for text that is not a number.
    return "error " + std::to_string(e.number());
  }
}

// One row of inputs with the joined text it must give. The numbers stay as text because reading
// them is part of what is tested: a blank, a wrong separator or a value out of range has to reach
// the calculation as typed.
struct MeansCase {
  const char* name;
  // Picks the formula and also the precision of reading: "1e39" overflows as a Single under BG
  // (error 6) but is an ordinary Double under WG.
  Design design;
  std::string mean1, mean2, ms;
  DecimalSeparator separator;
  const char* expected;
};

TEST(EffectFromMeans, Table) {
  // For means 10 and 8 with MSerror 4, BG gives d = 2 / sqrt(4) = 1 and r = 1 / sqrt(1 + 4) =
  // 0.4472. WG doubles MSerror, so d = 2 / sqrt(8) = 0.7071 and r = d / sqrt(d * d + 1) = 0.57735,
  // shown as 0.5773. Results are cut after four decimals, not rounded, and trailing zeros are
  // dropped. Swapping the means changes nothing, as d carries no sign.
  const std::vector<MeansCase> cases = {
      {"worked example BG", Design::BG, "10", "8", "4", kFullStop, "1|0.4472"},
      {"worked example WG", Design::WG, "10", "8", "4", kFullStop, "0.7071|0.5773"},
      {"swapped means BG", Design::BG, "8", "10", "4", kFullStop, "1|0.4472"},
      {"swapped means WG", Design::WG, "8", "10", "4", kFullStop, "0.7071|0.5773"},
      {"equal means", Design::BG, "3", "3", "2", kFullStop, "0|0"},
      {"equal means WG", Design::WG, "3", "3", "2", kFullStop, "0|0"},
      {"trailing zero dropped BG", Design::BG, "5.5", "4.25", "2.3", kFullStop, "0.8242|0.381"},
      {"trailing zero dropped WG", Design::WG, "5.5", "4.25", "2.3", kFullStop, "0.5828|0.5035"},
      // 3.1 as a Single is 3.0999999046..., so d lies just below 1.05; as Doubles it is 1.05.
      {"Single reading BG", Design::BG, "3.1", "1", "4", kFullStop, "1.0499|0.4648"},
      {"Double reading WG", Design::WG, "3.1", "1", "4", kFullStop, "0.7424|0.5961"},
      {"comma locale BG", Design::BG, "5,5", "4,25", "2,3", kComma, "0,8242|0,381"},
      {"comma locale WG", Design::WG, "5,5", "4,25", "2,3", kComma, "0,5828|0,5035"},
      {"full stop in comma locale", Design::BG, "5.5", "4", "2", kComma, "error 13"},
      {"comma in full-stop locale WG", Design::WG, "5,5", "4", "2", kFullStop, "error 13"},
      {"empty mean1", Design::BG, "", "1", "1", kFullStop, "error 13"},
      {"blank MSerror WG", Design::WG, "1", "2", " ", kFullStop, "error 13"},
      {"beyond Single BG", Design::BG, "1e39", "1", "1", kFullStop, "error 6"},
      {"beyond Single is fine in WG", Design::WG, "1e39", "0", "0.5", kFullStop, "1E+39|1"},
      {"negative MSerror", Design::BG, "1", "2", "-4", kFullStop, "error 5"},
      {"negative MSerror WG", Design::WG, "1", "2", "-4", kFullStop, "error 5"},
      {"zero MSerror", Design::BG, "1", "2", "0", kFullStop, "error 11"},
      {"zero MSerror equal means", Design::BG, "2", "2", "0", kFullStop, "error 6"},
      {"zero MSerror WG", Design::WG, "1", "2", "0", kFullStop, "error 11"},
      {"zero MSerror equal means WG", Design::WG, "2", "2", "0", kFullStop, "error 6"},
      {"WG difference overflow", Design::WG, "1e308", "-1e308", "1", kFullStop, "error 6"},
      {"WG doubled MSerror overflow", Design::WG, "1", "2", "1e308", kFullStop, "error 6"},
      {"WG d squared overflow", Design::WG, "1e300", "0", "1e-300", kFullStop, "error 6"},
      {"BG tiny MSerror", Design::BG, "3e38", "-3e38", "1e-45", kFullStop, "1.6028243373142E+61|1"},
      // Order: the first failing step decides, whatever the later inputs hold.
      {"mean1 bad before MSerror", Design::BG, "x", "1", "-1", kFullStop, "error 13"},
      {"mean1 overflow before mean2 text", Design::BG, "1e39", "x", "1", kFullStop, "error 6"},
      {"MSerror text before negative root", Design::BG, "1", "2", "-", kFullStop, "error 13"},
      {"WG mean2 read before MSerror", Design::WG, "1", "x", "-1", kFullStop, "error 13"},
      {"WG overflow before MSerror text", Design::WG, "1e308", "-1e308", "x", kFullStop, "error 6"},
  };
  for (const auto& c : cases) {
    // Outcome returns a std::string, so the comparison with the const char* in the row is by
    // content, not by pointer.
    EXPECT_EQ(Outcome([&] {
                const auto out = EffectFromMeans(c.design, c.mean1, c.mean2, c.ms, c.separator);
                return out.d + "|" + out.r;
              }),
              c.expected)
        << c.name;
  }
}

// Both degrees of freedom are text too, since whether a d exists depends on the value df_effect
// has once read: "1.0", "1e0" and "1.00000001" all count as one, "1.0000001" does not.
struct FCase {
  const char* name;
  Design design;
  std::string f, df_effect, df_error;
  const char* expected;  // "d|r", or "-|r" where there is no d
};

TEST(EffectFromF, Table) {
  // For F = 9 with df 1 and 28, BG gives d = 2 * 3 / sqrt(28 + 2) = 1.0954 and WG gives d = 3 /
  // sqrt(28 + 1) = 0.557. Both share r = sqrt(9 / (9 + 28)) = 0.4931. The two divisors explain why
  // df error -2 divides by zero in BG and -1 does so in WG. Nothing caps r at 1: F = 4 with df
  // error -1.5 gives sqrt(4 / 2.5) = 1.2649.
  const std::vector<FCase> cases = {
      {"one df BG", Design::BG, "9", "1", "28", "1.0954|0.4931"},
      {"one df WG", Design::WG, "9", "1", "28", "0.557|0.4931"},
      {"two df BG has no d", Design::BG, "4.5", "2", "30", "-|0.4803"},
      {"two df WG has no d", Design::WG, "4.5", "2", "30", "-|0.4803"},
      {"df 1.0 counts as one", Design::BG, "9", "1.0", "28", "1.0954|0.4931"},
      {"df nearest Single 1 counts as one", Design::WG, "9", "1.00000001", "28", "0.557|0.4931"},
      {"df 1e0 counts as one", Design::BG, "9", "1e0", "28", "1.0954|0.4931"},
      {"df just above one has no d", Design::BG, "9", "1.0000001", "28", "-|0.4931"},
      // 3 * 9.7 stored as a Single: with the Double product r would show 0.4943.
      {"Single product", Design::BG, "9.7", "3", "90", "-|0.4942"},
      {"Single product WG", Design::WG, "9.7", "3", "90", "-|0.4942"},
      {"F zero", Design::BG, "0", "1", "20", "0|0"},
      {"F zero two df", Design::WG, "0", "2", "20", "-|0"},
      {"blank boxes at start", Design::BG, " ", " ", " ", "error 13"},
      {"empty df effect", Design::BG, "9", "", "28", "error 13"},
      {"F beyond Single", Design::BG, "1e39", "1", "28", "error 6"},
      {"product beyond Single", Design::BG, "3e38", "2", "28", "error 6"},
      {"negative F one df", Design::BG, "-1", "1", "28", "error 5"},
      {"df error below -2 BG", Design::BG, "4", "1", "-3", "error 5"},
      {"df error below -1 WG", Design::WG, "4", "1", "-1.5", "error 5"},
      {"df error -2 BG", Design::BG, "4", "1", "-2", "error 11"},
      {"df error -2 BG with F 0", Design::BG, "0", "1", "-2", "error 6"},
      {"df error -1 WG", Design::WG, "4", "1", "-1", "error 11"},
      {"df error -1 WG with F 0", Design::WG, "0", "1", "-1", "error 6"},
      {"df error between -2 and 0 BG", Design::BG, "4", "1", "-1.5", "5.6568|1.2649"},
      {"x + dfe zero", Design::BG, "2", "3", "-6", "error 11"},
      {"x and dfe zero", Design::BG, "0", "3", "0", "error 6"},
      {"F zero with df effect zero and df error zero", Design::WG, "5", "0", "0", "error 6"},
      {"negative quotient", Design::BG, "4", "2", "-10", "error 5"},
      {"negative F two df", Design::BG, "-4", "2", "30", "error 5"},
      {"negative F two df, negative sum", Design::BG, "-4", "2", "-30", "-|0.4588"},
      // Reading order is F, then df error, then df effect.
      {"df error read before df effect", Design::BG, "9", "x", "1e39", "error 6"},
      {"F read first", Design::BG, "x", "1e39", "1e39", "error 13"},
      {"d fails before r", Design::BG, "-1", "1", "0", "error 5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Outcome([&] {
                // The parameters go in as F, df effect, df error, which is not the order in which
                // they are read. Swapping the last two here would still compile, as all are
                // strings.
                const auto out = EffectFromF(c.design, c.f, c.df_effect, c.df_error, kFullStop);
                // Here d is optional, unlike in EffectFromMeans. The "-" keeps a missing d
                // distinct from a d of "0", which F = 0 with one df gives.
                return out.d.value_or("-") + "|" + out.r;
              }),
              c.expected)
        << c.name;
  }
}

// The four cells of a 2 x 2 table, upper row first. They are read leniently, unlike the inputs of
// the other calculations: "12abc" counts as 12, "1,5" as 1 and a blank as 0, where a strict
// reading would raise error 13.
struct TableCase {
  const char* name;
  std::string ul, ur, ll, lr;
  const char* expected;  // "X2|r"; on error, the X2 delivered before it, if any, then "error N"
};

TEST(ChiSquareFromTable, Table) {
  // X2 is N (ul * lr - ur * ll)^2 over the product of the row and column sums, cut after three
  // decimals. For 20, 10, 10, 20 that is 60 * 300^2 / 30^4 = 6.666. r is then taken from the cut
  // text's value: 30, 20, 15, 35 gives X2 = 9.0909, shown as 9.09, and sqrt(9.09 / 100) = 0.3014,
  // where the uncut X2 would give 0.3015.
  const std::vector<TableCase> cases = {
      {"truncated not rounded", "20", "10", "10", "20", "6.666|0.3333"},
      {"second example", "30", "10", "15", "25", "11.428|0.3779"},
      {"r from truncated X2", "30", "20", "15", "35", "9.09|0.3014"},
      {"equal proportions", "10", "10", "10", "10", "0|0"},
      {"lenient 12abc", "12abc", "10", "10", "20", "2.339|0.212"},
      {"lenient comma reads 1", "1,5", "3", "4", "2", "1.666|0.4081"},
      {"blank cell is zero", " ", "10", "10", "20", "4.444|0.3333"},
      {"all empty", "", "", "", "", "error 6"},
      {"all zero", "0", "0", "0", "0", "error 6"},
      {"zero row", "0", "0", "5", "5", "error 6"},
      {"zero column", "0", "5", "0", "5", "error 6"},
      {"negative entries, N zero", "2", "-1", "-1", "0", "error 11"},
      {"negative entries, zero product over N zero", "1", "1", "-1", "-1", "error 6"},
      {"negative X2 fails in r", "29", "-9", "218", "-31", "-6.331|error 5"},
      {"cell beyond Double", "1" + std::string(400, '9'), "1", "1", "1", "error 6"},
      {"no exponent read", "1.7e308", "1", "1", "1", "0.078|0.1288"},
      {"row sum overflow", "1" + std::string(308, '0'), "1" + std::string(308, '0'), "1", "1",
       "error 6"},
  };
  for (const auto& c : cases) {
    // Declared outside the lambda so that it survives an exception, and anew for each case so that
    // no X2 carries over from the row before.
    std::string delivered;
    const std::string got = Outcome([&] {
      // X2 comes through the callback before r is computed, so a caller already has it when r
      // fails. The call is a statement of its own because delivered must be filled before it is
      // joined below.
      const std::string r = ChiSquareFromTable(c.ul, c.ur, c.ll, c.lr, kFullStop,
                                               [&](const std::string& x2) { delivered = x2; });
      return delivered + "|" + r;
    });
    // On success got already begins with X2. On an error Outcome has only "error N", so an X2
    // delivered earlier is put back in front: the row with X2 = -6.331 becomes "-6.331|error 5",
    // while a table of zeros, which delivers nothing, stays "error 6".
    EXPECT_EQ(got.rfind("error", 0) == 0 && !delivered.empty() ? delivered + "|" + got : got,
              c.expected)
        << c.name;
  }
}

TEST(ChiSquareFromTable, UsesTheLocaleOnlyForTheResultText) {
  std::string x2;
  // The cells are whole numbers, so the separator can show only in the two texts written. They are
  // those of the first table row with commas.
  EXPECT_EQ(
      ChiSquareFromTable("20", "10", "10", "20", kComma, [&](const std::string& t) { x2 = t; }),
      "0,3333");
  EXPECT_EQ(x2, "6,666");
}

TEST(RFromChiSquare, Table) {
  const struct {
    const char* name;
    // Decides the divisor: N for one df, X2 + N for more. With X2 = 3.84 and N = 100, r is
    // sqrt(3.84 / 100) = 0.1959 or sqrt(3.84 / 103.84) = 0.1923. Hence N = 0 fails in the first,
    // and X2 = 4 with N = -4 in the second.
    ChiSquareDf df;
    std::string x2, n;
    const char* expected;
  } cases[] = {
      {"df 1", ChiSquareDf::One, "3.84", "100", "0.1959"},
      {"df > 1", ChiSquareDf::MoreThanOne, "3.84", "100", "0.1923"},
      {"df 1 exact", ChiSquareDf::One, "10", "40", "0.5"},
      {"df > 1 second", ChiSquareDf::MoreThanOne, "10", "40", "0.4472"},
      {"empty X2", ChiSquareDf::One, "", "40", "error 13"},
      {"N beyond Single", ChiSquareDf::One, "1", "1e39", "error 6"},
      {"N zero", ChiSquareDf::One, "4", "0", "error 11"},
      {"N zero and X2 zero", ChiSquareDf::One, "0", "0", "error 6"},
      {"sum zero", ChiSquareDf::MoreThanOne, "4", "-4", "error 11"},
      {"sum zero, both zero", ChiSquareDf::MoreThanOne, "0", "-0", "error 6"},
      {"negative X2", ChiSquareDf::One, "-4", "40", "error 5"},
      {"negative N", ChiSquareDf::MoreThanOne, "4", "-40", "error 5"},
      {"X2 read before N", ChiSquareDf::One, "x", "1e39", "error 13"},
  };
  for (const auto& c : cases) {
    // This calculation yields r alone, so its text needs no '|' joining.
    EXPECT_EQ(Outcome([&] { return RFromChiSquare(c.df, c.x2, c.n, kFullStop); }), c.expected)
        << c.name;
  }
}

}  // namespace
}  // namespace quorvane
