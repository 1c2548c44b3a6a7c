// One calculation named as data (kind, design or df, input texts) and run with one call, so that
// the window's buttons and the command line pick calculations from tables, not from code.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "effect_sizes.h"
#include "numbers.h"

namespace quorvane {

enum class Kind { Means, F, Table, ChiSquare };

struct Request {
  Kind kind = Kind::Means;
  Design design = Design::BG;         // means and f
  ChiSquareDf df = ChiSquareDf::One;  // chisq
  std::array<std::string_view, 4> inputs{};
};

// Runs the request and hands each result to `deliver(name, text)` in the window's writing order:
// means d, r; f d, r (text null when there is no d); table chisq, r; chisq r. A CalcError
// propagates after the results produced before it (only the chisq of `table`) were emitted.
template <typename Deliver>
void RunRequest(const Request& request, DecimalSeparator separator, Deliver&& deliver) {
  const auto& in = request.inputs;
  switch (request.kind) {
    case Kind::Means: {
      const DAndR out = EffectFromMeans(request.design, in[0], in[1], in[2], separator);
      deliver("d", &out.d);
      deliver("r", &out.r);
      break;
    }
    case Kind::F: {
      const OptionalDAndR out = EffectFromF(request.design, in[0], in[1], in[2], separator);
      deliver("d", out.d ? &*out.d : nullptr);
      deliver("r", &out.r);
      break;
    }
    case Kind::Table: {
      const std::string r =
          ChiSquareFromTable(in[0], in[1], in[2], in[3], separator,
                             [&](const std::string& chi_square) { deliver("chisq", &chi_square); });
      deliver("r", &r);
      break;
    }
    case Kind::ChiSquare: {
      const std::string r = RFromChiSquare(request.df, in[0], in[1], separator);
      deliver("r", &r);
      break;
    }
  }
}

}  // namespace quorvane
