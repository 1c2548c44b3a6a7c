#!/usr/bin/env bash
# The cost of --bounds and --audit against a plain meta run on the same rows (two groups from
# means and SDs, every other row with a reported t to check), side by side in one run, best of 3.
# Usage: bench/meta_audit.sh [BUILD_DIR] [ROWS]
set -euo pipefail
build=${1:-build/bench}
rows=${2:-100000}
calc=$build/cli/quorvane-calc
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk -v n="$rows" 'BEGIN { srand(7); print "study,m1i,m2i,sd1i,sd2i,n1i,n2i,reported"
  for (i = 1; i <= n; i++) {
    n1 = 2 + int(200 * rand()); n2 = 2 + int(200 * rand())
    printf "s%d,%.2f,%.2f,%.2f,%.2f,%d,%d,%s\n", i, 40 + 20 * rand(), 40 + 20 * rand(),
      1 + 10 * rand(), 1 + 10 * rand(), n1, n2,
      (i % 2) ? sprintf("\"t(%d) = %.2f, p = .%02d\"", n1 + n2 - 2, 4 * rand(), int(99 * rand())) : ""
  } }' >"$tmp/studies.csv"
best() {  # best of 3 wall times
  local b="" t
  for _ in 1 2 3; do
    /usr/bin/time -f '%e' -o "$tmp/t" "$@" >/dev/null || true
    t=$(cat "$tmp/t")
    if [ -z "$b" ] || awk -v a="$t" -v b="$b" 'BEGIN { exit !(a < b) }'; then b=$t; fi
  done
  echo "$b"
}
plain=$(best "$calc" meta "$tmp/studies.csv")
bounds=$(best "$calc" meta --bounds "$tmp/studies.csv")
audit=$(best "$calc" meta --audit "$tmp/audit.html" "$tmp/studies.csv")
both=$(best "$calc" meta --bounds --audit "$tmp/audit.html" "$tmp/studies.csv")
echo "$rows rows, best of 3:"
awk -v p="$plain" -v b="$bounds" -v a="$audit" -v ab="$both" -v mb="$(( $(stat -c %s "$tmp/audit.html") / 1048576 ))" 'BEGIN {
  printf "  plain %.2f s; --bounds %.2f s (%.2f x); --audit %.2f s (%.2f x, page %d MiB); both %.2f s (%.2f x)\n",
    p, b, b / p, a, a / p, mb, ab, ab / p }'
