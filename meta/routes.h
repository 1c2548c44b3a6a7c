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
  std::vector<Field> excluded;  // none filled: they would mean something else
  std::vector<Measure> native;  // the measures it gives directly; it goes first for them
  const char* caption;          // what the route reads, in the usage text
  Effects (*compute)(const Study&);
  std::vector<const char*> formulas;  // --explain, beside the columns, with their sources
  std::vector<const char*> notes;     // --explain, after the route: what it shares with those above
  // Among the routes that give a measure directly, the lowest goes first (escalc takes d, then t,
  // then means for SMD); then the table's order.
  int precedence = 2;
  // Taken only under its own measures: its columns are part of another route's (genotype counts
  // are a 2 x 2 table without di), and a row of that route missing a value must say so.
  bool only_native = false;
};

std::span<const Route> Routes();

// The route the filled fields call for under `measure`: of the routes whose columns are all
// filled, the first that gives the measure directly, else the first; a RowError says why there is
// none, naming the route that the table's `columns` come closest to.
const Route& RouteFor(const Study& study, Measure measure, const Columns& columns);

// The columns of a route as the usage text and the route column show them: "fi n1i n2i [sign]".
const std::string& ColumnsOf(const Route& route);

}  // namespace quorvane::meta
