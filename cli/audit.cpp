/*
 * Builds the audit page in two stages. Study appends each section to a temporary file and folds
 * the study into summary_, while Input feeds the hash. Finish then writes the head, which needs
 * the final hash and summary, and copies the sections after it.
 */
#include "audit.h"

#include "audit_html.h"

namespace quorvane::cli {

namespace {

void Put(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

}  // namespace

AuditPage::AuditPage(std::string path)
    : path_(std::move(path)), sections_(std::tmpfile()), sha_(Sha256Start()) {}

AuditPage::~AuditPage() {
  if (sections_) std::fclose(sections_);
}

void AuditPage::Input(std::string_view bytes) {
  Sha256Add(*sha_, bytes);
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
  const std::string hex = Sha256Hex(*sha_);
  std::FILE* out = std::fopen(path_.c_str(), "wb");
  if (!out) return false;
  Put(out, AuditHead({std::string("quorvane-calc ") + QUORVANE_VERSION, command, options, input,
                      hex, studies, summary_}));
  // Back to the start; C also requires a reposition between writing a stream and reading it.
  std::rewind(sections_);
  char chunk[1 << 16];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, sections_)) > 0;) {
    std::fwrite(chunk, 1, got, out);
  }
  Put(out, kAuditTail);
  const bool ok = !std::ferror(sections_) && !std::ferror(out);
  // fclose stands first, so the page is closed even when ok is false.
  return std::fclose(out) == 0 && ok;
}

}  // namespace quorvane::cli
