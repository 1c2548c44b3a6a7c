/*
 * Builds the audit page as strings: a head with the facts of the run and lists of rows worth a
 * look, then a section per study. Summarise has to see every record before the head is made, since
 * it gathers the labels SummariseAcross prints and the counts and items AuditHead writes ahead of
 * the sections. The lists link to #study-N, the id AuditSection gives row N, so both must number
 * rows alike. Each list stops at AuditSummary::kListed while its count runs on. Text from the
 * records passes through Html, directly or by way of Figures, before it joins the markup.
 */
#include "audit_html.h"

#include <algorithm>
#include <cstdio>

#include "doubles.h"

namespace quorvane::cli {

namespace {

// The check and error classes and the span[title] rule match markup written below, the spans being
// those Figures makes, so a change on one side needs the other.
constexpr const char* kStyle =
    "body{font:11pt/1.4 'Liberation Serif','Times New Roman',serif;max-width:48em;margin:2em "
    "auto;padding:0 1em;color:#000;background:#fff}"
    "h1{font-size:1.5em}h2{font-size:1.15em;margin:0 0 .3em}h3{font-size:1em;margin:.6em 0 .2em}"
    "dl{display:grid;grid-template-columns:max-content 1fr;gap:.2em 1em}dt{font-weight:bold}"
    "dd{margin:0;overflow-wrap:anywhere}section{border-top:1px solid #777;padding:.8em 0;"
    "break-inside:avoid}ul,ol{margin:.2em 0;padding-left:1.4em}code{font-family:'Liberation "
    "Mono',monospace;font-size:.92em}.check{color:#8a1c00}.error{color:#8a1c00;font-weight:bold}"
    "span[title]{text-decoration:underline dotted #777}"
    "@media print{body{margin:0;max-width:none}a{color:#000}}";

// "a; b; c" as list items.
std::string Items(std::string_view joined, const char* css = nullptr) {
  std::string items;
  while (!joined.empty()) {
    // With no separator left, find gives npos and min turns it into the rest of the text. "a; b"
    // gives end 1 and item "a", drops three characters, then takes "b" whole. A trailing "; " adds
    // no empty item.
    const std::size_t end = std::min(joined.find("; "), joined.size());
    items += std::string("<li") + (css ? std::string(" class=\"") + css + "\"" : "") + ">" +
             Html(joined.substr(0, end)) + "</li>";
    joined.remove_prefix(std::min(end + 2, joined.size()));
  }
  return items;
}

}  // namespace

// Both kinds of quote are escaped, so the result also fits inside an attribute value. Bytes from
// 0x80 up pass unchanged, which keeps UTF-8 text whole.
std::string Html(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default: {
        // A control character (as PDFs paste them) has no place in HTML text: shown as its
        // picture, U+2400 on ("\x01" as ␁), DEL as ␡.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) {
          // The picture is written as three UTF-8 bytes. For 0x01 it is U+2401: 0xE0 | 2, 0x80 |
          // 0x10 and 0x80 | 1 give E2 90 81.
          const unsigned picture = byte == 0x7F ? 0x2421 : 0x2400 + byte;
          out += static_cast<char>(0xE0 | (picture >> 12));
          out += static_cast<char>(0x80 | ((picture >> 6) & 0x3F));
          out += static_cast<char>(0x80 | (picture & 0x3F));
        } else {
          out += c;
        }
      }
    }
  }
  return out;
}

// Scans for numbers and copies the rest as it goes: `plain` marks the start of the text not yet
// written, and it moves only when a number is replaced. A number left alone therefore goes out
// later with the text around it.
std::string Figures(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto word = [&](char c) {
    return digit(c) || c == '.' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  std::string out;
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size();) {
    // A digit after a letter, digit, dot or underscore belongs to a name or to a number already
    // passed, so "m12345678" stays as it is. A minus sign is not part of the number and stays in
    // the text before the span.
    if (!digit(text[i]) || (i > 0 && word(text[i - 1]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && (digit(text[end]) || text[end] == '.')) ++end;
    // The exponent is taken only when a digit follows it, with or without a sign. In "12em" the
    // number ends at "12".
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
      std::size_t k = end + 1;
      if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
      if (k < text.size() && digit(text[k])) {
        end = k;
        while (end < text.size() && digit(text[end])) ++end;
      }
    }
    const std::string_view number = text.substr(i, end - i);
    // Significant figures: the mantissa's digits after its leading zeros.
    int figures = 0;
    bool leading = true;
    // "0.00123456789" counts nine figures, as its zeros before the 1 are skipped, and is shown as
    // 0.001234568. "12345678" counts eight and is shown as 1.234568e+07. Exponent digits are not
    // counted.
    for (char c : number.substr(0, number.find_first_of("eE"))) {
      if (!digit(c)) continue;
      if (leading && c == '0') continue;
      leading = false;
      ++figures;
    }
    const auto value = meta::ReadDouble(number);
    if (figures > 7 && value) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "%.7g", *value);
      out += Html(text.substr(plain, i - plain));
      // The number holds nothing but digits, dots, an e and a sign, so it needs no escaping in the
      // attribute.
      out += "<span title=\"" + std::string(number) + "\">" + shown + "</span>";
      plain = end;
    }
    i = end;
  }
  out += Html(text.substr(plain));
  return out;
}

