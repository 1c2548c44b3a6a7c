#!/usr/bin/env bash
# Time from start to the window shown, and peak memory, of quorvane against a bare Qt window,
# alternating under one Xvfb (median of N rounds each).
# Usage: bench/window_start.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build/bench}
rounds=${2:-15}
. tests/e2e/xvfb_session.sh
trap stop_xvfb EXIT
start_xvfb
export XDG_RUNTIME_DIR=$(mktemp -d) QT_QPA_PLATFORM=xcb
tmp=$(mktemp -d)

one() {  # title program [argument] -> "milliseconds peak_kib"
  local title=$1 start now win=""
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$tmp/mem" "$@" &
  local pid=$!
  while [ -z "$win" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "$* ended before its window showed" >&2; exit 1; }
    win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
  done
  now=$(date +%s%N)
  "$build/tests/xtool" close "$win"
  wait "$pid"
  echo "$(( (now - start) / 1000000 )) $(cat "$tmp/mem")"
}
for _ in $(seq "$rounds"); do
  one '^Quorvane $' "$build/app/quorvane" >>"$tmp/quorvane"
  one '^Bare window$' "$build/bench/bare_window" >>"$tmp/bare"
  one '^Bare window$' "$build/bench/bare_window" text >>"$tmp/text"
done
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
report() {  # name file -> its medians and its ratios to quorvane's
  local ms kb q_ms q_kb
  ms=$(cut -d' ' -f1 "$tmp/$2" | median); kb=$(cut -d' ' -f2 "$tmp/$2" | median)
  q_ms=$(cut -d' ' -f1 "$tmp/quorvane" | median); q_kb=$(cut -d' ' -f2 "$tmp/quorvane" | median)
  awk -v n="$1" -v a="$q_ms" -v b="$ms" -v c="$q_kb" -v d="$kb" 'BEGIN {
    printf "%-26s start %4d ms, peak RSS %6d KiB; quorvane/this: time %.2f, memory %.2f\n", n, b, d, a / b, c / d }'
}
echo "median of $rounds rounds, alternating, one Xvfb:"
report "quorvane" quorvane
report "bare window" bare
report "bare window with a label" text
rm -rf "$tmp"
