// The core as the web page sees it, compiled to WebAssembly: one click, run through the same
// calculations as the Qt window's (the layout arrives inlined in the page, made by layout.cpp).
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "calculation.h"
#include "numbers.h"
#include "wiring_table.h"

namespace {

using namespace quorvane;
using namespace quorvane::form;
using Json = nlohmann::ordered_json;

}  // namespace

extern "C" {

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
    // Fewer inputs than the wire has: the rest are empty, as empty boxes.
    request.inputs[i] =
        start <= all.size() ? std::string_view(all).substr(start, end - start) : std::string_view();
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
