// Which calculation each button runs, which boxes it reads and which labels it writes, as one
// constant table. Data only, no toolkit: the Qt window and the web page both click through it.
#pragma once

#include <array>
#include <string_view>

#include "calculation.h"
#include "control_table.h"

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

// Whether `name` is a control of the table of the given kind.
constexpr bool IsControl(const char* name, ControlKind kind) {
  for (const ControlSpec& c : kControls) {
    if (std::string_view(c.name) == name) return c.kind == kind;
  }
  return false;
}

// Every wire names a button, boxes and labels that the control table holds.
constexpr bool WiresNameControls() {
  for (const Wire& w : kWiring) {
    if (!IsControl(w.button, ControlKind::Button)) return false;
    for (const char* input : w.inputs) {
      if (input && !IsControl(input, ControlKind::TextBox)) return false;
    }
    for (const char* output : w.outputs) {
      if (output && !IsControl(output, ControlKind::Label)) return false;
    }
  }
  return true;
}
static_assert(WiresNameControls(), "a wire names a control that the control table lacks");

}  // namespace quorvane::form
