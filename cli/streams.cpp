/*
 * Runs batch records from an input stream to standard output. RunBatch cuts each block read at its
 * line feeds, has AppendBatchLine turn the lines into results, and collects these in one string
 * that WriteWhenFull empties. Write results are not looked at one by one: stdio keeps an error
 * flag on the stream, which WriteFailed tests at the end.
 */
#include "streams.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "requests.h"

namespace quorvane::cli {

void WriteWhenFull(std::string& out) {
  if (out.size() >= kChunk) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
  }
}

bool ReadFailed(std::FILE* in, const char* what) {
  if (!std::ferror(in)) return false;
  std::fprintf(stderr, "quorvane-calc: error reading %s: %s\n", what, std::strerror(errno));
  return true;
}

bool WriteFailed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return false;
  std::fprintf(stderr, "quorvane-calc: error writing the results: %s\n", std::strerror(errno));
  return true;
}

std::FILE* OpenInput(std::string_view name) {
  if (name == "-") return stdin;
  const std::string path(name);
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "quorvane-calc: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
  }
  return in;
}

int RunBatch(std::FILE* in, DecimalSeparator separator) {
  std::vector<char> chunk(kChunk);
  std::string carry, out;
  // Output is written once it reaches kChunk, so result lines shorter than a chunk fit without
  // reallocation.
  out.reserve(2 * kChunk);
  bool any_invalid = false;

  const auto record = [&](std::string_view line) {
    if (!AppendBatchLine(line, separator, out)) any_invalid = true;
    out += '\n';
    WriteWhenFull(out);
  };

  std::size_t got;
  while ((got = std::fread(chunk.data(), 1, kChunk, in)) > 0) {
    std::string_view rest(chunk.data(), got);
    for (std::size_t nl; (nl = rest.find('\n')) != std::string_view::npos;) {
      // A line wholly inside the block is passed on without a copy. If blocks end as "a\nb" and go
      // on with "c\n", b waits in carry and bc becomes the record.
      if (carry.empty()) {
        record(rest.substr(0, nl));
      } else {
        carry.append(rest.substr(0, nl));
        record(carry);
        carry.clear();
        if (carry.capacity() > 4 * kChunk) carry.shrink_to_fit();  // give back a huge line
      }
      rest.remove_prefix(nl + 1);
    }
    carry.append(rest);
  }
  if (!carry.empty()) record(carry);  // a last line without its line end
  std::fwrite(out.data(), 1, out.size(), stdout);
  // A stream failure gives 2 even when records were invalid too.
  if (ReadFailed(in, "the records") || WriteFailed()) return 2;
  return any_invalid ? 1 : 0;
}

}  // namespace quorvane::cli
