// quorvane-calc: the window's calculations from the command line, one at a time or in batch, and
// the commands this build adds (meta).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "command.h"
#include "environment.h"
#include "requests.h"
#include "streams.h"

namespace {

using quorvane::CalcError;
using quorvane::DecimalSeparator;
namespace cli = quorvane::cli;

// Runs the single calculation named by args[0], so args must not be empty. Returns 2 for a request
// that does not parse, 1 for a CalcError and 0 otherwise.
int RunOne(const cli::Args& args, DecimalSeparator separator) {
  // The table has no variant on the command line.
  const bool table = args[0] == "table";
  const std::string_view variant = table ? "-" : (args.size() > 1 ? args[1] : "");
  const std::size_t first_input = table ? 1 : 2;
  // The sizes are unsigned: with the calculation's name alone, 1 - 2 would wrap to a huge count,
  // so a short line gives 0 inputs.
  const std::size_t count = args.size() > first_input ? args.size() - first_input : 0;
  const cli::Parsed parsed = cli::ParseRequest(args[0], variant, args.data() + first_input, count);
  if (const auto* reason = std::get_if<std::string>(&parsed)) return cli::UsageError(*reason);
  try {
    quorvane::RunRequest(std::get<quorvane::Request>(parsed), separator,
                         [](const char* name, const std::string* text) {
                           if (text) std::printf("%s\t%s\n", name, text->c_str());
                         });
  } catch (const CalcError& e) {
    // Pushes out the results printed so far, so that they come before the message where both
    // streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "quorvane-calc: error %d: %s\n", e.number(), e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const cli::Args args(argv + 1, argv + argc);
  if (args.empty()) return cli::UsageError("no calculation given");
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(cli::Usage().c_str(), stdout);
    return 0;
  }
  if (args[0] == "--version") {
    std::puts("quorvane-calc " QUORVANE_VERSION);
    return 0;
  }
  // These commands run before the environment's locale is looked up, so it has no say in their
  // numbers. A null entry is skipped, and its name is then tried as a calculation.
  for (const cli::Command* command : {cli::MetaCommand(), cli::ExtractCommand()}) {
    if (command && args[0] == command->name) return command->run(args);
  }
  const DecimalSeparator separator = cli::SeparatorFromEnvironment();
  if (args[0] != "batch") return RunOne(args, separator);

  if (args.size() > 2) return cli::UsageError("batch takes at most one file");
  std::FILE* in = cli::OpenInput(args.size() == 1 ? "-" : args[1]);
  if (!in) return 2;
  const int status = cli::RunBatch(in, separator);
  if (in != stdin) std::fclose(in);
  return status;
}
