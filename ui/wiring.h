// Which calculation each button runs, which boxes it reads and which labels it writes, as one
// constant table; and the one click path that serves all seven buttons.
#pragma once

#include <array>
#include <functional>

#include "calculation.h"
#include "numbers.h"

class QWidget;

namespace quorvane::ui {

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

// Shows a calculation error to the user; the window stays open and unchanged.
using ErrorPresenter = std::function<void(QWidget* form, const CalcError& error)>;

// The separator of the user's locale (QLocale's default), for the core.
DecimalSeparator SeparatorOfLocale();

// A click: reads the wire's input boxes, runs its calculation and writes each result into its
// label as it arrives, so an X² written before a failure stays shown; a result the calculation
// does not give (d for more than one df) clears its label. A CalcError goes to `present_error`;
// nothing else in the window changes.
void Click(QWidget* form, const Wire& wire, const ErrorPresenter& present_error);

}  // namespace quorvane::ui
