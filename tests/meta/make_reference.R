# Regenerates the reference tables of the meta mode with R's metafor (Debian's r-cran-metafor):
#   Rscript tests/meta/make_reference.R tests/meta
# Writes studies.csv (inputs of every kind) and expected.csv (id, measure, yi, vi as escalc and
# the standard conversions give them, 17 significant digits), and three of the data sets that
# metafor bundles as CSV with escalc's yi and vi for every measure that fits them
# (DATA.csv, DATA_expected.csv). Seeded, so a rerun gives the same.
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261213)
k <- 40
cols <- c("id", "kind", "m1i", "m2i", "sd1i", "sd2i", "se1i", "se2i", "n1i", "n2i", "mse", "ti",
          "fi", "pi", "sign", "ai", "bi", "ci", "di", "chisq", "ni", "ri")
studies <- list(); expected <- list()
add <- function(row, res) {
  studies[[length(studies) + 1]] <<- row
  for (m in names(res)) {
    expected[[length(expected) + 1]] <<- data.frame(id = row$id, measure = m,
                                                    yi = res[[m]][1], vi = res[[m]][2])
  }
}
blank <- function(id, kind) { r <- as.list(setNames(rep(NA, length(cols)), cols)); r$id <- id; r$kind <- kind; r }
J <- function(m) metafor:::.cmicalc(m)
# Borenstein et al. 2009, ch. 7.
r2d <- function(r, vr) c(2 * r / sqrt(1 - r^2), 4 * vr / (1 - r^2)^3)
d2lor <- function(d, vd) c(d * pi / sqrt(3), vd * pi^2 / 3)
# Two groups from their d: escalc's own conversions, fed the d as a difference of means with SDs
# of 1 (the pooled SD is then exactly 1): the point-biserial r (RPB) and the log odds ratio
# (D2ORL); z of the point-biserial r with 1 / (N - 3).
two_groups <- function(d, n1, n2, smd) {
  N <- n1 + n2
  rpb <- escalc("RPB", m1i = d, m2i = 0, sd1i = 1, sd2i = 1, n1i = n1, n2i = n2)
  lor <- escalc("D2ORL", m1i = d, m2i = 0, sd1i = 1, sd2i = 1, n1i = n1, n2i = n2)
  list(SMD = smd, COR = c(rpb$yi, rpb$vi), ZCOR = c(atanh(rpb$yi), 1 / (N - 3)),
       OR = c(lor$yi, lor$vi))
}
from_r <- function(r, n, phi) {
  cor <- escalc("COR", ri = r, ni = n); z <- escalc("ZCOR", ri = r, ni = n)
  d <- r2d(r, cor$vi); j <- J(n - 2)
  res <- list(SMD = c(j * d[1], j^2 * d[2]), COR = c(cor$yi, cor$vi), ZCOR = c(z$yi, z$vi),
              OR = d2lor(d[1], d[2]))
  if (phi) res$PHI <- c(cor$yi, cor$vi)
  res
}
id <- 0
for (i in 1:k) {  # means and SDs
  id <- id + 1; r <- blank(id, "means")
  r$n1i <- sample(2:300, 1); r$n2i <- sample(2:300, 1)
  r$m1i <- round(rnorm(1, 50, 20), 3); r$m2i <- round(rnorm(1, 50, 20), 3)
  r$sd1i <- round(runif(1, 0.5, 30), 3); r$sd2i <- round(runif(1, 0.5, 30), 3)
  e <- escalc("SMD", m1i = r$m1i, m2i = r$m2i, sd1i = r$sd1i, sd2i = r$sd2i, n1i = r$n1i, n2i = r$n2i)
  sp <- sqrt(((r$n1i - 1) * r$sd1i^2 + (r$n2i - 1) * r$sd2i^2) / (r$n1i + r$n2i - 2))
  add(r, two_groups((r$m1i - r$m2i) / sp, r$n1i, r$n2i, c(e$yi, e$vi)))
}
for (i in 1:k) {  # means and their standard errors
  id <- id + 1; r <- blank(id, "means_se")
  r$n1i <- sample(2:300, 1); r$n2i <- sample(2:300, 1)
  r$m1i <- round(rnorm(1, 50, 20), 3); r$m2i <- round(rnorm(1, 50, 20), 3)
  r$se1i <- round(runif(1, 0.05, 3), 3); r$se2i <- round(runif(1, 0.05, 3), 3)
  sd1 <- r$se1i * sqrt(r$n1i); sd2 <- r$se2i * sqrt(r$n2i)
  e <- escalc("SMD", m1i = r$m1i, m2i = r$m2i, sd1i = sd1, sd2i = sd2, n1i = r$n1i, n2i = r$n2i)
  sp <- sqrt(((r$n1i - 1) * sd1^2 + (r$n2i - 1) * sd2^2) / (r$n1i + r$n2i - 2))
  add(r, two_groups((r$m1i - r$m2i) / sp, r$n1i, r$n2i, c(e$yi, e$vi)))
}
for (i in 1:k) {  # Cohen's d as reported
  id <- id + 1; r <- blank(id, "d")
  r$n1i <- sample(2:300, 1); r$n2i <- sample(2:300, 1); r$di <- round(rnorm(1, 0, 1), 3)
  e <- escalc("SMD", di = r$di, n1i = r$n1i, n2i = r$n2i)
  add(r, two_groups(r$di, r$n1i, r$n2i, c(e$yi, e$vi)))
}
for (i in 1:k) {  # a signed two-sided p value
  id <- id + 1; r <- blank(id, "p")
  r$n1i <- sample(2:300, 1); r$n2i <- sample(2:300, 1)
  r$pi <- signif(runif(1, 1e-6, 1), 4) * sample(c(-1, 1), 1)
  t <- sign(r$pi) * qt(abs(r$pi) / 2, df = r$n1i + r$n2i - 2, lower.tail = FALSE)
  e <- escalc("SMD", ti = t, n1i = r$n1i, n2i = r$n2i)
  add(r, two_groups(t * sqrt(1 / r$n1i + 1 / r$n2i), r$n1i, r$n2i, c(e$yi, e$vi)))
}
for (i in 1:k) {  # means and MSerror
  id <- id + 1; r <- blank(id, "mse")
  r$n1i <- sample(2:300, 1); r$n2i <- sample(2:300, 1)
  r$m1i <- round(rnorm(1, 50, 20), 3); r$m2i <- round(rnorm(1, 50, 20), 3)
  r$mse <- round(runif(1, 0.5, 400), 3)
  s <- sqrt(r$mse)
  e <- escalc("SMD", m1i = r$m1i, m2i = r$m2i, sd1i = s, sd2i = s, n1i = r$n1i, n2i = r$n2i)
  add(r, two_groups((r$m1i - r$m2i) / s, r$n1i, r$n2i, c(e$yi, e$vi)))
}
for (i in 1:k) {  # t
  id <- id + 1; r <- blank(id, "t")
  r$n1i <- sample(2:300, 1); r$n2i <- sample(2:300, 1); r$ti <- round(rnorm(1, 0, 4), 4)
  e <- escalc("SMD", ti = r$ti, n1i = r$n1i, n2i = r$n2i)
  add(r, two_groups(r$ti * sqrt(1 / r$n1i + 1 / r$n2i), r$n1i, r$n2i, c(e$yi, e$vi)))
}
for (i in 1:k) {  # F with one df
  id <- id + 1; r <- blank(id, "F")
  r$n1i <- sample(2:300, 1); r$n2i <- sample(2:300, 1); r$fi <- round(rexp(1, 0.2), 4)
  r$sign <- if (i %% 3 == 0) NA else sample(c(-1, 1), 1)
  sg <- if (is.na(r$sign)) 1 else r$sign
  e <- escalc("SMD", ti = sg * sqrt(r$fi), n1i = r$n1i, n2i = r$n2i)
  add(r, two_groups(sg * sqrt(r$fi) * sqrt(1 / r$n1i + 1 / r$n2i), r$n1i, r$n2i, c(e$yi, e$vi)))
}
table_refs <- function(r, cells, by_sizes) {
  args <- if (by_sizes) list(ai = r$ai, n1i = r$n1i, ci = r$ci, n2i = r$n2i)
          else list(ai = r$ai, bi = r$bi, ci = r$ci, di = r$di)
  or <- do.call(escalc, c("OR", args)); phi <- do.call(escalc, c("PHI", args))
  d <- do.call(escalc, c("OR2DL", args))
  N <- sum(cells)
  res <- list(SMD = c(d$yi, d$vi), OR = c(or$yi, or$vi))
  # phi of 1 or -1 has a variance of 0, which escalc gives as rounding noise: left out.
  if (is.finite(phi$yi) && abs(phi$yi) < 1) {
    res$COR <- c(phi$yi, phi$vi); res$PHI <- c(phi$yi, phi$vi)
    res$ZCOR <- c(atanh(phi$yi), 1 / (N - 3))
  }
  res
}
for (i in 1:k) {  # 2 x 2 tables, some with a zero cell, a zero row or column, or phi of 1
  id <- id + 1; r <- blank(id, "table")
  cells <- sample(1:200, 4, replace = TRUE)
  if (i %% 5 == 0) cells[sample(1:4, 1)] <- 0
  if (i %% 8 == 0) cells[c(1, 2)] <- 0
  if (i %% 13 == 0) cells[c(2, 3)] <- 0
  r$ai <- cells[1]; r$bi <- cells[2]; r$ci <- cells[3]; r$di <- cells[4]
  add(r, table_refs(r, cells, FALSE))
}
for (i in 1:k) {  # the same tables as events and group sizes
  id <- id + 1; r <- blank(id, "table_n")
  cells <- sample(1:200, 4, replace = TRUE)
  if (i %% 5 == 0) cells[sample(1:4, 1)] <- 0
  if (i %% 8 == 0) cells[c(3, 4)] <- 0
  r$ai <- cells[1]; r$n1i <- cells[1] + cells[2]; r$ci <- cells[3]; r$n2i <- cells[3] + cells[4]
  add(r, table_refs(r, cells, TRUE))
}
for (i in 1:k) {  # chi-square with one df
  id <- id + 1; r <- blank(id, "chisq")
  r$ni <- sample(5:2000, 1); r$chisq <- round(runif(1, 0, 0.9) * r$ni, 3)
  r$sign <- if (i %% 2 == 0) NA else sample(c(-1, 1), 1)
  sg <- if (is.na(r$sign)) 1 else r$sign
  add(r, from_r(sg * sqrt(r$chisq / r$ni), r$ni, TRUE))
}
for (i in 1:k) {  # correlations
  id <- id + 1; r <- blank(id, "cor")
  r$ni <- sample(5:2000, 1); r$ri <- round(runif(1, -0.95, 0.95), 4)
  add(r, from_r(r$ri, r$ni, FALSE))
}
for (i in 1:k) {  # one group measured twice
  id <- id + 1; r <- blank(id, "change")
  r$ni <- sample(3:300, 1); r$ri <- round(runif(1, -0.9, 0.95), 3)
  r$m1i <- round(rnorm(1, 50, 20), 3); r$m2i <- round(rnorm(1, 50, 20), 3)
  r$sd1i <- round(runif(1, 0.5, 30), 3); r$sd2i <- round(runif(1, 0.5, 30), 3)
  e <- escalc("SMCC", m1i = r$m1i, m2i = r$m2i, sd1i = r$sd1i, sd2i = r$sd2i, ni = r$ni, ri = r$ri)
  add(r, list(SMCC = c(e$yi, e$vi)))
}
studies <- do.call(rbind, lapply(studies, as.data.frame))
expected <- do.call(rbind, expected)
options(digits = 17)
write.csv(studies, file.path(dir, "studies.csv"), row.names = FALSE, na = "")
write.csv(format(expected, digits = 17), file.path(dir, "expected.csv"), row.names = FALSE,
          quote = FALSE)
