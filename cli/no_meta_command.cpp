// A build without the meta command.
#include "command.h"

namespace quorvane::cli {

const Command* MetaCommand() {
  return nullptr;
}

const Command* ExtractCommand() {
  return nullptr;
}

}  // namespace quorvane::cli
