// Inside the meta core: a row's formulas written out with its own numbers, for the audit. The
// results shown are the row's computed ones; only the intermediate values are worked again here.
#pragma once

#include <string>
#include <vector>

#include "routes.h"

namespace quorvane::meta {

std::vector<std::string> Worked(const Route& route, const Study& study, const Effects& effects);

}  // namespace quorvane::meta