cat(nrow(studies), "studies,", nrow(expected), "reference values written to", dir, "\n")

# Bundled data sets, as published, with escalc's values for every measure that fits.
bundled <- function(name, data, measures) {
  write.csv(data, file.path(dir, paste0(name, ".csv")), row.names = FALSE, na = "")
  refs <- do.call(rbind, lapply(names(measures), function(m) {
    e <- measures[[m]](data)
    data.frame(row = seq_len(nrow(data)), measure = m, yi = as.numeric(e$yi), vi = as.numeric(e$vi))
  }))
  write.csv(format(refs, digits = 17), file.path(dir, paste0(name, "_expected.csv")),
            row.names = FALSE, quote = FALSE)
}
# Normand (1999): length of stay, specialist against routine care; means, SDs and sizes.
bundled("normand1999", dat.normand1999, list(
  SMD = function(d) escalc("SMD", m1i = m1i, m2i = m2i, sd1i = sd1i, sd2i = sd2i, n1i = n1i, n2i = n2i, data = d),
  COR = function(d) escalc("RPB", m1i = m1i, m2i = m2i, sd1i = sd1i, sd2i = sd2i, n1i = n1i, n2i = n2i, data = d),
  OR = function(d) escalc("D2ORL", m1i = m1i, m2i = m2i, sd1i = sd1i, sd2i = sd2i, n1i = n1i, n2i = n2i, data = d)))
# Molloy et al. (2014): conscientiousness and medication adherence; correlations.
bundled("molloy2014", dat.molloy2014, list(
  COR = function(d) escalc("COR", ri = ri, ni = ni, data = d),
  ZCOR = function(d) escalc("ZCOR", ri = ri, ni = ni, data = d)))
# Egger et al. (2001): beta blockers after myocardial infarction; events and group sizes.
bundled("egger2001", dat.egger2001, list(
  OR = function(d) escalc("OR", ai = ai, n1i = n1i, ci = ci, n2i = n2i, data = d),
  PHI = function(d) escalc("PHI", ai = ai, n1i = n1i, ci = ci, n2i = n2i, data = d),
  SMD = function(d) escalc("OR2DL", ai = ai, n1i = n1i, ci = ci, n2i = n2i, data = d)))
cat("bundled data sets written to", dir, "\n")
