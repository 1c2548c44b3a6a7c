// The audit of a meta run as one self-contained HTML page: the tool, the command line, the input
// file's name and SHA-256, then one section per study with its label, the values used, the
// formulas, what they gave, the assumptions made and the checks. It prints well.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audit_html.h"
#include "meta_table.h"
#include "sha256.h"

namespace quorvane::cli {

class AuditPage {
 public:
  // The page goes to `path` when Finish is called; the sections wait in a temporary file, so
  // that a run of any length holds one study at a time.
  explicit AuditPage(std::string path);
  ~AuditPage();
  AuditPage(const AuditPage&) = delete;
  AuditPage& operator=(const AuditPage&) = delete;

  bool Ok() const { return sections_ != nullptr; }
  // The input's bytes as they are read, for its SHA-256.
  void Input(std::string_view bytes);
  void Study(const StudyRecord& study);
  // The checks across the studies, per row from 0, once the table is read: listed first.
  void Across(const std::vector<std::string>& said);
  // Writes the page; false (errno says why) when it cannot be written.
  bool Finish(const std::string& command, const std::string& options, const std::string& input,
              std::size_t studies);

 private:
  std::string path_;
  std::FILE* sections_ = nullptr;
  Sha256 sha_;
  AuditSummary summary_;
};

}  // namespace quorvane::cli
