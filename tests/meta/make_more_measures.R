# Regenerates the reference table of escalc's measures of 2 x 2 tables beyond OR, RR, RD and PHI
# (PETO, AS, YUQ, YUY, PBIT, OR2DL, OR2DN) and of two groups' spread (CVR, VR), with R and Debian's
# r-cran-metafor:
#   Rscript tests/meta/make_more_measures.R tests/meta
# On data sets metafor bundles: dat.yusuf1985 (Peto's own data, zero cells among them),
# dat.nielweise2007 (zero cells) and dat.bcg's tables, the means and SDs of dat.curtis1998, and
# means drawn with a seed (groups from 3); plus edge rows (a double zero, a group all events, a
# group of no events). Writes more_measures.csv (one study a
# row) and more_measures_expected.csv (id, measure, yi, vi: escalc's, 17 significant digits, its
# defaults throughout; a measure escalc gives NA for a row is left out).
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261214)
yusuf <- dat.yusuf1985
tables <- rbind(
  data.frame(ai = yusuf$ai, n1i = yusuf$n1i, ci = yusuf$ci, n2i = yusuf$n2i),
  data.frame(ai = dat.nielweise2007$ai, n1i = dat.nielweise2007$n1i, ci = dat.nielweise2007$ci,
             n2i = dat.nielweise2007$n2i),
  data.frame(ai = dat.bcg$tpos, n1i = dat.bcg$tpos + dat.bcg$tneg, ci = dat.bcg$cpos,
             n2i = dat.bcg$cpos + dat.bcg$cneg),
  data.frame(ai = c(0, 12, 0, 7), n1i = c(20, 12, 15, 30), ci = c(0, 5, 4, 0), n2i = c(22, 18, 16, 25)))
tables <- tables[complete.cases(tables), ]
tables <- data.frame(ai = tables$ai, bi = tables$n1i - tables$ai, ci = tables$ci,
                     di = tables$n2i - tables$ci)
curtis <- dat.curtis1998
means <- rbind(
  data.frame(m1i = curtis$m1i, sd1i = curtis$sd1i, n1i = curtis$n1i, m2i = curtis$m2i,
             sd2i = curtis$sd2i, n2i = curtis$n2i),
  data.frame(m1i = round(rlnorm(30, 2, 0.8), 2), sd1i = round(runif(30, 0.3, 6), 2),
             n1i = sample(3:150, 30, TRUE), m2i = round(rlnorm(30, 2, 0.8), 2),
             sd2i = round(runif(30, 0.3, 6), 2), n2i = sample(3:150, 30, TRUE)))
means <- means[complete.cases(means), ]
kt <- nrow(tables); km <- nrow(means)
all <- rbind(
  data.frame(id = seq_len(kt), tables, m1i = NA, sd1i = NA, n1i = NA, m2i = NA, sd2i = NA,
             n2i = NA),
  data.frame(id = kt + seq_len(km), ai = NA, bi = NA, ci = NA, di = NA, means))
write.csv(all, file.path(dir, "more_measures.csv"), row.names = FALSE, na = "")
out <- list()
for (m in c("PETO", "AS", "YUQ", "YUY", "PBIT", "OR2DL", "OR2DN")) {
  e <- escalc(m, ai = ai, bi = bi, ci = ci, di = di, data = all[seq_len(kt), ])
  out[[m]] <- data.frame(id = all$id[seq_len(kt)], measure = m, yi = e$yi, vi = e$vi)
}
for (m in c("CVR", "VR")) {
  e <- escalc(m, m1i = m1i, sd1i = sd1i, n1i = n1i, m2i = m2i, sd2i = sd2i, n2i = n2i,
              data = all[kt + seq_len(km), ])
  out[[m]] <- data.frame(id = all$id[kt + seq_len(km)], measure = m, yi = e$yi, vi = e$vi)
}
expected <- do.call(rbind, out)
expected <- expected[is.finite(expected$yi) & is.finite(expected$vi), ]
expected$yi <- sprintf("%.17g", expected$yi)
expected$vi <- sprintf("%.17g", expected$vi)
write.csv(expected, file.path(dir, "more_measures_expected.csv"), row.names = FALSE)
