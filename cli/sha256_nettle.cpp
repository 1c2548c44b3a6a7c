/*
 * Hashes input piece by piece with Nettle: a context on the heap is initialised, fed each piece in
 * order and read out as 64 hexadecimal digits.
 */
#include <nettle/sha2.h>

#include <cstdint>

#include "sha256.h"

namespace quorvane::cli {

struct Sha256State {
  sha256_ctx context;
};

// The header only declares Sha256State, so the delete stands where the type is complete.
void Sha256Deleter::operator()(Sha256State* state) const {
  delete state;
}

Sha256 Sha256Start() {
  Sha256 state(new Sha256State);
  sha256_init(&state->context);
  return state;
}

void Sha256Add(Sha256State& state, std::string_view bytes) {
  sha256_update(&state.context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

std::string Sha256Hex(Sha256State& state) {
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&state.context, sizeof digest, digest);
  std::string hex;
  for (std::uint8_t b : digest) {
    constexpr char kHex[] = "0123456789abcdef";
    // High half first: 0x3f gives 3, then f.
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  return hex;
}

}  // namespace quorvane::cli
