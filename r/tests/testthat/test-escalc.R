# qv_escalc against quorvane-calc meta: the same table in, the same numbers and words out.

read_fixture <- function(file) {
  read.csv(file, check.names = FALSE, stringsAsFactors = FALSE, encoding = "UTF-8")
}

# Every study table among the fixtures, under the measures its rows give.
cases <- list(
  list(file = "studies.csv", measures = c("SMD", "COR", "ZCOR", "OR", "MD")),
  list(file = "measures.csv", measures = c("SMD", "OR", "RR", "RD", "PHI", "MD", "ROM", "SMDH",
                                           "COR", "UCOR")),
  list(file = "normand1999.csv", measures = c("SMD", "MD", "ROM")),
  list(file = "molloy2014.csv", measures = c("COR", "ZCOR")),
  list(file = "egger2001.csv", measures = c("OR", "RR")),
  list(file = "conversions.csv", measures = c("SMD", "OR", "COR")),
  list(file = "family_measures.csv", measures = c("PR", "PFT", "IRR", "IR", "SPCOR", "MN", "SMN",
                                                  "SMCR", "ROMC", "AHW", "RBIS", "D2ORN")),
  list(file = "audit_example.csv", measures = "SMD"),
  list(file = "coders/first.csv", measures = "SMD")
)
across <- setdiff(list.files(file.path(Sys.getenv("QUORVANE_FIXTURES", "."), "across"), "\\.csv$"),
                  "rstudent.csv")  # residuals, not studies
cases <- c(cases, lapply(across, function(f) list(file = file.path("across", f), measures = "SMD")))

test_that("qv_escalc gives quorvane-calc meta's yi, vi, route, note, check and error", {
  dir <- fixtures()
  compared <- 0L
  for (case in cases) {
    data <- read_fixture(file.path(dir, case$file))
    for (measure in case$measures) {
      for (across in c(TRUE, FALSE)) {
        label <- paste(case$file, measure, if (across) "with the checks across" else "")
        res <- suppressMessages(suppressWarnings(
          qv_escalc(data, measure = measure, across = across, effects = TRUE, bounds = TRUE)))
        # meta on the table that R holds (numbers in R keep no trailing zeros of their file)
        cols <- quorvane:::qv_columns(data, "data")
        meta <- run_meta(quorvane:::.qv_table_text(cols, names(cols)),
                         c("--measure", measure, "--bounds", if (!across) "--no-across"))
        expect_false(is.null(meta), label = label)
        expect_identical(names(res), names(meta), label = label)
        for (name in setdiff(names(meta), names(data))) {
          expect_identical(as_written(res[[name]]), meta[[name]],
                           label = paste(label, "column", name))
        }
        compared <- compared + 1L
      }
    }
  }
  expect_gt(compared, 40L)
})

test_that("a file's own text and the data frame read from it give the same yi and vi", {
  dir <- fixtures()
  for (case in cases) {
    file <- file.path(dir, case$file)
    res <- suppressMessages(suppressWarnings(qv_escalc(read_fixture(file), case$measures[1])))
    meta <- run_meta(paste(readLines(file, encoding = "UTF-8"), collapse = "\n"),
                     c("--measure", case$measures[1]))
    expect_identical(as_written(res$yi), meta$yi, label = paste(case$file, "yi"))
    expect_identical(as_written(res$vi), meta$vi, label = paste(case$file, "vi"))
  }
})
