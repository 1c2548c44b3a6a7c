// Prints the layout's JSON, for the page's build (run on Node.js).
#include <cstdio>

#include "layout.h"

int main() {
  std::fputs(quorvane::web::Layout().c_str(), stdout);
  return 0;
}
