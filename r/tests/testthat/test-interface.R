# What an R user meets: the escalc object in metafor's hands, R's errors for bad input, the
# results of a text, two coders compared.

two_groups <- data.frame(
  study = c("Adams 2001", "Baker 2004", "Chen 2010", "Diaz 2015"),
  m1i = c(5.2, 4.8, 6.1, 5.5), sd1i = c(1.1, 1.3, 1.2, 1.0), n1i = c(20L, 35L, 28L, 40L),
  m2i = c(4.6, 4.5, 5.0, 5.1), sd2i = c(1.2, 1.1, 1.4, 1.2), n2i = c(22L, 33L, 30L, 38L),
  stringsAsFactors = FALSE
)

test_that("the result is escalc's object: rma() and summary() take it as escalc's own", {
  skip_if_not_installed("metafor")
  res <- qv_escalc(two_groups)
  expect_s3_class(res, c("escalc", "data.frame"), exact = TRUE)
  expect_identical(attr(res, "yi.names"), "yi")
  expect_identical(attr(res, "vi.names"), "vi")
  expect_identical(attr(res$yi, "measure"), "SMD")
  expect_identical(attr(res$yi, "ni"), c(42L, 68L, 58L, 78L))
  # the user's columns untouched, Quorvane's words beside yi and vi
  expect_identical(as.data.frame(res)[names(two_groups)], two_groups)
  expect_identical(names(res), c(names(two_groups), "yi", "vi", "route", "note", "check", "error"))

  ref <- metafor::escalc("SMD", m1i = m1i, sd1i = sd1i, n1i = n1i, m2i = m2i, sd2i = sd2i,
                         n2i = n2i, data = two_groups)
  fit <- metafor::rma(yi, vi, data = res)
  expect_equal(fit$k, 4L)
  expect_equal(as.vector(fit$yi), as.vector(res$yi))
  expect_equal(as.vector(res$yi), as.vector(ref$yi), tolerance = 1e-12)
  s <- summary(res)
  expect_true(all(c("sei", "zi", "pval", "ci.lb", "ci.ub") %in% names(s)))
  expect_equal(as.vector(s$ci.lb), as.vector(res$yi - qnorm(0.975) * sqrt(res$vi)),
               tolerance = 1e-12)
})

test_that("missing values are NA both ways; a row that cannot be computed says why", {
  d <- two_groups
  d$sd2i[2] <- NA
  d$n1i[3] <- -5L
  expect_warning(res <- qv_escalc(d, across = FALSE), "^1 row has no yi.*column error says why")
  expect_true(is.na(res$yi[2]) && is.na(res$vi[2]))
  expect_match(res$error[2], "sd2i")
  expect_match(res$error[3], "n1i")
  expect_true(is.na(res$error[1]) && is.na(res$error[4]))
  # a column read by read.csv as all NA is logical: it is missing values, not a fault
  d <- two_groups
  d$ri <- NA
  expect_silent(qv_escalc(d, across = FALSE))
})

test_that("bad input gives R's error, saying what to do", {
  cases <- list(
    list(f = function() qv_escalc(transform(two_groups, m1i = factor(m1i))),
         msg = "column 'm1i' is a factor.*as.numeric\\(as.character"),
    list(f = function() qv_escalc(transform(two_groups, n2i = as.character(n2i))),
         msg = "column 'n2i' is character.*\"22\" in row 1.*as.numeric"),
    list(f = function() qv_escalc(transform(two_groups, sd1i = sd1i > 1)),
         msg = "column 'sd1i' is logical"),
    list(f = function() qv_escalc(two_groups, measure = "SDM"),
         msg = "'measure' should be one of \"SMD\", \"SMCC\""),
    list(f = function() qv_escalc(two_groups, measure = "SM"),
         msg = "'measure' should be one of"),
    list(f = function() qv_escalc(as.list(two_groups)), msg = "'data' must be a data frame"),
    list(f = function() qv_escalc(data.frame()), msg = "'data' has no columns"),
    list(f = function() qv_escalc(transform(two_groups, m1i = as.Date("2020-01-01"))),
         msg = "column 'm1i' is Date"),
    list(f = function() qv_escalc(two_groups, level = 100), msg = "'level'"),
    list(f = function() qv_escalc(two_groups, across = NA), msg = "'across' must be TRUE or FALSE"),
    list(f = function() qv_escalc(data.frame(study = "a", x = 1)),
         msg = "no column of the header is one that meta reads"),
    list(f = function() qv_compare(two_groups, two_groups, tolerance = -1), msg = "'tolerance'"),
    list(f = function() qv_extract(), msg = "either 'text' or 'file'"),
    list(f = function() qv_explain("XYZ"), msg = "'measure' should be one of")
  )
  for (case in cases) expect_error(case$f(), case$msg)
  # a factor of labels is no number column: kept as it is
  d <- transform(two_groups, study = factor(study))
  expect_identical(qv_escalc(d)$study, d$study)
})

test_that("checks are counted in a warning, and said in check", {
  d <- two_groups
  d$reported <- c("t(40) = 1.68, p = .10", NA, "t(56) = 9.99, p < .001", "")
  expect_warning(res <- qv_escalc(d), "1 of 4 studies has checks to look at")
  expect_match(res$check[3], "t")
  expect_true(is.na(res$check[1]))
})

