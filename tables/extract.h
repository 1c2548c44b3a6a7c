// Every result of a text (a results section, a page of a PDF saved as text), one record each:
// where it stands, what it reads, its checks, and the columns a study row would take from it.
// For `quorvane-calc extract`, the study sheet's "Read an article…" and the R package's qv_extract.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reported.h"

namespace quorvane::cli {

struct Extracted {
  std::size_t page = 1;              // from 1; a form feed starts a page, as in pdftotext's text
  std::size_t line = 1, column = 1;  // from 1, the line on its page; the column in characters
  std::string text;                  // as it stands in the input
  std::string reported;              // the same on one line, as a study's reported column
  std::string statistic, df1, df2, n, value, p, p_computed;
  std::string check;  // what cannot all be true of it
  std::string note;   // what it stands for ("p = .00 is printed as zero: ...")
  std::string error;  // why it is not read ("D is a Kolmogorov-Smirnov statistic, ...")
  // The study columns it fills, by name: ti, fi, ri, chisq, di, ni.
  std::vector<std::pair<std::string, std::string>> columns;
};

// A result read as a record: its statistic, df, p printed and computed, checks and the columns
// a study row takes from it.
void FillResult(const meta::Reported& r, Extracted& e);

// Two groups' row ("means", "counts") with the test of them printed beside it (`e.reported`
// holds its text): the test's figures added, the record named "means with t", and the test
// checked against the groups' figures as meta checks a row's reported column.
void WithTest(const meta::Reported& test, char decimal, Extracted& e);

// The results in `text` in order. `decimal` is the text's decimal mark ('.' or ','); `first_line`
// the number of the text's first line (a piece of a longer text).
std::vector<Extracted> Extract(std::string_view text, char decimal = '.',
                               std::size_t first_line = 1);

// Where a long text may be cut into pieces read one at a time: the end of the first piece of
// about `size` bytes from the text's start, at a blank line (no result runs across a paragraph),
// else at a line end; the whole text where it is shorter.
std::size_t PieceEnd(std::string_view text, std::size_t size = 1 << 18);

// Every result of a whole text, page by page (a form feed starts a page) and a piece at a time
// (PieceEnd), each with its page and its line on the page, handed to `each` in order.
void ExtractAll(std::string_view text, char decimal,
                const std::function<void(const Extracted&)>& each);

// The columns of extract's CSV, in order.
extern const std::vector<std::string> kExtractColumns;

// One record as a CSV line with `sep`; numbers written with `decimal`.
void WriteExtracted(const Extracted& e, char sep, char decimal, std::string& out);

}  // namespace quorvane::cli
