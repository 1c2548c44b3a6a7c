// The window's layout as the page reads it: one JSON text, made when the page is built and
// inlined into it, so that the page lays itself out before its WebAssembly has arrived.
#pragma once

#include <string>

namespace quorvane::web {

std::string Layout();

}  // namespace quorvane::web