// Entry i of `said` speaks of row i + 1, and an empty entry means there is nothing to say. Labels
// come from Summarise, so it must have run for the rows first; past the end of its label list the
// link shows the number alone.
void SummariseAcross(AuditSummary& summary, const std::vector<std::string>& said) {
  for (std::size_t i = 0; i < said.size(); ++i) {
    if (said[i].empty()) continue;
    // Counted before the limit is tested, so the total stays right after the list is full: 1005
    // entries leave 1000 items and a count of 1005.
    if (++summary.across_flagged > AuditSummary::kListed) continue;
    const std::string label = i < summary.labels.size() ? summary.labels[i] : "";
    summary.across += "<li><a href=\"#study-" + std::to_string(i + 1) + "\">" +
                      std::to_string(i + 1) + ". " + Html(label) + "</a>: <span class=\"check\">" +
                      Html(said[i]) + "</span></li>";
  }
}

// Call once per record and in row order, because labels are found again by their position.
void Summarise(AuditSummary& summary, const StudyRecord& s) {
  // Labels up to the list's length, for the checks across the studies.
  if (summary.labels.size() < 100000) summary.labels.emplace_back(s.label);
  if (!s.study.empty()) {
    // The map gives a study's index in `studies`, and the vector keeps the order of first
    // appearance, which an unordered map would lose. The size passed here is the index the new
    // entry gets on the next line.
    const auto [at, added] = summary.study_at.try_emplace(std::string(s.study), summary.studies.size());
    if (added) summary.studies.emplace_back(std::string(s.study), std::vector<std::size_t>{});
    summary.studies[at->second].second.push_back(s.row);
  }
  const meta::Result& r = s.result;
  // Leaves after the label and the study's rows are stored, so a row with nothing wrong still
  // counts among its study's effects.
  if (r.check.empty() && s.error.empty()) return;
  ++summary.flagged;
  if (summary.flagged > AuditSummary::kListed) return;
  summary.items += "<li><a href=\"#study-" + std::to_string(s.row) + "\">" +
                   std::to_string(s.row) + ". " + Html(s.label) + "</a>: ";
  if (!s.error.empty()) summary.items += "<span class=\"error\">no result: " + Html(s.error) + "</span>";
  if (!s.error.empty() && !r.check.empty()) summary.items += "; ";
  if (!r.check.empty()) summary.items += "<span class=\"check\">" + Html(r.check) + "</span>";
  summary.items += "</li>";
}

std::string AuditSection(const StudyRecord& s) {
  const meta::Result& r = s.result;
  std::string html = "<section id=\"study-" + std::to_string(s.row) + "\"><h2>" +
                     std::to_string(s.row) + ". " + Html(s.label) + "</h2>";
  if (!s.reported.empty()) html += "<p>Reported: <code>" + Html(s.reported) + "</code></p>";
  // The trail takes precedence, and the route is named only when there is no trail. Trail lines go
  // through Figures, so their long numbers are shortened.
  if (!r.trail.empty()) {
    html += "<h3>How it was made</h3><ol>";
    for (const std::string& line : r.trail) html += "<li>" + Figures(line) + "</li>";
    html += "</ol>";
  } else if (!r.route.empty()) {
    html += "<p>Read by: " + Html(r.Route()) + "</p>";
  }
  const auto yi = r.values[static_cast<std::size_t>(meta::Output::yi)];
  const auto vi = r.values[static_cast<std::size_t>(meta::Output::vi)];
  // A result needs both yi and vi and no error. The interval is added only when both of its ends
  // are known.
  if (r.error.empty() && yi && vi) {
    std::string result = "yi = " + meta::Shortest(*yi) + ", vi = " + meta::Shortest(*vi);
    if (r.yi_lo && r.yi_hi) {
      result += "; over the rounding of its inputs yi lies in [" + meta::Shortest(*r.yi_lo) +
                ", " + meta::Shortest(*r.yi_hi) + "]";
    }
    html += "<p>Result: " + Figures(result) + "</p>";
  } else {
    html += "<p class=\"error\">No result: " + Html(r.error) + "</p>";
  }
  html += "<h3>Assumptions</h3><ul>";
  // Notes and checks are single strings joined by "; ", which Items splits into one list item
  // each.
  html += r.note.empty() ? "<li>none beyond the formulas</li>" : Items(r.note);
  html += "</ul><h3>Checks</h3><ul>";
  html += r.check.empty() ? "<li>none failed</li>" : Items(r.check, "check");
  html += "</ul></section>\n";
  return html;
}

