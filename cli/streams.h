// Streaming input and output of the batch and meta modes: a fixed read buffer, one output buffer
// written as it fills, and read and write failures said on standard error.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "numbers.h"

namespace quorvane::cli {

inline constexpr std::size_t kChunk = 1 << 16;

// Writes `out` to standard output once it holds a chunk, and empties it.
void WriteWhenFull(std::string& out);

// Says so on standard error when reading `in` failed (`what`: "the records", "the table").
bool ReadFailed(std::FILE* in, const char* what);

// Flushes standard output; says so on standard error when writing failed.
bool WriteFailed();

// Standard input for "-", else the named file; null (and said so) when it cannot be opened.
std::FILE* OpenInput(std::string_view name);

// Streams batch records from `in` to standard output, a line held only while it is incomplete.
// Returns the exit status.
int RunBatch(std::FILE* in, DecimalSeparator separator);

}  // namespace quorvane::cli
