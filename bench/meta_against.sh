#!/usr/bin/env bash
# meta on a million rows against an earlier commit's meta, side by side in one run, alternated, best of 5:
# the same generated studies (two groups from means and SDs) through both, with and without the
# checks across the studies where the earlier one has them.
# Usage: bench/meta_against.sh COMMIT [BUILD_DIR] [ROWS]
set -euo pipefail
base=$1
build=${2:-build/bench}
rows=${3:-1000000}
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'git -C "$root" worktree remove --force "$tmp/base" >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT
git -C "$root" worktree add --detach "$tmp/base" "$base" >/dev/null 2>&1
cmake -S "$tmp/base" -B "$tmp/base-build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DQUORVANE_WINDOW=OFF >/dev/null
cmake --build "$tmp/base-build" --target quorvane-calc >/dev/null
old=$tmp/base-build/cli/quorvane-calc
new=$build/cli/quorvane-calc
awk -v n="$rows" 'BEGIN { srand(7); print "study,m1i,sd1i,n1i,m2i,sd2i,n2i"
  for (i = 1; i <= n; i++)
    printf "s%d,%.2f,%.2f,%d,%.2f,%.2f,%d\n", i, 10 + 5 * rand(), 1 + 3 * rand(), 10 + int(90 * rand()),
      10 + 5 * rand(), 1 + 3 * rand(), 10 + int(90 * rand())
  }' >"$tmp/studies.csv"
time_of() {
  /usr/bin/time -f '%e' -o "$tmp/t" "$@" >/dev/null 2>&1 || true
  cat "$tmp/t"
}
across=""
"$old" meta --no-across "$tmp/studies.csv" >/dev/null 2>&1 && across=--no-across
# Alternated, best of 5 each: the machine's load falls on both alike.
o="" n=""
for _ in 1 2 3 4 5; do
  t=$(time_of "$old" meta $across "$tmp/studies.csv")
  if [ -z "$o" ] || awk -v a="$t" -v b="$o" 'BEGIN { exit !(a < b) }'; then o=$t; fi
  t=$(time_of "$new" meta --no-across "$tmp/studies.csv")
  if [ -z "$n" ] || awk -v a="$t" -v b="$n" 'BEGIN { exit !(a < b) }'; then n=$t; fi
done
echo "$rows rows, best of 5 alternated, without the checks across the studies:"
awk -v o="$o" -v n="$n" -v c="$base" 'BEGIN {
  printf "  %s %.2f s; now %.2f s (%.2f x)\n", c, o, n, n / o }'
