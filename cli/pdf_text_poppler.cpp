// A PDF's text through Poppler's C++ interface: its words in reading order (columns read one
// after the other, as pdftotext reads them), put back into lines and paragraphs by where they
// stand on the page.
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "pdf_text.h"

namespace quorvane::cli {

namespace {

std::string PageText(const poppler::page& page) {
  std::string out;
  double top = 0, bottom = 0, right = 0;
  bool first = true, space_after = false;
  for (const poppler::text_box& word : page.text_list()) {
    const poppler::rectf box = word.bbox();
    const std::vector<char> utf8 = word.text().to_utf8();
    if (utf8.empty()) continue;
    if (!first) {
      const double height = std::max(bottom - top, 1.0);
      // A word on the same line stands at about its height and to the right of the last.
      const bool same_line =
          std::abs(box.top() - top) < 0.5 * height && box.left() >= right - 0.5 * height;
      if (same_line) {
        if (space_after) out += ' ';
      } else {
        // A gap of most of a line's height between lines is a paragraph's end.
        const bool paragraph = box.top() - bottom > 0.8 * height;
        out += paragraph ? "\n\n" : "\n";
      }
    }
    out.append(utf8.begin(), utf8.end());
    top = box.top();
    bottom = box.bottom();
    right = box.right();
    space_after = word.has_space_after();
    first = false;
  }
  if (!out.empty()) out += '\n';
  return out;
}

}  // namespace

std::variant<PdfText, std::string> ReadPdf(std::string_view bytes) {
  // Poppler's own messages on standard error would mix with extract's.
  poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return std::string("the PDF is too large");
  const std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(
      bytes.data(), static_cast<int>(bytes.size())));
  if (!document) return std::string("not a PDF that can be read (damaged, or not a PDF)");
  if (document->is_locked()) return std::string("the PDF is locked by a password");
  PdfText pdf;
  pdf.pages = static_cast<std::size_t>(document->pages());
  for (int i = 0; i < document->pages(); ++i) {
    const std::unique_ptr<poppler::page> page(document->create_page(i));
    const std::string text = page ? PageText(*page) : std::string();
    if (text.find_first_not_of(" \n") == std::string::npos) {
      pdf.no_text.push_back(static_cast<std::size_t>(i) + 1);
    }
    pdf.text += text;
    pdf.text += '\f';
  }
  return pdf;
}

}  // namespace quorvane::cli
