# Regenerates the reference table of the conversions a coder otherwise makes by hand, with R and
# Debian's r-cran-metafor (3.8, which has no conv.* functions):
#   Rscript tests/meta/make_conversions.R tests/meta
# Writes conversions.csv (one study a row) and conversions_expected.csv (escalc's yi and vi, 17
# significant digits, escalc's defaults):
# - medians with quartiles, with ranges, or with both, per group, to means and SDs by the
#   published equations, written out below from the papers (not from any program): the mean by
#   Luo D, Wan X, Liu J, Tong T (2018), Stat Methods Med Res 27:1785-1805, eq. 7 (range), 11
#   (quartiles), 15 (both); the SD by Wan X, Wang W, Liu J, Tong T (2014), BMC Med Res Methodol
#   14:135, eq. 9 (range) and 16 (quartiles), and by Shi J et al. (2020), Res Synth Methods
#   11:641-654, eq. 10 (both); then escalc's SMD, MD, ROM and SMDH on those means and SDs;
# - estimates printed with their confidence intervals, made here from escalc's own results
#   (an odds ratio and a risk ratio from 2 x 2 tables: exp(yi) and exp(yi -/+ z sei); a
#   correlation: tanh(atanh(r) -/+ z / sqrt(n - 3)); a mean difference: md -/+ q sd
#   sqrt(1/n1 + 1/n2), q of t with n1 + n2 - 2 df below 60 a group, else normal), which must give
#   escalc's yi and vi back (the correlation's n from the interval's width).
# Seeded, so a rerun gives the same.
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261214)
k <- 20
five <- function(n) {  # a sample's five numbers, from a normal or a skewed draw
  x <- if (runif(1) < 0.7) rnorm(n, 50, 10) else rlnorm(n, 3, 0.4)
  round(unname(quantile(x, c(0, 0.25, 0.5, 0.75, 1), type = 7)), 1)
}
mean_of <- function(a, q1, m, q3, b, n) {
  if (is.na(q1)) { w <- 4 / (4 + n^0.75); return(w * (a + b) / 2 + (1 - w) * m) }
  if (is.na(a)) { w <- 0.7 + 0.39 / n; return(w * (q1 + q3) / 2 + (1 - w) * m) }
  w1 <- 2.2 / (2.2 + n^0.75); w2 <- 0.7 - 0.72 / n^0.55
  w1 * (a + b) / 2 + w2 * (q1 + q3) / 2 + (1 - w1 - w2) * m
}
sd_of <- function(a, q1, m, q3, b, n) {
  xi <- 2 * qnorm((n - 0.375) / (n + 0.25))
  eta <- 2 * qnorm((0.75 * n - 0.125) / (n + 0.25))
  if (is.na(q1)) return((b - a) / xi)
  if (is.na(a)) return((q3 - q1) / eta)
  w <- 1 / (1 + 0.07 * n^0.6)
  w * (b - a) / xi + (1 - w) * (q3 - q1) / eta
}
rows <- list()
exp_rows <- list()
put <- function(id, measure, yi, vi) {
  exp_rows[[length(exp_rows) + 1]] <<- data.frame(id = id, measure = measure,
                                                  yi = sprintf("%.17g", yi), vi = sprintf("%.17g", vi))
}
blank <- data.frame(id = NA, kind = NA, med1i = NA, q1.1i = NA, q3.1i = NA, min1i = NA, max1i = NA,
                    n1i = NA, med2i = NA, q1.2i = NA, q3.2i = NA, min2i = NA, max2i = NA, n2i = NA,
                    ori = NA, rri = NA, ri = NA, ni = NA, mdi = NA, ci.lo = NA, ci.hi = NA,
                    ci.level = NA)
