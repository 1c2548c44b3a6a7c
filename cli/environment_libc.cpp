/*
 * Switches the process to the environment's numeric locale, then asks localeconv for its mark.
 */
#include <clocale>

#include "environment.h"

namespace quorvane::cli {

DecimalSeparator SeparatorFromEnvironment() {
  if (!std::setlocale(LC_NUMERIC, "")) return DecimalSeparator{};
  return DecimalSeparator{std::localeconv()->decimal_point};
}

}  // namespace quorvane::cli
