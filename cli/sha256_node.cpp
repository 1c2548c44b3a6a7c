#include <emscripten.h>

#include "sha256.h"

namespace quorvane::cli {

namespace {

// Node's hash objects live in a table on the JavaScript side, known here by their place in it.
// clang-format off
EM_JS(int, NodeHashStart, (), {
  if (!Module.quorvaneHashes) Module.quorvaneHashes = [];
  const hashes = Module.quorvaneHashes;
  hashes.push(require("crypto").createHash("sha256"));
  return hashes.length - 1;
});
EM_JS(void, NodeHashAdd, (int id, const char* bytes, int size), {
  Module.quorvaneHashes[id].update(HEAPU8.subarray(bytes, bytes + size));
});
EM_JS(void, NodeHashHex, (int id, char* out, int size), {
  stringToUTF8(Module.quorvaneHashes[id].digest("hex"), out, size);
});
EM_JS(void, NodeHashEnd, (int id), {
  Module.quorvaneHashes[id] = undefined;
});
// clang-format on

}  // namespace

struct Sha256State {
  int id;
};

void Sha256Deleter::operator()(Sha256State* state) const {
  NodeHashEnd(state->id);
  delete state;
}

Sha256 Sha256Start() {
  return Sha256(new Sha256State{NodeHashStart()});
}

void Sha256Add(Sha256State& state, std::string_view bytes) {
  NodeHashAdd(state.id, bytes.data(), static_cast<int>(bytes.size()));
}

std::string Sha256Hex(Sha256State& state) {
  char hex[65] = {};
  NodeHashHex(state.id, hex, sizeof hex);
  return hex;
}

}  // namespace quorvane::cli
