# qv_escalc beside metafor's escalc on the same million two-group rows, in one R session, runs
# alternating (a shared machine's noise falls on both): the times and their ratio, with and
# without the checks across the studies, and how far the two yi lie apart.
#   scripts/r-package --library build/r/library
#   R_LIBS=build/r/library Rscript bench/r_escalc.R [ROWS] [RUNS]
suppressMessages(library(metafor))
library(quorvane)
args <- commandArgs(trailingOnly = TRUE)
k <- if (length(args) >= 1) as.numeric(args[1]) else 1e6
runs <- if (length(args) >= 2) as.integer(args[2]) else 2
set.seed(2026)
dat <- data.frame(study = paste("study", seq_len(k)),
                  m1i = round(rnorm(k, 10, 2), 2), sd1i = round(runif(k, 1, 3), 2),
                  n1i = sample(10:200, k, TRUE), m2i = round(rnorm(k, 9, 2), 2),
                  sd2i = round(runif(k, 1, 3), 2), n2i = sample(10:200, k, TRUE))
elapsed <- function(expr) system.time(expr)[["elapsed"]]
for (run in seq_len(runs)) {
  a <- elapsed(ref <- escalc("SMD", m1i = m1i, sd1i = sd1i, n1i = n1i, m2i = m2i, sd2i = sd2i,
                             n2i = n2i, data = dat))
  b <- elapsed(res <- suppressWarnings(qv_escalc(dat)))
  c <- elapsed(qv_escalc(dat, across = FALSE))
  cat(sprintf(paste("run %d, %g rows: escalc %.2f s; qv_escalc %.2f s (%.2f x escalc),",
                    "across = FALSE %.2f s (%.2f x)\n"), run, k, a, b, b / a, c, c / a))
}
cat(sprintf("largest |yi - escalc's yi| %.2g, |vi - escalc's vi| %.2g; rows with a check: %d\n",
            max(abs(res$yi - ref$yi)), max(abs(res$vi - ref$vi)), sum(!is.na(res$check))))
