# Holds quorvane-calc meta against escalc on data sets metafor bundles that none of the committed
# fixtures is made from (2 x 2 tables, correlations, two groups' means, proportions, one group's
# means, for each measure escalc gives them), and prints, per data set and measure, the largest
# relative difference in yi and vi and the rows only one of them computes. Not a test (R stays out
# of CI): run it after a change to the measures, with R and Debian's r-cran-metafor:
#   Rscript tests/meta/against_escalc.R build/test/cli/quorvane-calc
suppressMessages(library(metafor))
args <- commandArgs(trailingOnly = TRUE)
calc <- if (length(args)) normalizePath(args[1]) else "build/test/cli/quorvane-calc"
run <- function(df, measure) {
  f <- tempfile(fileext = ".csv"); write.csv(df, f, row.names = FALSE)
  out <- system2(calc, c("meta", "--measure", measure, "--no-across", f), stdout = TRUE, stderr = FALSE)
  read.csv(text = out, stringsAsFactors = FALSE)
}
cmp <- function(name, df, measure, es) {
  q <- tryCatch(run(df, measure), error = function(e) NULL)
  if (is.null(q)) { cat(sprintf("%-22s %-6s quorvane failed\n", name, measure)); return() }
  y1 <- as.numeric(es$yi); y2 <- suppressWarnings(as.numeric(q$yi))
  v1 <- as.numeric(es$vi); v2 <- suppressWarnings(as.numeric(q$vi))
  both <- !is.na(y1) & !is.na(y2)
  rel <- function(a, b) max(c(0, abs(a - b) / pmax(abs(a), 1e-300)), na.rm = TRUE)
  onlyR <- sum(!is.na(y1) & is.na(y2)); onlyQ <- sum(is.na(y1) & !is.na(y2))
  cat(sprintf("%-22s %-6s k=%3d  max rel yi %.1e vi %.1e  only escalc %d only quorvane %d\n", name, measure,
              nrow(df), rel(y1[both], y2[both]), rel(v1[both], v2[both]), onlyR, onlyQ))
  if (onlyR + onlyQ > 0) { w <- which(xor(is.na(y1), is.na(y2)))[1]; cat("   e.g. row", w, ": escalc", y1[w], " quorvane", y2[w], q$error[w], q$note[w], "\n") }
}
two <- list(hine1989 = dat.hine1989, lau1992 = dat.lau1992, lee2004 = dat.lee2004, li2007 = dat.li2007,
            hahn2001 = dat.hahn2001, laopaiboon2015 = dat.laopaiboon2015, graves2010 = dat.graves2010,
            anand1999 = dat.anand1999)
for (nm in names(two)) {
  d <- two[[nm]]; df <- data.frame(study = seq_len(nrow(d)), ai = d$ai, bi = d$n1i - d$ai, ci = d$ci, di = d$n2i - d$ci)
  for (m in c("OR", "RR", "RD", "AS", "PETO", "YUQ", "YUY", "RTET", "PBIT", "OR2DN", "OR2DL", "PHI")) {
    es <- tryCatch(suppressWarnings(escalc(m, ai = ai, bi = bi, ci = ci, di = di, data = df)), error = function(e) NULL)
    if (is.null(es)) next
    cmp(nm, df, m, es)
  }
}
vh <- dat.vanhowe1999; df <- data.frame(study = seq_len(nrow(vh)), ai = vh$non.pos, bi = vh$non.neg, ci = vh$cir.pos, di = vh$cir.neg)
for (m in c("OR", "RR", "RD", "PHI", "YUQ")) cmp("vanhowe1999", df, m, suppressWarnings(escalc(m, ai = ai, bi = bi, ci = ci, di = di, data = df)))
dm <- dat.damico2009; df <- data.frame(study = seq_len(nrow(dm)), ai = dm$xt, n1i = dm$nt, ci = dm$xc, n2i = dm$nc)
for (m in c("OR", "RR", "RD")) cmp("damico2009", df, m, suppressWarnings(escalc(m, ai = ai, n1i = n1i, ci = ci, n2i = n2i, data = df)))
for (nm in c("cohen1981", "mcdaniel1994", "craft2003", "crede2010")) {
  d <- get(paste0("dat.", nm)); df <- data.frame(study = seq_len(nrow(d)), ri = d$ri, ni = d$ni)
  for (m in c("COR", "ZCOR")) cmp(nm, df, m, escalc(m, ri = ri, ni = ni, data = df))
}
w <- dat.white2020; df <- data.frame(study = seq_len(nrow(w)), ri = w$r, ni = w$n)
for (m in c("COR", "ZCOR")) cmp("white2020", df, m, suppressWarnings(escalc(m, ri = ri, ni = ni, data = df)))
mi <- dat.michael2013; df <- data.frame(study = seq_len(nrow(mi)), m1i = mi$Brain_m, sd1i = mi$Brain_s, n1i = mi$Brain_n, m2i = mi$No_brain_m, sd2i = mi$No_brain_s, n2i = mi$No_brain_n)
for (m in c("MD", "SMD", "SMDH", "SMD1", "ROM", "CVR", "VR")) cmp("michael2013", df, m, suppressWarnings(escalc(m, m1i = m1i, sd1i = sd1i, n1i = n1i, m2i = m2i, sd2i = sd2i, n2i = n2i, data = df)))
for (nm in c("hasselblad1998", "pagliaro1992", "hannum2020")) {
  d <- get(paste0("dat.", nm)); df <- data.frame(study = seq_len(nrow(d)), xi = d$xi, ni = d$ni)
  for (m in c("PR", "PLN", "PLO", "PAS", "PFT")) cmp(nm, df, m, suppressWarnings(escalc(m, xi = xi, ni = ni, data = df)))
}
sn <- dat.senn2013; df <- data.frame(study = seq_len(nrow(sn)), mi = sn$mi, sdi = sn$sdi, ni = sn$ni)
for (m in c("MN", "SDLN")) cmp("senn2013", df, m, suppressWarnings(escalc(m, mi = mi, sdi = sdi, ni = ni, data = df)))
vb <- dat.viechtbauer2021; df <- data.frame(study = seq_len(nrow(vb)), ai = vb$xTi, n1i = vb$nTi, ci = vb$xCi, n2i = vb$nCi)
for (m in c("OR", "RR", "RD", "AS")) cmp("viechtbauer2021", df, m, suppressWarnings(escalc(m, ai = ai, n1i = n1i, ci = ci, n2i = n2i, data = df)))
