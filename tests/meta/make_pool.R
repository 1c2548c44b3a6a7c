# Regenerates the reference values of the random-effects summary with R's metafor:
#   Rscript tests/meta/make_pool.R tests/meta
# Writes pool_cases.csv (case, yi, vi: three data sets that metafor bundles, in their measures,
# and edge cases: one study, studies that agree so that tau^2 is 0, a huge study among small ones)
# and pool_expected.csv (rma(yi, vi)'s estimate, se, ci.lb, ci.ub, tau2, I2, QE, QEp, predict's
# pi.lb and pi.ub, and the largest and smallest of weights(); 17 significant digits; the last
# two cases' QE are the tests of subgroup differences of coders/first.csv and
# coders/blank_design.csv). Seeded, so a rerun gives the same.
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261213)
cases <- list(
  normand1999 = escalc("SMD", m1i = m1i, m2i = m2i, sd1i = sd1i, sd2i = sd2i, n1i = n1i, n2i = n2i,
                       data = dat.normand1999),
  molloy2014 = escalc("ZCOR", ri = ri, ni = ni, data = dat.molloy2014),
  egger2001 = escalc("OR", ai = ai, n1i = n1i, ci = ci, n2i = n2i, data = dat.egger2001),
  bcg = escalc("RR", ai = tpos, bi = tneg, ci = cpos, di = cneg, data = dat.bcg),
  one_study = data.frame(yi = 0.5, vi = 0.1),
  tau2_zero = data.frame(yi = c(0.30, 0.31, 0.29, 0.30, 0.32), vi = c(0.04, 0.05, 0.03, 0.06, 0.05)),
  huge_study = data.frame(yi = c(0.1, 0.5, 0.7, 0.3, 0.25), vi = c(1e-6, 0.2, 0.3, 0.25, 0.1)),
  random = data.frame(yi = rnorm(30, 0.4, 0.3), vi = runif(30, 0.01, 0.2)))
# The subgroups of coders/first.csv (normand1999 with a design column), as the sheet's plot
# summarises them.
first <- escalc("SMD", m1i = m1i, m2i = m2i, sd1i = sd1i, sd2i = sd2i, n1i = n1i, n2i = n2i,
                data = read.csv(file.path(dir, "coders", "first.csv")))
cases$first_RCT <- first[first$design == "RCT", ]
cases$first_quasi <- first[first$design == "quasi", ]
# The test of subgroup differences: the two subgroups' summaries, each with its SE; its QE and
# QEp are the Q between them and its p.
within <- lapply(cases[c("first_RCT", "first_quasi")], function(d) rma(yi, vi, data = d))
cases$first_between <- data.frame(yi = sapply(within, coef), vi = sapply(within, function(m) m$se^2))
# The same studies with two design cells blank, through the R lines the sheet writes for them
# (the studies with no subgroup left out): its QE is the test the sheet must give.
blank <- escalc("SMD", m1i = m1i, m2i = m2i, sd1i = sd1i, sd2i = sd2i, n1i = n1i, n2i = n2i,
                data = read.csv(file.path(dir, "coders", "blank_design.csv")))
g <- trimws(blank[[3]]); grouped <- blank[!is.na(g) & g != "", ]
sub <- lapply(split(grouped, trimws(grouped[[3]])), function(d) rma(yi, vi, data = d))
cases$blank_between <- data.frame(yi = sapply(sub, coef), vi = sapply(sub, function(m) m$se^2))
rows <- list(); refs <- list()
for (name in names(cases)) {
  d <- cases[[name]]
  rows[[name]] <- data.frame(case = name, yi = as.numeric(d$yi), vi = as.numeric(d$vi))
  m <- rma(yi, vi, data = d)
  p <- predict(m)
  refs[[name]] <- data.frame(case = name, estimate = m$b[1], se = m$se, ci.lb = m$ci.lb,
                             ci.ub = m$ci.ub, tau2 = m$tau2, I2 = m$I2, QE = m$QE, QEp = m$QEp,
                             pi.lb = p$pi.lb, pi.ub = p$pi.ub, w.max = max(weights(m)),
                             w.min = min(weights(m)))
}
options(digits = 17)
write.csv(format(do.call(rbind, rows), digits = 17), file.path(dir, "pool_cases.csv"),
          row.names = FALSE, quote = FALSE)
write.csv(format(do.call(rbind, refs), digits = 17), file.path(dir, "pool_expected.csv"),
          row.names = FALSE, quote = FALSE)
cat(length(cases), "random-effects summaries written to", dir, "\n")
