# Regenerates the reference table of the measures beyond SMD, COR, ZCOR, OR and PHI with R and
# Debian's r-cran-metafor (and r-cran-gsl, which escalc's UCOR calls):
#   Rscript tests/meta/make_measures.R tests/meta
# Writes measures.csv: 2 x 2 tables (zero cells among them), two groups' means and SDs, and
# correlations, one study a row, and measures_expected.csv: escalc's yi and vi for RR, RD (on the
# tables), MD, ROM, SMDH (on the means) and UCOR (on the correlations), 17 significant digits,
# escalc's defaults throughout. Seeded, so a rerun gives the same.
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261225)
k <- 40
tables <- data.frame(kind = "table", ai = rbinom(k, 30, 0.3), bi = NA, ci = rbinom(k, 30, 0.2),
                     di = NA)
tables$bi <- 30 - tables$ai + rbinom(k, 10, 0.5)
tables$di <- 30 - tables$ci + rbinom(k, 10, 0.5)
tables$ai[1:4] <- c(0, 0, 5, 30); tables$ci[1:4] <- c(3, 0, 0, 2); tables$bi[4] <- 0
means <- data.frame(kind = "means", m1i = round(rlnorm(k, 2, 0.8), 2), sd1i = round(runif(k, 0.5, 6), 2),
                    n1i = sample(5:200, k, TRUE), m2i = round(rlnorm(k, 2, 0.8), 2),
                    sd2i = round(runif(k, 0.5, 6), 2), n2i = sample(5:200, k, TRUE))
cors <- data.frame(kind = "cor", ri = round(runif(k, -0.95, 0.95), 3), ni = sample(5:300, k, TRUE))
cors$ri[1:3] <- c(0, 0.001, -0.999); cors$ni[1:3] <- c(5, 6, 7)
all <- rbind(
  data.frame(id = 1:k, tables[, -1], m1i = NA, sd1i = NA, n1i = NA, m2i = NA, sd2i = NA, n2i = NA,
             ri = NA, ni = NA),
  data.frame(id = k + 1:k, ai = NA, bi = NA, ci = NA, di = NA, means[, -1], ri = NA, ni = NA),
  data.frame(id = 2 * k + 1:k, ai = NA, bi = NA, ci = NA, di = NA, m1i = NA, sd1i = NA, n1i = NA,
             m2i = NA, sd2i = NA, n2i = NA, cors[, -1]))
write.csv(all, file.path(dir, "measures.csv"), row.names = FALSE, na = "")
out <- list()
put <- function(measure, ids, es) {
  out[[length(out) + 1]] <<- data.frame(id = ids, measure = measure, yi = sprintf("%.17g", es$yi),
                                        vi = sprintf("%.17g", es$vi))
}
tab <- all[1:k, ]; mns <- all[k + 1:k, ]; crs <- all[2 * k + 1:k, ]
for (m in c("RR", "RD")) put(m, tab$id, escalc(m, ai = ai, bi = bi, ci = ci, di = di, data = tab))
for (m in c("MD", "ROM", "SMDH")) {
  put(m, mns$id, escalc(m, m1i = m1i, sd1i = sd1i, n1i = n1i, m2i = m2i, sd2i = sd2i, n2i = n2i,
                        data = mns))
}
# UCOR: escalc's r 2F1(1/2, 1/2; (n - 2)/2; 1 - r^2) takes 2F1 from GSL's hyperg_2F1, which loses
# digits as 1 - r^2 nears 1 (for r = -0.044, n = 22 it gives 1.028651 where the series gives
# 1.028090). The reference is the same formula with 2F1 from Euler's integral by R's integrate
# (QUADPACK, rel.tol 1e-13), checked here against the hypergeometric series where that converges
# within 100,000 terms; escalc's own values are written beside it.
f21 <- function(c, x) {
  g <- function(u) (1 - u^2)^(c - 1.5) / sqrt(1 - x * u^2)
  2 * integrate(g, 0, 1, rel.tol = 1e-13, subdivisions = 1000L)$value *
    exp(lgamma(c) - lgamma(0.5) - lgamma(c - 0.5))
}
series <- function(c, x) {
  k <- 0:100000
  t <- exp(2 * lgamma(0.5 + k) - 2 * lgamma(0.5) - (lgamma(c + k) - lgamma(c)) - lgamma(k + 1) +
           k * log(x))
  if (t[length(t)] > 1e-18) return(NA)
  sum(rev(t))
}
ucor <- crs$ri * mapply(f21, (crs$ni - 2) / 2, 1 - crs$ri^2)
check <- crs$ri * mapply(series, (crs$ni - 2) / 2, 1 - crs$ri^2)
stopifnot(all(is.na(check) | abs(check - ucor) <= 1e-12 * pmax(abs(ucor), 1e-300)))
esc <- suppressWarnings(escalc("UCOR", ri = ri, ni = ni, data = crs))
out[[length(out) + 1]] <- data.frame(id = crs$id, measure = "UCOR", yi = sprintf("%.17g", ucor),
                                     vi = sprintf("%.17g", (1 - ucor^2)^2 / (crs$ni - 1)))
write.csv(data.frame(id = crs$id, ri = crs$ri, ni = crs$ni, yi = sprintf("%.17g", ucor),
                     escalc = sprintf("%.17g", esc$yi)),
          file.path(dir, "ucor_escalc.csv"), row.names = FALSE, quote = FALSE)
cat("UCOR: escalc within 1e-10 of the reference in", sum(abs(esc$yi - ucor) <= 1e-10 * abs(ucor)),
    "of", nrow(crs), "; series checked", sum(!is.na(check)), "\n")
write.csv(do.call(rbind, out), file.path(dir, "measures_expected.csv"), row.names = FALSE,
          quote = FALSE)
