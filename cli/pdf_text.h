// The text of a PDF, as extract reads it: its pages in reading order, a form feed between pages.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorvane::cli {

// Whether the bytes are a PDF: "%PDF-" within its first kilobyte, as readers allow.
inline bool IsPdf(std::string_view bytes) {
  return bytes.substr(0, 1024).find("%PDF-") != std::string_view::npos;
}

struct PdfText {
  std::string text;                     // the pages' texts, each ended by a form feed
  std::vector<std::size_t> no_text;     // the pages (from 1) with no text: pictures of pages
  std::size_t pages = 0;
};

// The PDF's text, or why it cannot be read (damaged, locked by a password, or this build reads
// no PDF).
std::variant<PdfText, std::string> ReadPdf(std::string_view bytes);

}  // namespace quorvane::cli
