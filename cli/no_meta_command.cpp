// A build without the meta command.
#include "command.h"

namespace quorvane::cli {

const Command* MetaCommand() {
  return nullptr;
}

}  // namespace quorvane::cli
