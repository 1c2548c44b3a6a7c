#!/usr/bin/env bash
# Whole-process comparison of `quorvane-calc batch` against the bare loop on one million f
# records, run side by side (alternating, best of N) so that both see the same machine load.
# Usage: bench/batch_vs_bare.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build/bench}
rounds=${2:-5}
records=$(mktemp -t quorvane-f-records.XXXXXX)
trap 'rm -f "$records" "$records".*' EXIT

# Deterministic records: F 0.01..99.99, df effect 1..4 (a quarter with d), df error 5..204.
awk 'BEGIN { srand(7); for (i = 0; i < 1000000; i++)
  printf "f\t%s\t%.2f\t%d\t%d\n", (i % 2 ? "wg" : "bg"), 0.01 + rand() * 99.98, 1 + int(rand() * 4), 5 + int(rand() * 200) }' >"$records"

measure() {  # prints "seconds peak_kib"
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$records.time" "$@" <"$records" >"$records.out"
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000 ))e-6 $(cat "$records.time")"
}
best_batch=999 best_bare=999 peak_batch=0
for _ in $(seq "$rounds"); do
  read -r t m < <(measure "$build/cli/quorvane-calc" batch)
  best_batch=$(awk -v a="$best_batch" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
  peak_batch=$(( m > peak_batch ? m : peak_batch ))
  cp "$records.out" "$records.batch"
  read -r t _ < <(measure "$build/bench/bare_f_loop")
  best_bare=$(awk -v a="$best_bare" -v b="$t" 'BEGIN { print (b < a ? b : a) }')
done
cmp -s "$records.out" "$records.batch" && same=identical || same=DIFFERENT
echo "records: 1000000 f records, $(wc -c <"$records") bytes; outputs $same"
echo "batch:   best wall $(awk -v t="$best_batch" 'BEGIN { printf "%.3f", t }')s of $rounds, peak RSS ${peak_batch} KiB"
echo "bare:    best wall $(awk -v t="$best_bare" 'BEGIN { printf "%.3f", t }')s of $rounds"
awk -v a="$best_batch" -v b="$best_bare" 'BEGIN { printf "ratio batch/bare: %.2f (target <= 1.5)\n", a / b }'
