#include "audit.h"

#include <nettle/sha2.h>

#include "audit_html.h"

namespace quorvane::cli {

namespace {

void Put(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace

AuditPage::AuditPage(std::string path)
    : path_(std::move(path)), sections_(std::tmpfile()), sha_(std::make_unique<sha256_ctx>()) {
  sha256_init(sha_.get());
}

AuditPage::~AuditPage() {
  if (sections_) std::fclose(sections_);
}

void AuditPage::Input(std::string_view bytes) {
  sha256_update(sha_.get(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
}

void AuditPage::Across(const std::vector<std::string>& said) {
  SummariseAcross(summary_, said);
}

void AuditPage::Study(const StudyRecord& s) {
  Put(sections_, AuditSection(s));
  Summarise(summary_, s);
}

bool AuditPage::Finish(const std::string& command, const std::string& options,
                       const std::string& input, std::size_t studies) {
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(sha_.get(), sizeof digest, digest);
  std::string hex;
  for (std::uint8_t b : digest) {
    constexpr char kHex[] = "0123456789abcdef";
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  std::FILE* out = std::fopen(path_.c_str(), "wb");
  if (!out) return false;
  Put(out, AuditHead({std::string("quorvane-calc ") + QUORVANE_VERSION, command, options, input,
                      hex, studies, summary_}));
  std::rewind(sections_);
  char chunk[1 << 16];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, sections_)) > 0;) {
    std::fwrite(chunk, 1, got, out);
  }
  Put(out, kAuditTail);
  const bool ok = !std::ferror(sections_) && !std::ferror(out);
  return std::fclose(out) == 0 && ok;
}

}  // namespace quorvane::cli
