// The core as the web page sees it, compiled to WebAssembly: the window's layout (the control
// table, the wiring table, the picture's values and the look's constants, as JSON, so the page
// builds itself from the same tables as the Qt window) and one click, run through the same
// calculations.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "calculation.h"
#include "control_table.h"
#include "look.h"
#include "numbers.h"
#include "wiring_table.h"

namespace {

using namespace quorvane;
using namespace quorvane::form;
using Json = nlohmann::ordered_json;

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return "label";
    case ControlKind::TextBox:
      return "box";
    case ControlKind::Button:
      return "button";
    case ControlKind::Picture:
      return "picture";
  }
  return "";
}

// "#rrggbb", as CSS writes a colour.
std::string Css(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// A text of the tables, or null where the table has none.
Json Text(const char* text) {
  return text ? Json(text) : Json(nullptr);
}

// The names of a wire's inputs or outputs, up to the first unused place.
template <std::size_t N>
Json Names(const std::array<const char*, N>& names) {
  Json list = Json::array();
  for (std::size_t i = 0; i < N && names[i]; ++i) list.push_back(names[i]);
  return list;
}

std::string Layout() {
  Json controls = Json::array();
  for (const ControlSpec& c : kControls) {
    controls.push_back(
        {{"name", c.name},
         {"kind", KindName(c.kind)},
         {"caption", c.caption},
         {"left", c.left},
         {"top", c.top},
         {"width", c.width},
         {"height", c.height},
         {"tab", c.tab_index},
         // No colour of its own (buttons, the picture): null.
         {"back", c.back == Back::NoBack ? Json(nullptr) : Json(Css(ColourOf(c.back)))},
         {"points", c.font.points},
         {"bold", c.font.bold},
         {"accessible", Text(c.accessible)}});
  }
  Json wiring = Json::array();
  for (const Wire& w : kWiring) {
    wiring.push_back(
        {{"button", w.button}, {"inputs", Names(w.inputs)}, {"outputs", Names(w.outputs)}});
  }
  Json critical_values = Json::array();
  for (const CriticalValue& v : kCriticalValues) {
    critical_values.push_back({v.probability, v.value});
  }
  const Json look = {{"orange", Css(kOrange)},
                     {"text", Css(kText)},
                     {"selection", Css(kSelection)},
                     {"selectedText", Css(kSelectedText)},
                     {"boxBorder", Css(kBoxBorder)},
                     {"buttonFace", Css(kButtonFace)},
                     {"darkSurround", Css(kDarkSurround)},
                     {"borderPixels", kBorderPixels},
                     {"buttonRadiusPixels", kButtonRadiusPixels},
                     {"focusOutlinePixels", kFocusOutlinePixels},
                     {"twipsPerPixel", kTwipsPerPixel},
                     {"defaultPoints", kDefaultPoints},
                     {"legibleShare", kLegibleShare},
                     {"pictureWidth", kPictureWidth},
                     {"pictureHeight", kPictureHeight},
                     {"pictureLinePixels", kPictureLinePixels},
                     {"pictureMargin", kPictureMargin}};
  const Json layout = {{"caption", kFormCaption},
                       {"width", kFormWidth},
                       {"height", kFormHeight},
                       {"look", look},
                       {"controls", controls},
                       {"wiring", wiring},
                       {"criticalValues", critical_values}};
  return layout.dump();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* quorvane_layout() {
  static const std::string layout = Layout();
  return layout.c_str();
}

// Runs the calculation of wire `wire` on the inputs (separated by U+001F, in the wire's order)
// with the decimal separator `separator`. Returns JSON: {"outputs":[[label, text or null], ...],
// "error":null or {"number":N,"description":"..."}}; outputs written before an error are listed.
EMSCRIPTEN_KEEPALIVE const char* quorvane_click(int wire, const char* inputs,
                                                const char* separator) {
  static std::string result;
  const Wire& w = kWiring.at(static_cast<std::size_t>(wire));
  const std::string all(inputs);
  Request request{w.kind, w.design, w.df, {}};
  std::size_t start = 0;
  for (std::size_t i = 0; i < request.inputs.size() && w.inputs[i]; ++i) {
    const std::size_t end = std::min(all.find('\x1f', start), all.size());
    request.inputs[i] = std::string_view(all).substr(start, end - start);
    start = end + 1;
  }
  Json outputs = Json::array();
  Json error = nullptr;
  try {
    RunRequest(request, DecimalSeparator{separator}, [&](const char*, const std::string* text) {
      outputs.push_back({w.outputs[outputs.size()], text ? Json(*text) : Json(nullptr)});
    });
  } catch (const CalcError& e) {
    error = {{"number", e.number()}, {"description", e.what()}};
  }
  result = Json{{"outputs", outputs}, {"error", error}}.dump();
  return result.c_str();
}

}  // extern "C"
