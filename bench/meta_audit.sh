#!/usr/bin/env bash
# The cost of --bounds and --audit against a plain meta run on the same rows (two groups from
# means and SDs, every other row with a reported t to check), and of extract on a text of as many
# results as papers print them, side by side in one run, best of 3.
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
# The same number of results as a text: sentences of prose around them, a line break in some, the
# forms PDFs paste (U+2212 minus, mathematical t and p, chi-squares with N, effect sizes after).
awk -v n="$rows" 'BEGIN { srand(8)
  for (i = 1; i <= n; i++) {
    k = i % 4; v = sprintf("%.2f", 4 * rand() - 1); p = sprintf(".%03d", int(999 * rand()))
    if (k == 0) r = sprintf("t(%d) = %s, p = %s, d = %.2f", 10 + i % 90, v, p, rand())
    if (k == 1) r = sprintf("\360\235\221\241(%d) = \342\210\222%.2f, \360\235\221\235 = %s", 10 + i % 90, 2 * rand(), p)
    if (k == 2) r = sprintf("F(1, %d) = %.2f, p < .05, \316\267p\302\262 = .%02d", 20 + i % 80, 10 * rand(), int(99 * rand()))
    if (k == 3) r = sprintf("\317\207\302\262(1, N = %d) = %.2f, p = %s", 50 + i % 500, 8 * rand(), p)
    printf "Study %d found that the groups differed,%s%s.%s", i, (i % 7) ? " " : "\n", r, (i % 3) ? " " : "\n"
  } }' >"$tmp/results.txt"
best() {  # best of 3 wall times
  local b="" t
  for _ in 1 2 3; do
    /usr/bin/time -f '%e' -o "$tmp/t" "$@" >/dev/null 2>&1 || true
    t=$(cat "$tmp/t")
    if [ -z "$b" ] || awk -v a="$t" -v b="$b" 'BEGIN { exit !(a < b) }'; then b=$t; fi
  done
  echo "$b"
}
plain=$(best "$calc" meta "$tmp/studies.csv")
streamed=$(best "$calc" meta --no-across "$tmp/studies.csv")
bounds=$(best "$calc" meta --bounds "$tmp/studies.csv")
audit=$(best "$calc" meta --audit "$tmp/audit.html" "$tmp/studies.csv")
both=$(best "$calc" meta --bounds --audit "$tmp/audit.html" "$tmp/studies.csv")
extract=$(best "$calc" extract "$tmp/results.txt")
found=$("$calc" extract "$tmp/results.txt" 2>&1 >/dev/null | sed 's/^quorvane-calc: //')
echo "$rows rows, best of 3 (plain: with the checks across the studies, as meta runs by default):"
awk -v p="$plain" -v s="$streamed" 'BEGIN { printf "  --no-across %.2f s (%.2f x plain)\n", s, s / p }'
awk -v p="$plain" -v b="$bounds" -v a="$audit" -v ab="$both" -v mb="$(( $(stat -c %s "$tmp/audit.html") / 1048576 ))" 'BEGIN {
  printf "  plain %.2f s; --bounds %.2f s (%.2f x); --audit %.2f s (%.2f x, page %d MiB); both %.2f s (%.2f x)\n",
    p, b, b / p, a, a / p, mb, ab, ab / p }'
awk -v p="$plain" -v e="$extract" -v kb="$(( $(stat -c %s "$tmp/results.txt") / 1024 ))" -v f="$found" 'BEGIN {
  printf "  extract on a text of %d results (%d KiB): %.2f s (%.2f x plain meta); %s\n", '"$rows"', kb, e, e / p, f }'
