// The SHA-256 of an input read in pieces, as an audit names it: Nettle's natively, Node.js's own
// crypto in the build that runs there (Emscripten has no Nettle).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorvane::cli {

struct Sha256State;
struct Sha256Deleter {
  void operator()(Sha256State* state) const;
};
using Sha256 = std::unique_ptr<Sha256State, Sha256Deleter>;

Sha256 Sha256Start();
void Sha256Add(Sha256State& state, std::string_view bytes);
// The digest in lower-case hexadecimal; the state is spent.
std::string Sha256Hex(Sha256State& state);

}  // namespace quorvane::cli
