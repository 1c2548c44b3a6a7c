# Exports the two-group data sets bundled with R's metafor that the checks across studies are
# tried on, as tables meta reads (escalc's column names), with Debian's r-cran-metafor:
#   Rscript tests/meta/make_across.R tests/meta/across
# Each file keeps the published numbers as R holds them (so as printed), a study label, and
# where the data set has one an outcome. lehmann2018's DV_Items is left out: its ratings are
# often averaged over several photos or raters, so they are no averages of whole-number items
# and GRIM would flag a third of its rows (31 of 81) for what is no coding error. Writes also
# rstudent.csv: metafor's externally studentized residuals (rstudent) under rma(yi, vi) with
# SMD for three of them. No randomness: a rerun gives the same files.
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
save <- function(d, name) {
  d <- d[!is.na(d$m1i) & !is.na(d$m2i) & !is.na(d$sd1i) & !is.na(d$sd2i), ]
  write.csv(d, file.path(dir, paste0(name, ".csv")), row.names = FALSE, na = "")
  cat(name, nrow(d), "studies\n")
}
d <- dat.normand1999
save(data.frame(study = d$source, m1i = d$m1i, sd1i = d$sd1i, n1i = d$n1i, m2i = d$m2i,
                sd2i = d$sd2i, n2i = d$n2i), "normand1999")
d <- dat.gibson2002
save(data.frame(study = paste(d$author, d$year), m1i = d$m1i, sd1i = d$sd1i, n1i = d$n1i,
                m2i = d$m2i, sd2i = d$sd2i, n2i = d$n2i), "gibson2002")
d <- dat.michael2013
save(data.frame(study = d$Study, m1i = d$Brain_m, sd1i = d$Brain_s, n1i = d$Brain_n,
                m2i = d$No_brain_m, sd2i = d$No_brain_s, n2i = d$No_brain_n), "michael2013")
d <- dat.curtis1998
save(data.frame(study = paste(d$paper, d$genus, d$species), m1i = d$m1i, sd1i = d$sd1i,
                n1i = d$n1i, m2i = d$m2i, sd2i = d$sd2i, n2i = d$n2i), "curtis1998")
d <- dat.dagostino1998
save(data.frame(study = d$study, outcome = d$outcome, m1i = d$mt, sd1i = d$sdt, n1i = d$nt,
                m2i = d$mc, sd2i = d$sdc, n2i = d$nc), "dagostino1998")
d <- dat.lehmann2018
save(data.frame(study = d$Short_Title, m1i = d$Red_M, sd1i = d$Red_SD, n1i = d$Red_N,
                m2i = d$Control_M, sd2i = d$Control_SD, n2i = d$Control_N), "lehmann2018")
d <- dat.stowe2010
save(data.frame(study = d$study, m1i = d$y1, sd1i = d$sd1, n1i = d$n1, m2i = d$y2, sd2i = d$sd2,
                n2i = d$n2), "stowe2010")
d <- dat.franchini2012
save(data.frame(study = d$Study, m1i = d$y1, sd1i = d$sd1, n1i = d$n1, m2i = d$y2, sd2i = d$sd2,
                n2i = d$n2), "franchini2012")

rows <- list()
for (name in c("normand1999", "curtis1998", "lehmann2018")) {
  d <- read.csv(file.path(dir, paste0(name, ".csv")))
  e <- escalc("SMD", m1i = m1i, sd1i = sd1i, n1i = n1i, m2i = m2i, sd2i = sd2i, n2i = n2i,
              data = d)
  z <- rstudent(rma(yi, vi, data = e))$z
  rows[[length(rows) + 1]] <- data.frame(data = name, row = seq_along(z), z = sprintf("%.17g", z))
}
write.csv(do.call(rbind, rows), file.path(dir, "rstudent.csv"), row.names = FALSE, quote = FALSE)
