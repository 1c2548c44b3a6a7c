# Regenerates the reference tables of the meta mode with R's metafor (Debian's r-cran-metafor):
#   Rscript tests/meta/make_reference.R tests/meta
# Writes studies.csv (inputs of every kind) and expected.csv (id, measure, yi, vi as escalc and
# the standard conversions give them, 17 significant digits). Seeded, so a rerun gives the same.
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261213)
k <- 40
cols <- c("id", "kind", "m1i", "m2i", "sd1i", "sd2i", "n1i", "n2i", "mse", "ti", "fi", "sign",
          "ai", "bi", "ci", "di", "x2i", "ni", "ri")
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
d2r <- function(d, vd, a) c(d / sqrt(d^2 + a), a^2 * vd / (d^2 + a)^3)
r2d <- function(r, vr) c(2 * r / sqrt(1 - r^2), 4 * vr / (1 - r^2)^3)
d2lor <- function(d, vd) c(d * pi / sqrt(3), vd * pi^2 / 3)
two_groups <- function(d, n1, n2, smd) {
  N <- n1 + n2; vd <- 1/n1 + 1/n2 + d^2 / (2 * N); r <- d2r(d, vd, N^2 / (n1 * n2))
  list(SMD = smd, COR = r, ZCOR = c(atanh(r[1]), 1 / (N - 3)), OR = d2lor(d, vd))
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
for (i in 1:k) {  # 2 x 2 tables, some with a zero cell
  id <- id + 1; r <- blank(id, "table")
  cells <- sample(1:200, 4, replace = TRUE)
  if (i %% 5 == 0) cells[sample(1:4, 1)] <- 0
  r$ai <- cells[1]; r$bi <- cells[2]; r$ci <- cells[3]; r$di <- cells[4]
  or <- escalc("OR", ai = r$ai, bi = r$bi, ci = r$ci, di = r$di)
  phi <- escalc("PHI", ai = r$ai, bi = r$bi, ci = r$ci, di = r$di)
  d <- escalc("OR2DL", ai = r$ai, bi = r$bi, ci = r$ci, di = r$di)
  N <- sum(cells); j <- J(N - 2)
  add(r, list(SMD = c(j * d$yi, j^2 * d$vi), COR = c(phi$yi, phi$vi),
              ZCOR = c(atanh(phi$yi), 1 / (N - 3)), OR = c(or$yi, or$vi), PHI = c(phi$yi, phi$vi)))
}
for (i in 1:k) {  # chi-square with one df
  id <- id + 1; r <- blank(id, "chisq")
  r$ni <- sample(5:2000, 1); r$x2i <- round(runif(1, 0, 0.9) * r$ni, 3)
  r$sign <- if (i %% 2 == 0) NA else sample(c(-1, 1), 1)
  sg <- if (is.na(r$sign)) 1 else r$sign
  add(r, from_r(sg * sqrt(r$x2i / r$ni), r$ni, TRUE))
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
