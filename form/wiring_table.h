// Which calculation each button runs, which boxes it reads and which labels it writes, as one
// constant table. Data only, no toolkit: the Qt window and the web page both click through it.
#pragma once

#include <array>

#include "calculation.h"

namespace quorvane::form {

struct Wire {
  const char* button;
  Kind kind;
  Design design;
  ChiSquareDf df;
  std::array<const char*, 4> inputs;   // in the calculation's argument order
  std::array<const char*, 2> outputs;  // in writing order
};

// clang-format off
inline constexpr std::array<Wire, 7> kWiring = {{
  {"Command1", Kind::Means,     Design::BG, ChiSquareDf::One,         {"Text1", "Text2", "Text3"}, {"Label6", "Label7"}},
  {"Command2", Kind::Means,     Design::WG, ChiSquareDf::One,         {"Text1", "Text2", "Text3"}, {"Label6", "Label7"}},
  {"Command3", Kind::F,         Design::BG, ChiSquareDf::One,         {"Text4", "Text8", "Text5"}, {"Label14", "Label15"}},
  {"Command4", Kind::F,         Design::WG, ChiSquareDf::One,         {"Text4", "Text8", "Text5"}, {"Label14", "Label15"}},
  {"Command5", Kind::Table,     Design::BG, ChiSquareDf::One,         {"ul", "ur", "ll", "lr"},    {"Label24", "Label21"}},
  {"Command6", Kind::ChiSquare, Design::BG, ChiSquareDf::One,         {"Text6", "Text7"},          {"Label22"}},
  {"Command7", Kind::ChiSquare, Design::BG, ChiSquareDf::MoreThanOne, {"Text6", "Text7"},          {"Label22"}},
}};
// clang-format on

}  // namespace quorvane::form
