// Results in a table pasted as text from an article (a PDF's table copied, or saved as text):
// groups' descriptives with the groups in rows (Condition, M, SD, n) or in columns (a variable per
// row, "M (SD)" under each group), a column of t, F or chi-square with its df, and an ANOVA table.
// Each row read becomes a record as extract writes it; what a table does not say is said.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "extract.h"

namespace quorvane::cli {

struct TableFind {
  Extracted record;          // its text, statistic, columns, note or error; line and column unset
  std::size_t begin = 0, end = 0;  // the bytes of the table's lines it was read from
  std::size_t header = 0;          // where its table's header starts: its words are no result
};

// Every table row read in `text`, in order; `decimal` as for Extract.
std::vector<TableFind> TablesIn(std::string_view text, char decimal = '.');

}  // namespace quorvane::cli
