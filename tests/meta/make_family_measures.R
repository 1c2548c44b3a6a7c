# Regenerates the reference table of escalc's measures of one group's proportion and incidence
# rate, two groups' incidence rates, a regression's partial correlation, one group's mean, one
# group measured twice, Cronbach's alpha and of two groups beside d (RPB, RBIS, D2ORL, D2ORN, SMD1,
# SMD1H), of paired 2 x 2 tables (MPRD, MPRR, MPOR, MPORC, MPPETO), genotype counts (REH) and
# hazard ratios with their intervals (GEN of their logs), with R and Debian's r-cran-metafor:
#   Rscript tests/meta/make_family_measures.R tests/meta
# On data sets metafor bundles (dat.pritz1997, dat.debruin2009, dat.hart1999, dat.nielweise2008,
# dat.aloe2013, dat.bonett2010, dat.normand1999, dat.gibson2002) and rows drawn with a seed, with
# edge rows (no events, all events). Writes family_measures.csv (id, kind, then escalc's columns;
# each row fills only its own kind's) and family_measures_expected.csv (id, measure, yi, vi:
# escalc's, 17 significant digits, its defaults throughout; NA rows left out).
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261215)
columns <- c("xi", "ni", "ti", "x1i", "x2i", "t1i", "t2i", "mi", "sdi", "r2i", "ai", "bi", "ci",
             "di", "m1i", "m2i", "sd1i", "sd2i", "n1i", "n2i", "ri", "hri", "ci.lo", "ci.hi")
rows <- list()
add <- function(kind, frame) {
  full <- as.data.frame(matrix(NA_real_, nrow(frame), length(columns), dimnames = list(NULL, columns)))
  for (n in names(frame)) full[[n]] <- frame[[n]]
  rows[[length(rows) + 1]] <<- data.frame(kind = kind, full, check.names = FALSE)
}
add("proportion", rbind(
  data.frame(xi = dat.pritz1997$xi, ni = dat.pritz1997$ni),
  data.frame(xi = dat.debruin2009$xi, ni = dat.debruin2009$ni),
  data.frame(xi = c(0, 25, 1, 3), ni = c(25, 25, 400, 7))))
hart <- dat.hart1999
niel <- dat.nielweise2008
add("rate", rbind(
  data.frame(xi = c(hart$x1i, niel$x1i), ti = c(hart$t1i, niel$t1i)),
  data.frame(xi = c(0, 3), ti = c(120.5, 0.8))))
add("rates", rbind(
  data.frame(x1i = c(hart$x1i, niel$x1i), x2i = c(hart$x2i, niel$x2i),
             t1i = c(hart$t1i, niel$t1i), t2i = c(hart$t2i, niel$t2i)),
  data.frame(x1i = c(0, 4, 0), x2i = c(5, 0, 0), t1i = c(100, 80, 50), t2i = c(90, 70, 60))))
aloe <- dat.aloe2013
add("partial", rbind(
  data.frame(ti = aloe$tval, ni = aloe$n, mi = aloe$preds, r2i = aloe$R2),
  data.frame(ti = round(rnorm(20, 1, 2), 2), ni = sample(20:300, 20, TRUE),
             mi = sample(1:6, 20, TRUE), r2i = round(runif(20, 0.05, 0.7), 2))))
norm <- dat.normand1999
add("mean", rbind(
  data.frame(mi = c(norm$m1i, norm$m2i), sdi = c(norm$sd1i, norm$sd2i), ni = c(norm$n1i, norm$n2i)),
  data.frame(mi = round(rlnorm(15, 2, 1), 2), sdi = round(runif(15, 0.2, 9), 2),
             ni = sample(2:200, 15, TRUE))))
pre <- round(rnorm(25, 50, 10), 1)
add("change", data.frame(m1i = pre, m2i = round(pre + rnorm(25, 3, 4), 1),
                         sd1i = round(runif(25, 4, 15), 2), sd2i = round(runif(25, 4, 15), 2),
                         ni = sample(5:120, 25, TRUE), ri = round(runif(25, -0.2, 0.9), 2)))
bon <- dat.bonett2010
add("alpha", rbind(
  data.frame(ai = bon$ai, mi = bon$mi, ni = bon$ni),
  data.frame(ai = round(runif(12, -0.2, 0.97), 2), mi = sample(2:40, 12, TRUE),
             ni = sample(3:500, 12, TRUE))))
# Paired tables: ai both events, bi the first only, ci the second only, di neither (the cells of
# dat.bcg read as such, seeded ones, and zero cells).
add("paired", rbind(
  data.frame(ai = dat.bcg$tpos, bi = dat.bcg$cpos, ci = dat.bcg$tneg %% 97, di = dat.bcg$cneg %% 89),
  data.frame(ai = sample(0:40, 12, TRUE), bi = sample(0:25, 12, TRUE), ci = sample(1:25, 12, TRUE),
             di = sample(0:60, 12, TRUE)),
  data.frame(ai = c(0, 5, 3), bi = c(4, 0, 2), ci = c(6, 3, 0), di = c(20, 11, 9))))
