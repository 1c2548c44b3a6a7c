#include <emscripten.h>

#include "environment.h"

namespace quorvane::cli {

namespace {

// Intl gives the separator of the locale that LC_ALL, LC_NUMERIC or LANG names, as glibc would.
// clang-format off
EM_JS(void, NodeLocaleSeparator, (char* out, int size), {
  const env = process.env;
  const name = env.LC_ALL || env.LC_NUMERIC || env.LANG || "C";
  const tag = name.split(".")[0].replace("_", "-");
  let separator = ".";
  if (tag !== "C" && tag !== "POSIX") {
    try {
      const part = new Intl.NumberFormat(tag).formatToParts(1.5).find(p => p.type === "decimal");
      if (part) separator = part.value;
    } catch (e) {
    }
  }
  stringToUTF8(separator, out, size);
});
// clang-format on

}  // namespace

DecimalSeparator SeparatorFromEnvironment() {
  char separator[16] = {};
  NodeLocaleSeparator(separator, sizeof separator);
  return DecimalSeparator{separator};
}

}  // namespace quorvane::cli
