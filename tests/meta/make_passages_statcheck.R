# What statcheck reads from article_passages.txt and article_passages_2.txt, for scoring extract
# beside it on the same passages: Rscript tests/meta/make_passages_statcheck.R tests/meta
# Writes passages_statcheck.csv and passages_2_statcheck.csv: the passage (from 1, in its file's
# order), statistic (t, F, chi2, r, z, Q), df1, df2 and value of every result statcheck finds.
# Nothing random: a rerun gives the same.
suppressMessages(library(statcheck))
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args)) args[1] else "."
for (set in c("", "_2")) {
  lines <- readLines(file.path(dir, paste0("article_passages", set, ".txt")), encoding = "UTF-8")
  blocks <- split(lines, cumsum(lines == "----"))[-1]  # the header's comments before the first
  texts <- vapply(blocks, function(b) {
    b <- b[b != "----" & !startsWith(b, "## ") & !startsWith(b, "=> ")]
    paste(b, collapse = "\n")
  }, "")
  rows <- list()
  for (i in seq_along(texts)) {
    quiet <- capture.output(  # statcheck says so on the console where it finds nothing
      found <- suppressMessages(suppressWarnings(statcheck(texts[[i]], messages = FALSE))))
    if (is.null(found) || !nrow(found)) next
    stat <- c(t = "t", F = "F", r = "r", Chi2 = "chi2", Z = "z", Q = "Q")[as.character(found$test_type)]
    rows[[length(rows) + 1]] <- data.frame(passage = i, statistic = stat, df1 = found$df1,
                                           df2 = found$df2, value = found$test_value)
  }
  out <- do.call(rbind, rows)
  write.csv(out, file.path(dir, paste0("passages", set, "_statcheck.csv")), row.names = FALSE, na = "", quote = FALSE)
  cat(nrow(out), "results statcheck found in", length(texts), "passages of", paste0("article_passages", set, ".txt\n"))
}