test_that("an earlier run's yi and vi are replaced, and said", {
  res <- qv_escalc(two_groups)
  expect_message(again <- qv_escalc(as.data.frame(res)[names(two_groups)], measure = "MD"), NA)
  d <- as.data.frame(res)
  expect_message(again <- qv_escalc(d, measure = "MD"), "now hold this run's results")
  expect_identical(names(again), names(d))
  expect_equal(as.vector(again$yi), two_groups$m1i - two_groups$m2i)
  expect_identical(attr(again$yi, "measure"), "MD")
})

test_that("qv_extract reads a text's results as extract does", {
  text <- c("The groups differed, t(38) = 2.10, p = .042, d = 0.66.",
            "Recall rose with practice, F(1, 28) = 9.00, p < .01.",
            "Heterogeneity was large, Q(12) = 30.30, p = .005.")
  found <- qv_extract(text)
  expect_identical(found$statistic[1:2], c("t", "F"))
  expect_identical(found$line, 1:3)
  expect_identical(found$ti[1], 2.10)
  expect_identical(found$df1[2:3], c(1, 12))
  expect_identical(found$df2[1:2], c(38, 28))
  expect_match(found$text.check[3], "p = .005 reported, Q\\(12\\) = 30.30 gives p = .003")
  file <- tempfile(fileext = ".txt")
  writeLines(text, file)
  expect_identical(qv_extract(file = file), found)
  pdf <- tempfile(fileext = ".pdf")
  writeBin(charToRaw("%PDF-1.4\n"), pdf)
  expect_error(qv_extract(file = pdf), "is a PDF")
  expect_identical(nrow(qv_extract("No results here.")), 0L)
  expect_identical(qv_extract("t(38) = 2,10, p = ,042", dec = ",")$value, 2.1)
})

test_that("qv_extract gives extract's rows for a longer text", {
  file <- file.path(fixtures(), "extract_paragraphs.txt")
  found <- qv_extract(file = file)
  out <- system2(calc(), c("extract", file), stdout = TRUE, stderr = FALSE)
  con <- textConnection(enc2utf8(paste(out, collapse = "\n")), encoding = "UTF-8")
  listed <- read.csv(con, colClasses = "character", na.strings = character(), check.names = FALSE,
                     encoding = "UTF-8")
  close(con)
  expect_identical(names(found), names(listed))
  expect_gt(nrow(found), 50L)
  for (name in names(listed)) {
    got <- found[[name]]
    want <- listed[[name]]
    if (is.numeric(got)) {
      want <- as.numeric(want)
    } else {
      want[want == ""] <- NA
    }
    expect_identical(got, if (is.integer(got)) as.integer(want) else want, label = name)
  }
})

test_that("qv_compare finds what meta --compare finds", {
  dir <- fixtures()
  a <- read.csv(file.path(dir, "coders", "first.csv"), stringsAsFactors = FALSE)
  b <- read.csv(file.path(dir, "coders", "second.csv"), stringsAsFactors = FALSE)
  cmp <- qv_compare(a, b)
  expect_s3_class(cmp, "qv_comparison")
  expect_false(cmp$agree)
  expect_true(any(cmp$differences$study == "Orpington-Moderate" &
                    cmp$differences$column == "sd1i"))
  expect_identical(names(cmp$merged), c(names(a), "disagreement"))
  expect_identical(cmp$merged[names(a)], a)
  expect_output(print(cmp), "Orpington-Moderate")
  # the differences meta lists for the same two files, as R read them
  text <- function(d) {
    cols <- quorvane:::qv_columns(d, "d")
    quorvane:::.qv_table_text(cols, names(cols))
  }
  fa <- tempfile(fileext = ".csv"); fb <- tempfile(fileext = ".csv")
  writeBin(charToRaw(text(a)), fa); writeBin(charToRaw(text(b)), fb)
  out <- suppressWarnings(system2(calc(), c("meta", "--compare", fa, fb), stdout = TRUE,
                                  stderr = FALSE))
  listed <- read.csv(text = out, colClasses = "character", na.strings = character())
  got <- as.matrix(cmp$differences)
  got[is.na(got)] <- ""
  expect_identical(unname(got), unname(as.matrix(listed)))
  expect_true(qv_compare(a, a)$agree)
})

test_that("qv_explain prints meta --explain's text", {
  out <- capture.output(text <- qv_explain("RR"))
  expect_match(text, "^Measure RR: yi and vi are the log risk ratio")
  capture.output(lower <- qv_explain("rr"))
  expect_identical(lower, text)  # a measure in any case, as meta takes it
  expect_identical(attr(qv_escalc(two_groups, measure = "md")$yi, "measure"), "MD")
  expect_identical(paste(out, collapse = "\n"), sub("\n$", "", text))
  skip_if(Sys.getenv("QUORVANE_CALC") == "")
  expect_identical(text, paste0(paste(system2(calc(), c("meta", "--explain", "--measure", "RR"),
                                              stdout = TRUE), collapse = "\n"), "\n"))
  expect_identical(qv_measures()[1:4], c("SMD", "SMCC", "COR", "ZCOR"))
})

test_that("every help page's examples run", {
  for (topic in c("qv_escalc", "qv_extract", "qv_compare", "qv_explain")) {
    expect_no_error(suppressWarnings(capture.output(
      example(topic, package = "quorvane", character.only = TRUE, echo = FALSE,
              ask = FALSE))), message = topic)
  }
})