# Genotype counts (homozygotes, heterozygotes, the other homozygotes), seeded.
add("genotypes", data.frame(ai = sample(1:200, 15, TRUE), bi = sample(1:300, 15, TRUE),
                            ci = sample(1:150, 15, TRUE)))
# Hazard ratios as printed, with their 95% intervals: pooled under GEN as their logs.
hr <- round(exp(rnorm(12, -0.2, 0.4)), 2)
half <- runif(12, 0.1, 0.6)
add("hazard", data.frame(hri = hr, ci.lo = round(hr * exp(-half), 2), ci.hi = round(hr * exp(half), 2)))
gib <- dat.gibson2002
add("two groups", rbind(
  data.frame(m1i = c(norm$m1i, gib$m1i), sd1i = c(norm$sd1i, gib$sd1i), n1i = c(norm$n1i, gib$n1i),
             m2i = c(norm$m2i, gib$m2i), sd2i = c(norm$sd2i, gib$sd2i), n2i = c(norm$n2i, gib$n2i)),
  data.frame(m1i = round(rnorm(15, 10, 3), 2), sd1i = round(runif(15, 0.5, 5), 2),
             n1i = sample(3:90, 15, TRUE), m2i = round(rnorm(15, 9, 3), 2),
             sd2i = round(runif(15, 0.5, 5), 2), n2i = sample(3:90, 15, TRUE))))
all <- do.call(rbind, rows)
all <- all[!is.na(all$ni) | all$kind %in% c("rate", "rates", "two groups", "paired", "genotypes",
                                            "hazard"), ]
all <- cbind(id = seq_len(nrow(all)), all)
write.csv(all, file.path(dir, "family_measures.csv"), row.names = FALSE, na = "")
measures <- list(
  proportion = c("PR", "PLN", "PLO", "PAS", "PFT"), rate = c("IR", "IRLN", "IRS", "IRFT"),
  rates = c("IRR", "IRD", "IRSD"), partial = c("PCOR", "ZPCOR", "SPCOR"),
  mean = c("MN", "MNLN", "CVLN", "SDLN", "SMN"),
  change = c("MC", "SMCR", "SMCRH", "ROMC", "CVRC", "VRC"), alpha = c("ARAW", "AHW", "ABT"),
  paired = c("MPRD", "MPRR", "MPOR", "MPORC", "MPPETO"), genotypes = "REH", hazard = "GEN",
  "two groups" = c("RPB", "RBIS", "D2ORL", "D2ORN", "SMD1", "SMD1H"))
out <- list()
for (kind in names(measures)) {
  part <- all[all$kind == kind, ]
  for (m in measures[[kind]]) {
    e <- suppressWarnings(switch(kind,
      proportion = escalc(m, xi = xi, ni = ni, data = part),
      rate = escalc(m, xi = xi, ti = ti, data = part),
      rates = escalc(m, x1i = x1i, x2i = x2i, t1i = t1i, t2i = t2i, data = part),
      partial = escalc(m, ti = ti, ni = ni, mi = mi, r2i = r2i, data = part),
      mean = escalc(m, mi = mi, sdi = sdi, ni = ni, data = part),
      change = escalc(m, m1i = m1i, m2i = m2i, sd1i = sd1i, sd2i = sd2i, ni = ni, ri = ri,
                      data = part),
      alpha = escalc(m, ai = ai, mi = mi, ni = ni, data = part),
      paired = escalc(m, ai = ai, bi = bi, ci = ci, di = di, data = part),
      genotypes = escalc(m, ai = ai, bi = bi, ci = ci, data = part),
      hazard = escalc(m, yi = log(part$hri),
                      sei = (log(part$ci.hi) - log(part$ci.lo)) / (2 * qnorm(0.975))),
      escalc(m, m1i = m1i, sd1i = sd1i, n1i = n1i, m2i = m2i, sd2i = sd2i, n2i = n2i,
             data = part)))
    out[[paste(kind, m)]] <- data.frame(id = part$id, measure = m, yi = e$yi, vi = e$vi)
  }
}
expected <- do.call(rbind, out)
expected <- expected[is.finite(expected$yi) & is.finite(expected$vi) & expected$vi > 0, ]
expected$yi <- sprintf("%.17g", expected$yi)
expected$vi <- sprintf("%.17g", expected$vi)
write.csv(expected, file.path(dir, "family_measures_expected.csv"), row.names = FALSE)
