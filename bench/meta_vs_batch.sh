#!/usr/bin/env bash
# quorvane-calc meta on N rows of studies (two groups from means and SDs) against the legacy batch
# on N records (means BG) and against metafor's escalc on the same rows in R (when R and metafor
# are installed), side by side in one run; then the peak memory of meta on a large file.
# Usage: bench/meta_vs_batch.sh [BUILD_DIR] [ROWS] [BIG_FILE_MB]
set -euo pipefail
build=${1:-build/bench}
rows=${2:-1000000}
big_mb=${3:-1024}
calc=$build/cli/quorvane-calc
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk -v n="$rows" 'BEGIN { srand(7); print "study,m1i,m2i,sd1i,sd2i,n1i,n2i"
  for (i = 1; i <= n; i++) printf "s%d,%.3f,%.3f,%.3f,%.3f,%d,%d\n", i, 40 + 20 * rand(),
    40 + 20 * rand(), 1 + 10 * rand(), 1 + 10 * rand(), 2 + int(200 * rand()), 2 + int(200 * rand()) }' \
  >"$tmp/studies.csv"
awk -v n="$rows" 'BEGIN { srand(7); for (i = 1; i <= n; i++)
  printf "means\tbg\t%.3f\t%.3f\t%.3f\n", 40 + 20 * rand(), 40 + 20 * rand(), 1 + 50 * rand() }' \
  >"$tmp/records.tsv"
seconds() { /usr/bin/time -f '%e %M' -o "$tmp/t" "$@" >/dev/null || true; cat "$tmp/t"; }
best() {  # best of 3 wall times of a command, and its peak RSS in KiB
  local b="" m="" t
  for _ in 1 2 3; do
    read -r t m < <(seconds "$@")
    if [ -z "$b" ] || awk -v a="$t" -v b="$b" 'BEGIN { exit !(a < b) }'; then b=$t; fi
  done
  echo "$b $m"
}
read -r meta_s meta_kb < <(best "$calc" meta "$tmp/studies.csv")
read -r batch_s batch_kb < <(best "$calc" batch "$tmp/records.tsv")
echo "$rows rows, best of 3:"
awk -v a="$meta_s" -v b="$batch_s" -v ma="$meta_kb" -v mb="$batch_kb" 'BEGIN {
  printf "  meta  %.2f s (peak RSS %d KiB); legacy batch %.2f s (%d KiB); meta/batch %.2f\n", a, ma, b, mb, a / b }'
if Rscript -e 'library(metafor)' >/dev/null 2>&1; then
  cat >"$tmp/escalc.R" <<'R'
suppressMessages(library(metafor))
dat <- read.csv(commandArgs(trailingOnly = TRUE)[1])
dat <- escalc("SMD", m1i = m1i, m2i = m2i, sd1i = sd1i, sd2i = sd2i, n1i = n1i, n2i = n2i, data = dat)
write.csv(dat, stdout(), row.names = FALSE)
R
  read -r r_s r_kb < <(seconds Rscript "$tmp/escalc.R" "$tmp/studies.csv")
  awk -v a="$meta_s" -v r="$r_s" 'BEGIN {
    printf "  escalc in R (read, compute, write) %.2f s; escalc/meta %.2f\n", r, r / a }'
fi
# A large file: the studies repeated to about BIG_FILE_MB megabytes.
size=$(stat -c %s "$tmp/studies.csv")
copies=$(( big_mb * 1024 * 1024 / size + 1 ))
{ cat "$tmp/studies.csv"; for _ in $(seq 2 "$copies"); do tail -n +2 "$tmp/studies.csv"; done; } >"$tmp/big.csv"
rm "$tmp/records.tsv"
/usr/bin/time -f '%e %M' -o "$tmp/t" "$calc" meta "$tmp/big.csv" >/dev/null || true
read -r big_s big_kb <"$tmp/t"
echo "  meta on $(( $(stat -c %s "$tmp/big.csv") / 1048576 )) MiB: ${big_s} s, peak RSS ${big_kb} KiB"