static std::string RowsHtml(const AuditSummary& summary);

// Puts the lists in reading order: across the studies, studies with several effects, then rows to
// look at. The first two are left out when they have nothing to list.
static std::string SummaryHtml(const AuditSummary& summary) {
  std::string across;
  if (summary.across_flagged) {
    across = "<section id=\"across\"><h2>Across the studies: " +
             std::to_string(summary.across_flagged) +
             "</h2><p>What no row shows on its own: each said in its row's check, never a "
             "change to a number.</p><ul>" + summary.across;
    if (summary.across_flagged > AuditSummary::kListed) {
      across += "<li>and " + std::to_string(summary.across_flagged - AuditSummary::kListed) +
                " more</li>";
    }
    across += "</ul></section>\n";
  }
  // Effects of one sample: not independent, whatever a summary that pools them as if they were.
  std::string shared;
  std::size_t repeated = 0;
  for (const auto& [study, rows] : summary.studies) {
    // One row is no repetition. `repeated` counts every study with two or more rows, also those
    // past the limit that are not listed.
    if (rows.size() < 2) continue;
    if (++repeated > AuditSummary::kListed) continue;
    shared += "<li>" + Html(study) + ": rows";
    for (std::size_t row : rows) {
      shared += " <a href=\"#study-" + std::to_string(row) + "\">" + std::to_string(row) + "</a>";
    }
    shared += "</li>";
  }
  if (repeated) {
    // Until here `shared` holds bare list items; the right side is built in full before it
    // replaces them.
    shared = "<section id=\"shared\"><h2>Studies with several effects: " + std::to_string(repeated) +
             "</h2><p>Effects of one study (its 'study' column) are not independent: pool them "
             "with a multilevel model, rma.mv(yi, vi, random = ~ 1 | study/es_id), not as "
             "separate studies.</p><ul>" + shared +
             (repeated > AuditSummary::kListed
                  ? "<li>and " + std::to_string(repeated - AuditSummary::kListed) + " more</li>"
                  : std::string()) +
             "</ul></section>\n";
  }
  return across + shared + RowsHtml(summary);
}

static std::string RowsHtml(const AuditSummary& summary) {
  // The section is written even with nothing flagged, so the page says outright that there is
  // nothing to look at.
  if (!summary.flagged) {
    return "<section id=\"look\"><h2>Rows to look at</h2><p>None: every study has a result "
           "and no check failed.</p></section>\n";
  }
  std::string html = "<section id=\"look\"><h2>Rows to look at: " +
                     std::to_string(summary.flagged) +
                     "</h2><p>Studies with a failed check or no result.</p><ul>" + summary.items;
  if (summary.flagged > AuditSummary::kListed) {
    html += "<li>and " + std::to_string(summary.flagged - AuditSummary::kListed) +
            " more, each in its section below</li>";
  }
  return html + "</ul></section>\n";
}

// Leaves the body open for the sections, and kAuditTail closes it. The summary must be complete by
// now, since its counts are written here.
std::string AuditHead(const AuditFacts& facts) {
  return std::string("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">") +
         "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
         "style-src 'unsafe-inline'\"><title>How each effect size was made: " +
         Html(facts.input) + "</title><style>" + kStyle + "</style></head><body>\n" +
         "<h1>How each effect size was made</h1><dl><dt>Tool</dt><dd>" + Html(facts.tool) +
         "</dd><dt>Command</dt><dd><code>" + Html(facts.command) +
         "</code></dd><dt>Options</dt><dd>" + Html(facts.options) + "</dd><dt>Input</dt><dd>" +
         Html(facts.input) + "</dd><dt>SHA-256</dt><dd><code>" + facts.sha256 +
         "</code></dd><dt>Studies</dt><dd>" + std::to_string(facts.studies) + "</dd></dl>\n" +
         SummaryHtml(facts.summary) +
         "<p>Numbers are shown to seven significant figures; the full value is on hover.</p>\n";
}

std::string Described(const MetaOptions& options) {
  char level[32];
  // %g drops needless zeros, so 95.0 reads "95" and 97.5 stays "97.5".
  std::snprintf(level, sizeof level, "%g", options.level);
  std::string described =
      std::string("measure ") + meta::NameOf(options.measure) + ", level " + level + " %";
  if (options.bounds) described += ", bounds";
  // A zero separator or decimal mark is left unsaid. A tab is named by a word because it would not
  // be seen.
  if (options.sep) {
    described +=
        ", separator " + (options.sep == '\t' ? std::string("tab") : std::string(1, options.sep));
  }
  if (options.dec) described += std::string(", decimal mark ") + options.dec;
  return described;
}

}  // namespace quorvane::cli
