# Regenerates the paragraphs that `quorvane-calc extract` is held against statcheck on, with R
# and Debian's r-cran-statcheck:
#   Rscript tests/meta/make_extract.R tests/meta
# Writes extract_paragraphs.txt (results paragraphs as papers print them, one blank line between
# paragraphs) and extract_statcheck.csv (every result statcheck finds in each paragraph: its
# paragraph from 1, statistic, df1, df2, value, relation, reported p, error and decision error).
# Seeded, so a rerun gives the same.
suppressMessages(library(statcheck))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
set.seed(20261214)
fmt <- function(x, d) formatC(round(x, d), format = "f", digits = d)
fmt_p <- function(p, d) sub("^0\\.", ".", fmt(p, d))
p_of <- function(stat, df1, df2, x) switch(stat,
  t = 2 * pt(abs(x), df2, lower.tail = FALSE),
  F = pf(x, df1, df2, lower.tail = FALSE),
  chi2 = pchisq(x, df1, lower.tail = FALSE),
  Q = pchisq(x, df1, lower.tail = FALSE),
  r = 2 * pt(abs(x * sqrt(df2 / (1 - x^2))), df2, lower.tail = FALSE),
  z = 2 * pnorm(abs(x), lower.tail = FALSE))
minus <- function(text) gsub("-", "\u2212", text, fixed = TRUE)
result <- function() {
  stat <- sample(c("t", "F", "chi2", "r", "z", "Q"), 1, prob = c(.3, .25, .15, .15, .1, .05))
  df1 <- NA; df2 <- NA; n <- NA
  if (stat == "t") { df2 <- sample(c(8, 18, 38, 58, 118), 1); x <- rnorm(1, 0, 2.2) }
  if (stat == "F") { df1 <- sample(c(1, 1, 2, 3), 1); df2 <- sample(c(18, 40, 80, 120), 1)
                     x <- rchisq(1, df1) * 2 / df1 }
  if (stat == "chi2") { df1 <- sample(c(1, 1, 2), 1); n <- sample(c(60, 90, 150, 300), 1)
                        x <- rchisq(1, df1) * 2 }
  if (stat == "Q") { df1 <- sample(4:12, 1); x <- rchisq(1, df1) * 1.4 }
  if (stat == "r") { df2 <- sample(c(18, 48, 98), 1); x <- runif(1, -.6, .6) }
  if (stat == "z") x <- rnorm(1, 0, 2)
  d <- sample(2:3, 1)
  x <- round(x, 2)
  p <- p_of(stat, df1, df2, x)
  kind <- sample(c("exact", "exact", "exact", "wrong", "less", "greater", "zero"), 1)
  if (kind == "wrong") p <- min(1, p * sample(c(.3, .5, 2, 3), 1))
  rel <- "="
  if (kind == "less") { cut <- c(.05, .01, .001)[which(p < c(.05, .01, .001))]
                        if (length(cut)) { rel <- "<"; p_text <- fmt_p(min(cut), 3)
                                           p_text <- sub("0+$", "", p_text) }
                        else kind <- "exact" }
  if (kind == "greater") { rel <- ">"; p_text <- ".05" }
  if (kind == "zero") { p_text <- paste(rep("0", d), collapse = ""); p_text <- paste0(".", p_text) }
  if (rel == "=" && kind != "zero") p_text <- fmt_p(p, d)
  value <- fmt(x, 2)
  if (stat == "r") value <- sub("^(-?)0\\.", "\\1.", value)
  head <- switch(stat,
    t = sprintf("t(%d) = %s", df2, value),
    F = sprintf("F(%d, %d) = %s", df1, df2, value),
    chi2 = sprintf(sample(c("\u03c72(%d, N = %d) = %s", "\u03c7\u00b2(%d, N = %d) = %s"), 1),
                   df1, n, value),
    Q = sprintf("Q(%d) = %s", df1, value),
    r = sprintf("r(%d) = %s", df2, value),
    z = sprintf("z = %s", value))
  text <- sprintf("%s, p %s %s", head, rel, p_text)
  if (runif(1) < .3) text <- minus(text)
  text
}
prose <- c("Participants in the training group recalled more words than controls",
           "The groups did not differ in age", "Reaction times fell with practice",
           "Accuracy rose in the second block", "Ratings of the two conditions differed",
           "The interaction of group and time was reliable", "Attrition did not depend on group",
           "Heterogeneity among the studies was considerable", "Confidence correlated with accuracy",
           "The effect held after excluding outliers")
paragraphs <- character(0)
for (i in 1:80) {
  k <- sample(2:5, 1)
  sentences <- character(0)
  for (j in 1:k) {
    s <- sample(prose, 1)
    if (runif(1) < .8) s <- sprintf(sample(c("%s, %s.", "%s (%s).", "%s; %s."), 1), s, result())
    else s <- paste0(s, ".")
    sentences <- c(sentences, s)
  }
  # Lines broken as a PDF saved as text breaks them.
  text <- paste(sentences, collapse = " ")
  words <- strsplit(text, " ", fixed = TRUE)[[1]]
  lines <- character(0); line <- ""
  for (w in words) {
    if (nchar(line) + nchar(w) > 72) { lines <- c(lines, line); line <- w }
    else line <- if (nchar(line)) paste(line, w) else w
  }
  paragraphs <- c(paragraphs, paste(c(lines, line), collapse = "\n"))
}
writeLines(paste(paragraphs, collapse = "\n\n"), file.path(dir, "extract_paragraphs.txt"),
           useBytes = TRUE)
rows <- list()
for (i in seq_along(paragraphs)) {
  sc <- statcheck(paragraphs[i], messages = FALSE)
  if (is.null(sc) || !nrow(sc)) next
  rows[[length(rows) + 1]] <- data.frame(paragraph = i, statistic = sc$test_type,
    df1 = sc$df1, df2 = sc$df2, value = sc$test_value, relation = sc$p_comp, raw = sc$raw,
    p = sc$reported_p, error = sc$error, decision_error = sc$decision_error)
}
out <- do.call(rbind, rows)
out$statistic[out$statistic == "Chi2"] <- "chi2"
out$statistic[out$statistic == "Z"] <- "z"
out$raw <- NULL
write.csv(out, file.path(dir, "extract_statcheck.csv"), row.names = FALSE, quote = FALSE,
          na = "")
cat(nrow(out), "results found by statcheck in", length(paragraphs), "paragraphs\n")
