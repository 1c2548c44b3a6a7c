# Regenerates the reference tables of the reported-result checks, with R and Debian's
# r-cran-statcheck:
#   Rscript tests/meta/make_checks.R tests/meta
# Writes pvalues.csv (statistic, df1, df2, value, p as R's pt, pf, pchisq and pnorm give it,
# 17 significant digits) and statcheck.csv (reported texts of every statistic statcheck reads,
# rounded to 2 and 3 decimals, with right, wrong, one-sided and inequality p values, and
# statcheck's error and decision_error for each). Seeded, so a rerun gives the same.
suppressMessages(library(statcheck))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261213)
p_of <- function(stat, df1, df2, x) switch(stat,
  t = 2 * pt(abs(x), df2, lower.tail = FALSE),
  F = pf(x, df1, df2, lower.tail = FALSE),
  chi2 = pchisq(x, df1, lower.tail = FALSE),
  r = 2 * pt(abs(x * sqrt(df2 / (1 - x^2))), df2, lower.tail = FALSE),
  z = 2 * pnorm(abs(x), lower.tail = FALSE))
rows <- list()
for (df in c(1, 2, 5, 10, 38, 100, 1000)) for (x in c(0, 0.5, 1.96, 2.1, 3.5, 10, -2.75))
  rows[[length(rows) + 1]] <- data.frame(statistic = "t", df1 = NA, df2 = df, value = x)
for (df1 in c(1, 2, 5)) for (df2 in c(5, 28, 100)) for (x in c(0.1, 1, 4.12, 9, 30))
  rows[[length(rows) + 1]] <- data.frame(statistic = "F", df1 = df1, df2 = df2, value = x)
for (df in c(1, 2, 5)) for (x in c(0.2, 3.84, 6.63, 20, 80))
  rows[[length(rows) + 1]] <- data.frame(statistic = "chi2", df1 = df, df2 = NA, value = x)
for (df in c(10, 48, 200)) for (x in c(0.1, 0.3, -0.45, 0.7, 0.95))
  rows[[length(rows) + 1]] <- data.frame(statistic = "r", df1 = NA, df2 = df, value = x)
for (x in c(0, 0.8, 1.96, 2.2, -3.3, 6))
  rows[[length(rows) + 1]] <- data.frame(statistic = "z", df1 = NA, df2 = NA, value = x)
pv <- do.call(rbind, rows)
pv$p <- mapply(p_of, pv$statistic, pv$df1, pv$df2, pv$value)
options(digits = 17)
write.csv(format(pv, digits = 17), file.path(dir, "pvalues.csv"), row.names = FALSE, quote = FALSE,
          na = "")

# Reported texts as papers print them.
fmt_p <- function(p, d) sub("^0\\.", ".", formatC(round(p, d), format = "f", digits = d))
texts <- character(0); kinds <- character(0)
for (i in 1:400) {
  stat <- c("t", "F", "chi2", "r")[(i - 1) %% 4 + 1]
  d <- if (i %% 2) 2 else 3
  df1 <- if (stat == "F") sample(c(1, 2, 3), 1) else if (stat == "chi2") sample(c(1, 2), 1) else NA
  df2 <- sample(5:200, 1)
  x <- switch(stat, t = rnorm(1, 2, 1), F = rexp(1, 0.25), chi2 = rexp(1, 0.2),
              r = runif(1, -0.6, 0.6))
  xs <- formatC(round(x, d), format = "f", digits = d)
  if (stat == "r") xs <- sub("^(-?)0\\.", "\\1.", xs)
  head <- switch(stat, t = sprintf("t(%d) = %s", df2, xs), F = sprintf("F(%d, %d) = %s", df1, df2, xs),
                 chi2 = sprintf("chi2(%d, N = %d) = %s", df1, df2 + 2, xs),
                 r = sprintf("r(%d) = %s", df2, xs))
  p <- p_of(stat, df1, df2, round(x, d))
  kind <- c("right", "wrong", "one-sided", "inequality", "right3")[(i - 1) %/% 4 %% 5 + 1]
  ptext <- switch(kind,
    right = paste("p =", fmt_p(p, 2)),
    right3 = paste("p =", fmt_p(p, 3)),
    wrong = paste("p =", fmt_p(min(0.99, p * runif(1, 0.2, 3)), 2)),
    "one-sided" = paste("p =", fmt_p(p / 2, 3)),
    inequality = if (p < 0.05) "p < .05" else "p > .05")
  texts <- c(texts, paste0(head, ", ", ptext)); kinds <- c(kinds, kind)
}
sc <- statcheck(texts, messages = FALSE)
out <- data.frame(text = texts, kind = kinds, read = FALSE, error = NA, decision_error = NA)
idx <- as.integer(as.character(sc$source))
out$read[idx] <- TRUE
out$error[idx] <- sc$error
out$decision_error[idx] <- sc$decision_error
write.csv(out, file.path(dir, "statcheck.csv"), row.names = FALSE)
cat(nrow(pv), "p values and", nrow(out), "reported texts (", sum(out$read), "read by statcheck,",
    sum(out$error, na.rm = TRUE), "errors,", sum(out$decision_error, na.rm = TRUE),
    "decision errors) written to", dir, "\n")
