// The commands of quorvane-calc beyond the calculator's own (today: meta), which a build may
// leave out: the WebAssembly build has no CSV reader, so it builds without meta.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

using Args = std::vector<std::string_view>;

struct Command {
  std::string_view name;
  std::string synopsis;          // its lines in the usage's synopsis
  std::string description;       // its paragraph in the usage text
  int (*run)(const Args& args);  // args[0] is the command's name; returns the exit status
};

// The meta and extract commands, or null in a build without them.
const Command* MetaCommand();
const Command* ExtractCommand();

// The whole usage text, with the commands this build has.
std::string Usage();

// Says `reason` on standard error with a pointer to --help; returns the usage error's status, 2.
int UsageError(const std::string& reason);

}  // namespace quorvane::cli
