// Two coders' files of the same studies compared, as double data extraction asks: studies matched
// by their label, every cell that differs and every effect size that differs beyond a tolerance
// listed with both values, the agreement summarised, and a merged table that keeps the first
// coder's values with the disagreements marked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "meta_table.h"

namespace quorvane::cli {

struct Difference {
  std::string study, column, first, second, what;
};

struct Comparison {
  std::vector<Difference> listed;  // as `differences` lists them
  std::string differences;  // CSV: study,column,first,second,what
  std::string merged;       // the first file's columns, and a disagreement column
  std::string summary;      // one line: the agreement in numbers
  std::string error;        // why the files could not be compared (then nothing else is set)
  bool any = false;         // whether anything differs
};

// `tolerance`: the largest difference in yi taken as agreement (both files computed under
// `options`, the checks across the studies left out).
Comparison CompareCoders(std::string_view first, std::string_view second, const MetaOptions& options,
                         double tolerance);

}  // namespace quorvane::cli
