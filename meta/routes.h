// Inside the meta core: the one table of routes (which filled columns make which route, what it
// computes, its formulas and their sources), from which rows are read, --explain is printed and
// the usage text lists the routes.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "effects.h"

namespace quorvane::meta {

struct Route {
  const char* name;             // in messages: "x2i is missing (for <name>)"
  std::vector<Field> required;  // every one filled
  std::vector<Field> optional;  // read where filled
  const char* caption;          // what the route reads, in the usage text
  Effects (*compute)(const Study&);
  std::vector<const char*> formulas;  // --explain, beside the columns, with their sources
  std::vector<const char*> notes;     // --explain, after the route: what it shares with those above
};

std::span<const Route> Routes();

// The route the filled fields call for; a RowError says why there is none.
const Route& RouteFor(const Study& study);

}  // namespace quorvane::meta
