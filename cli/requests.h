// Requests as the command line writes them (kind, variant, input texts), shared by the one-shot
// and the batch modes so that both read a request the same way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "calculation.h"

namespace quorvane::cli {

// A request, or the reason it is not one (one line, naming no user text).
using Parsed = std::variant<Request, std::string>;

// Reads KIND, VARIANT and the input texts. The variant of `table` is "-".
Parsed ParseRequest(std::string_view kind, std::string_view variant, const std::string_view* inputs,
                    std::size_t input_count);

// Turns one batch record (a line without its '\n'; a trailing CR is dropped) into its output
// line, appended to `out` without a line end. Returns false for an invalid record.
bool AppendBatchLine(std::string_view record, DecimalSeparator separator, std::string& out);

}  // namespace quorvane::cli
