// A build without Poppler (the Node.js quorvane-calc) reads no PDF, and says how to give its text.
#include "pdf_text.h"

namespace quorvane::cli {

std::variant<PdfText, std::string> ReadPdf(std::string_view) {
  return std::string("this quorvane-calc reads no PDF: give its text (pdftotext article.pdf)");
}

}  // namespace quorvane::cli
