// The window's layout as JSON: the control table, the wiring table, the picture's values and the
// look's constants, from which the page builds itself as the Qt window builds itself.
#include "layout.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "control_table.h"
#include "look.h"
#include "wiring_table.h"

namespace quorvane::web {

namespace {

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

}  // namespace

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
                     {"pictureMargin", kPictureMargin},
                     {"viewSwitchPixels", kViewSwitchPixels}};
  const Json layout = {{"caption", kFormCaption},
                       {"width", kFormWidth},
                       {"height", kFormHeight},
                       {"look", look},
                       {"controls", controls},
                       {"wiring", wiring},
                       {"criticalValues", critical_values}};
  return layout.dump();
}

}  // namespace quorvane::web
