// The decimal separator of the environment's numeric locale (LC_ALL, LC_NUMERIC, LANG): from the
// C library natively, from ICU under Node.js, whose C library knows no locales.
#pragma once

#include "numbers.h"

namespace quorvane::cli {

// The full stop under C or POSIX, or when the named locale is not installed.
DecimalSeparator SeparatorFromEnvironment();

}  // namespace quorvane::cli
