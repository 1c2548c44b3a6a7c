# Regenerates the tables the checks across the studies are scored on, with R and Debian's
# r-cran-metafor:
#   Rscript tests/meta/seeded/make_seeded.R tests/meta/seeded
# clean.csv: real tables as metafor bundles them, each its own outcome: the means of
# dat.besson2016 (SEs made SDs; each measure with 5 or more comparisons an outcome), of
# dat.senn2013 (change scores: each study's first arm against its placebo), dat.curtis1998 and
# dat.dagostino1998; the 2 x 2 tables of dat.bcg, dat.yusuf1985 (by its outcome column),
# dat.nielweise2007, dat.linde2005, dat.axfors2021; the correlations of dat.crede2010,
# dat.molloy2014, dat.mcdaniel1994.
# seeded.csv: one coding error seeded at a time into a copy of a table of means (its own outcome),
# the row marked seeded = 1: an SE typed as an SD, a variance typed as an SD, a 95% CI half-width
# typed as an SD (each in one group), a mean ten times or a tenth of its value, a study entered
# twice (another study's values typed over it).
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261214)
means_columns <- c("m1i", "sd1i", "n1i", "m2i", "sd2i", "n2i")
b <- dat.besson2016
b <- b[complete.cases(b[, c("exp_mean", "exp_se", "exp_n", "con_mean", "con_se", "con_n")]), ]
besson <- data.frame(outcome = paste("besson2016", b$measure), study = b$study_ID,
                     m1i = b$exp_mean, sd1i = signif(b$exp_se * sqrt(b$exp_n), 4), n1i = b$exp_n,
                     m2i = b$con_mean, sd2i = signif(b$con_se * sqrt(b$con_n), 4), n2i = b$con_n)
besson <- besson[besson$outcome %in% names(which(table(besson$outcome) >= 5)), ]
s <- dat.senn2013
senn <- do.call(rbind, lapply(split(s, s$study), function(d) {
  p <- d[d$treatment == "placebo", ][1, ]
  t <- d[d$treatment != "placebo", ][1, ]
  if (is.na(p$mi) || is.na(t$mi)) return(NULL)
  data.frame(outcome = "senn2013", study = t$study, m1i = t$mi, sd1i = t$sdi, n1i = t$ni,
             m2i = p$mi, sd2i = p$sdi, n2i = p$ni)
}))
cu <- dat.curtis1998
curtis <- data.frame(outcome = "curtis1998", study = cu$paper, cu[, means_columns])
da <- dat.dagostino1998
dag <- data.frame(outcome = paste("dagostino1998", da$outcome), study = da$study, m1i = da$mt,
                  sd1i = da$sdt, n1i = da$nt, m2i = da$mc, sd2i = da$sdc, n2i = da$nc)
means <- rbind(besson, senn, curtis, dag)
means <- means[complete.cases(means[, means_columns]) & means$n1i >= 2 & means$n2i >= 2, ]
tables <- rbind(
  data.frame(outcome = "bcg", study = dat.bcg$author, ai = dat.bcg$tpos, bi = dat.bcg$tneg,
             ci = dat.bcg$cpos, di = dat.bcg$cneg),
  with(dat.yusuf1985, data.frame(outcome = paste("yusuf1985", table), study = trial, ai = ai,
                                 bi = n1i - ai, ci = ci, di = n2i - ci)),
  with(dat.nielweise2007, data.frame(outcome = "nielweise2007", study = study, ai = ai,
                                     bi = n1i - ai, ci = ci, di = n2i - ci)),
  with(dat.linde2005, data.frame(outcome = "linde2005", study = study, ai = ai, bi = n1i - ai,
                                 ci = ci, di = n2i - ci)),
  with(dat.axfors2021, data.frame(outcome = "axfors2021", study = acronym, ai = hcq_arm_event,
                                  bi = hcq_arm_total - hcq_arm_event, ci = control_arm_event,
                                  di = control_arm_total - control_arm_event)))
tables <- tables[complete.cases(tables), ]
cors <- rbind(
  data.frame(outcome = "crede2010", study = dat.crede2010$studyid, ri = dat.crede2010$ri,
             ni = dat.crede2010$ni),
  data.frame(outcome = "molloy2014", study = dat.molloy2014$authors, ri = dat.molloy2014$ri,
             ni = dat.molloy2014$ni),
  data.frame(outcome = "mcdaniel1994", study = dat.mcdaniel1994$study, ri = dat.mcdaniel1994$ri,
             ni = dat.mcdaniel1994$ni))
all_columns <- c("outcome", "study", "seeded.error", "seeded", means_columns, "ai", "bi", "ci", "di",
                 "ri", "ni")
fill <- function(frame) {
  for (n in setdiff(all_columns, names(frame))) frame[[n]] <- NA
  frame[, all_columns]
}
clean <- rbind(fill(transform(means, seeded.error = "", seeded = 0)),
               fill(transform(tables, seeded.error = "", seeded = 0)),
               fill(transform(cors, seeded.error = "", seeded = 0)))
write.csv(clean, file.path(dir, "clean.csv"), row.names = FALSE, na = "")
# Seeded errors: per table of means and kind, up to 8 trials, each a copy of its outcome.
kinds <- c("se", "variance", "halfwidth", "slip", "twice")
groups <- split(means, means$outcome)
groups <- groups[vapply(groups, nrow, 1L) >= 5]
seeded <- list()
for (name in names(groups)) {
  g <- groups[[name]]
  for (kind in kinds) {
    for (trial in seq_len(min(8, nrow(g)))) {
      d <- g
      d$seeded.error <- kind
      d$seeded <- 0
      i <- sample(nrow(d), 1)
      arm <- sample(1:2, 1)
      sd <- paste0("sd", arm, "i"); n <- paste0("n", arm, "i"); m <- paste0("m", arm, "i")
      if (kind == "se") d[i, sd] <- signif(d[i, sd] / sqrt(d[i, n]), 3)
      if (kind == "variance") d[i, sd] <- signif(d[i, sd]^2, 4)
      if (kind == "halfwidth") d[i, sd] <- signif(1.96 * d[i, sd] / sqrt(d[i, n]), 3)
      if (kind == "slip") d[i, m] <- d[i, m] * sample(c(10, 0.1), 1)
      if (kind == "twice") {
        j <- sample(setdiff(seq_len(nrow(d)), i), 1)
        d[i, means_columns] <- d[j, means_columns]
      }
      d$seeded[i] <- 1
      d$outcome <- paste(name, kind, trial)
      seeded[[length(seeded) + 1]] <- fill(d)
    }
  }
}
write.csv(do.call(rbind, seeded), file.path(dir, "seeded.csv"), row.names = FALSE, na = "")
