#!/usr/bin/env bash
# The cost of the checks across the studies: meta on the same rows (two groups from means and
# SDs, an outcome column of ten outcomes, whole-number scores on a scale with items) with the
# checks and with --no-across, side by side in one run, best of 3, with the largest memory held.
# Usage: bench/meta_across.sh [BUILD_DIR] [ROWS]
set -euo pipefail
build=${1:-build/bench}
rows=${2:-1000000}
calc=$build/cli/quorvane-calc
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk -v n="$rows" 'BEGIN { srand(11); print "study,outcome,m1i,sd1i,n1i,m2i,sd2i,n2i,items,scale.min,scale.max"
  for (i = 1; i <= n; i++) {
    n1 = 10 + int(90 * rand()); n2 = 10 + int(90 * rand())
    printf "s%d,o%d,%.2f,%.2f,%d,%.2f,%.2f,%d,2,1,7\n", i, i % 10, 3.5 + 2 * rand(), 0.8 + rand(), n1,
      3.5 + 2 * rand(), 0.8 + rand(), n2
  } }' >"$tmp/studies.csv"
best() {  # best of 3: wall seconds and the largest resident memory, in MiB
  local b="" m="" t
  for _ in 1 2 3; do
    /usr/bin/time -f '%e %M' -o "$tmp/t" "$@" >/dev/null 2>&1 || true
    read -r t mem <"$tmp/t"
    if [ -z "$b" ] || awk -v a="$t" -v b="$b" 'BEGIN { exit !(a < b) }'; then b=$t; m=$mem; fi
  done
  echo "$b $((m / 1024))"
}
read -r plain plain_mb < <(best "$calc" meta --no-across "$tmp/studies.csv")
read -r across across_mb < <(best "$calc" meta "$tmp/studies.csv")
flagged=$("$calc" meta "$tmp/studies.csv" 2>&1 >/dev/null | sed 's/^quorvane-calc: //')
echo "$rows rows, best of 3:"
awk -v p="$plain" -v a="$across" -v pm="$plain_mb" -v am="$across_mb" 'BEGIN {
  printf "  --no-across %.2f s (%d MiB); with the checks across the studies %.2f s (%.2f x, %d MiB)\n", p, pm, a, a / p, am }'
echo "  ${flagged:-nothing flagged}"
