// The audit page's HTML: how each effect size was made, one section per study after the facts
// of the run (tool, command, options, input and its SHA-256). Text only, no files: the command
// line writes it to a file (audit.h), the page's study sheet offers it for saving.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "meta_table.h"

namespace quorvane::cli {

// The rows a reader should look at first: those with a failed check or no result, and those the
// checks across the studies flag.
struct AuditSummary {
  std::string items;  // list items, the first kListed
  std::size_t flagged = 0;
  std::string across;  // list items of the checks across the studies
  std::size_t across_flagged = 0;
  std::vector<std::string> labels;  // each study's label, for the list across studies
  // The rows of each study named in a 'study' column, in order of first appearance.
  std::vector<std::pair<std::string, std::vector<std::size_t>>> studies;
  std::unordered_map<std::string, std::size_t> study_at;
  static constexpr std::size_t kListed = 1000;
};
void Summarise(AuditSummary& summary, const StudyRecord& study);
void SummariseAcross(AuditSummary& summary, const std::vector<std::string>& said);

struct AuditFacts {
  std::string tool, command, options, input, sha256;
  std::size_t studies;
  AuditSummary summary;
};

// The page up to its first study.
std::string AuditHead(const AuditFacts& facts);
// One study's section.
std::string AuditSection(const StudyRecord& study);
inline constexpr std::string_view kAuditTail = "</body></html>\n";

// The options a run was made with, in words: "measure SMD, level 95 %".
std::string Described(const MetaOptions& options);

// Text as HTML shows it: &, <, > and quotes escaped.
std::string Html(std::string_view text);

// Text as HTML, its numbers of more than seven significant figures shown to seven (as R prints
// them) with the full value on hover.
std::string Figures(std::string_view text);

}  // namespace quorvane::cli