id <- 0
for (form in c("quartiles", "range", "both")) {
  for (i in 1:k) {
    id <- id + 1
    n1 <- sample(5:300, 1); n2 <- sample(5:300, 1)
    f1 <- five(n1); f2 <- five(n2)
    if (form == "quartiles") { f1[c(1, 5)] <- NA; f2[c(1, 5)] <- NA }
    if (form == "range") { f1[c(2, 4)] <- NA; f2[c(2, 4)] <- NA }
    r <- blank; r$id <- id; r$kind <- paste("medians", form)
    r[c("min1i", "q1.1i", "med1i", "q3.1i", "max1i")] <- f1
    r[c("min2i", "q1.2i", "med2i", "q3.2i", "max2i")] <- f2
    r$n1i <- n1; r$n2i <- n2
    rows[[length(rows) + 1]] <- r
    m1 <- mean_of(f1[1], f1[2], f1[3], f1[4], f1[5], n1); s1 <- sd_of(f1[1], f1[2], f1[3], f1[4], f1[5], n1)
    m2 <- mean_of(f2[1], f2[2], f2[3], f2[4], f2[5], n2); s2 <- sd_of(f2[1], f2[2], f2[3], f2[4], f2[5], n2)
    for (m in c("SMD", "MD", "ROM", "SMDH")) {
      es <- escalc(m, m1i = m1, sd1i = s1, n1i = n1, m2i = m2, sd2i = s2, n2i = n2)
      put(id, m, es$yi, es$vi)
    }
  }
}
z <- qnorm(0.975)
for (i in 1:k) {  # odds and risk ratios with their intervals, from tables
  n1 <- sample(20:200, 1); n2 <- sample(20:200, 1)
  a <- rbinom(1, n1, 0.3); c <- rbinom(1, n2, 0.2)
  for (m in c("OR", "RR")) {
    id <- id + 1
    es <- escalc(m, ai = a, n1i = n1, ci = c, n2i = n2)
    r <- blank; r$id <- id; r$kind <- paste(m, "and its CI")
    est <- sprintf("%.17g", exp(es$yi))
    if (m == "OR") r$ori <- est else r$rri <- est
    r$ci.lo <- sprintf("%.17g", exp(es$yi - z * sqrt(es$vi)))
    r$ci.hi <- sprintf("%.17g", exp(es$yi + z * sqrt(es$vi)))
    rows[[length(rows) + 1]] <- r
    put(id, m, es$yi, es$vi)
    if (m == "OR") {
      d <- escalc("OR2DL", ai = a, n1i = n1, ci = c, n2i = n2)
      put(id, "SMD", d$yi, d$vi)
    }
  }
}
for (i in 1:k) {  # correlations with their intervals, at 95 % and 90 %
  id <- id + 1
  n <- sample(10:500, 1); rr <- round(runif(1, -0.9, 0.9), 2)
  level <- if (i %% 2) 95 else 90
  q <- qnorm(1 - (1 - level / 100) / 2)
  r <- blank; r$id <- id; r$kind <- "a correlation and its CI"
  r$ri <- rr
  r$ci.lo <- sprintf("%.17g", tanh(atanh(rr) - q / sqrt(n - 3)))
  r$ci.hi <- sprintf("%.17g", tanh(atanh(rr) + q / sqrt(n - 3)))
  r$ci.level <- level
  rows[[length(rows) + 1]] <- r
  for (m in c("COR", "ZCOR")) {
    es <- escalc(m, ri = rr, ni = n)
    put(id, m, es$yi, es$vi)
  }
}
for (i in 1:k) {  # mean differences with their intervals: t below 60 a group, else normal
  id <- id + 1
  n1 <- sample(10:150, 1); n2 <- sample(10:150, 1)
  md <- round(rnorm(1, 2, 3), 2); sd <- round(runif(1, 1, 10), 2)
  q <- if (n1 < 60 || n2 < 60) qt(0.975, n1 + n2 - 2) else qnorm(0.975)
  r <- blank; r$id <- id; r$kind <- "a mean difference and its CI"
  r$mdi <- md; r$n1i <- n1; r$n2i <- n2
  r$ci.lo <- sprintf("%.17g", md - q * sd * sqrt(1 / n1 + 1 / n2))
  r$ci.hi <- sprintf("%.17g", md + q * sd * sqrt(1 / n1 + 1 / n2))
  rows[[length(rows) + 1]] <- r
  for (m in c("SMD", "MD")) {
    es <- escalc(m, m1i = md, sd1i = sd, n1i = n1, m2i = 0, sd2i = sd, n2i = n2)
    put(id, m, es$yi, es$vi)
  }
}
write.csv(do.call(rbind, rows), file.path(dir, "conversions.csv"), row.names = FALSE, na = "")
write.csv(do.call(rbind, exp_rows), file.path(dir, "conversions_expected.csv"), row.names = FALSE,
          quote = FALSE)
