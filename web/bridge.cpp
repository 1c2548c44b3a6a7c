// The core as the web page sees it, compiled to WebAssembly: the window's layout (the control
// table, the wiring table and the picture's values, as JSON, so the page builds itself from the
// same tables as the Qt window) and one click, run through the same calculations.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "calculation.h"
#include "control_table.h"
#include "numbers.h"
#include "wiring_table.h"

namespace {

using namespace quorvane;
using namespace quorvane::form;

void Json(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      const char* hex = "0123456789abcdef";
      out += "\\u00";
      out += hex[(c >> 4) & 0xf];
      out += hex[c & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
}

void Json(std::string& out, const char* text) {
  if (text) {
    Json(out, std::string_view(text));
  } else {
    out += "null";
  }
}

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

// "#rrggbb", or null for a control with no colour of its own (buttons, the picture).
void JsonBack(std::string& out, Back back) {
  if (back == Back::NoBack) {
    out += "null";
    return;
  }
  const Rgb c = ColourOf(back);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  Json(out, text);
}

// The control names of a wire's inputs or outputs, up to the first unused place.
template <std::size_t N>
void JsonNames(std::string& out, const std::array<const char*, N>& names) {
  out += '[';
  for (std::size_t i = 0; i < N && names[i]; ++i) {
    if (i) out += ',';
    Json(out, names[i]);
  }
  out += ']';
}

std::string Layout() {
  std::string out = "{\"caption\":";
  Json(out, kFormCaption);
  out += ",\"width\":" + std::to_string(kFormWidth) + ",\"height\":" + std::to_string(kFormHeight);
  out += ",\"controls\":[";
  for (const ControlSpec& c : kControls) {
    if (&c != kControls.data()) out += ',';
    out += "{\"name\":";
    Json(out, c.name);
    out += ",\"kind\":";
    Json(out, KindName(c.kind));
    out += ",\"caption\":";
    Json(out, c.caption);
    out += ",\"left\":" + std::to_string(c.left) + ",\"top\":" + std::to_string(c.top) +
           ",\"width\":" + std::to_string(c.width) + ",\"height\":" + std::to_string(c.height) +
           ",\"tab\":" + std::to_string(c.tab_index) + ",\"back\":";
    JsonBack(out, c.back);
    out += ",\"points\":" + std::to_string(c.font.points) +
           ",\"bold\":" + (c.font.bold ? std::string("true") : std::string("false")) +
           ",\"accessible\":";
    Json(out, c.accessible);
    out += '}';
  }
  out += "],\"wiring\":[";
  for (const Wire& w : kWiring) {
    if (&w != kWiring.data()) out += ',';
    out += "{\"button\":";
    Json(out, w.button);
    out += ",\"inputs\":";
    JsonNames(out, w.inputs);
    out += ",\"outputs\":";
    JsonNames(out, w.outputs);
    out += '}';
  }
  out += "],\"criticalValues\":[";
  for (const CriticalValue& v : kCriticalValues) {
    if (&v != kCriticalValues.data()) out += ',';
    out += '[';
    Json(out, v.probability);
    out += ',';
    Json(out, v.value);
    out += ']';
  }
  out += "]}";
  return out;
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
  result = "{\"outputs\":[";
  std::size_t next = 0;
  try {
    RunRequest(request, DecimalSeparator{separator}, [&](const char*, const std::string* text) {
      if (next) result += ',';
      result += '[';
      Json(result, w.outputs[next++]);
      result += ',';
      if (text) {
        Json(result, *text);
      } else {
        result += "null";
      }
      result += ']';
    });
    result += "],\"error\":null}";
  } catch (const CalcError& error) {
    result += "],\"error\":{\"number\":" + std::to_string(error.number()) + ",\"description\":";
    Json(result, error.what());
    result += "}}";
  }
  return result.c_str();
}

}  // extern "C"
