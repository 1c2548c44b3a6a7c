# Quorvane's checks and readers for R: data frames in and out, every number from the C++ core that
# quorvane-calc runs (src/), nothing computed again here.

#' @noRd
qv_check_measure <- function(measure) {
  known <- .qv_measures()
  if (!is.character(measure) || length(measure) != 1L || is.na(measure) ||
      !toupper(measure) %in% known) {
    stop("'measure' should be one of ", paste(dQuote(known, FALSE), collapse = ", "),
         call. = FALSE)
  }
  toupper(measure)
}

# The columns of a data frame as the core's table takes them. A column the core reads as numbers
# must be numbers (or all NA): a factor's codes or a number kept as text are refused with the way
# to convert them, never read in a way the user did not see. Other columns pass as text.
qv_columns <- function(data, what) {
  if (!is.data.frame(data)) {
    stop("'", what, "' must be a data frame (one study a row, escalc's column names), not ",
         class(data)[1L], call. = FALSE)
  }
  if (!length(data)) stop("'", what, "' has no columns", call. = FALSE)
  numbers <- .qv_number_columns()
  cols <- lapply(seq_along(data), function(j) {
    x <- data[[j]]
    name <- names(data)[j]
    if (is.list(x)) {
      stop("column '", name, "' is a list: each cell of a study's table holds one value",
           call. = FALSE)
    }
    if (name %in% numbers) {
      if (is.factor(x)) {
        stop("column '", name, "' is a factor, but it holds numbers: its levels are not its ",
             "values; convert it with as.numeric(as.character(", what, "$`", name, "`))",
             call. = FALSE)
      }
      if (is.character(x)) {
        at <- which(!is.na(x))[1L]
        stop("column '", name, "' is character, but it holds numbers (",
             if (is.na(at)) "all NA" else paste0(dQuote(x[at], FALSE), " in row ", at),
             "); convert it with as.numeric(", what, "$`", name, "`)", call. = FALSE)
      }
      if (is.logical(x) && !all(is.na(x))) {
        stop("column '", name, "' is logical (TRUE/FALSE), but it holds numbers",
             call. = FALSE)
      }
      if (!is.numeric(x) && !is.logical(x)) {
        stop("column '", name, "' is ", class(x)[1L], ", but it holds numbers", call. = FALSE)
      }
      if (is.numeric(x)) x <- as.vector(unclass(x))
      return(x)
    }
    if (is.factor(x)) return(as.character(x))
    if (is.numeric(x) || is.logical(x) || is.character(x)) return(as.vector(unclass(x)))
    as.character(x)
  })
  names(cols) <- names(data)
  cols
}

#' Effect sizes of a data frame of studies, as quorvane-calc meta computes them
#'
#' See the help page, man/qv_escalc.Rd.
#' @noRd
qv_escalc <- function(data, measure = "SMD", across = TRUE, level = 95, effects = FALSE,
                      bounds = FALSE) {
  measure <- qv_check_measure(measure)
  if (!is.numeric(level) || length(level) != 1L || is.na(level) || level <= 0 || level >= 100) {
    stop("'level' is a confidence level in percent, above 0 and below 100", call. = FALSE)
  }
  for (flag in c("across", "effects", "bounds")) {
    v <- get(flag)
    if (!is.logical(v) || length(v) != 1L || is.na(v)) {
      stop("'", flag, "' must be TRUE or FALSE", call. = FALSE)
    }
  }
  # The words and effects an earlier qv_escalc wrote are its own, not the user's: this run writes
  # them again in their place (yi and vi the core itself replaces, as escalc does).
  order <- names(data)
  earlier <- intersect(attr(data, "quorvane.results"), setdiff(names(data), c("yi", "vi")))
  if (length(earlier)) data <- data[setdiff(names(data), earlier)]
  cols <- qv_columns(data, "data")
  # Without 'effects', d, g, r, z and the log odds ratio with their variances, sei and the
  # interval are left out: escalc's yi and vi, and Quorvane's words on each row.
  kept <- if (effects) character() else c("yi", "vi", "yi.lo", "yi.hi", "route", "note", "check",
                                          "error")
  run <- .qv_meta(cols, names(cols), measure, level, across, bounds, kept)

  out <- as.data.frame(data, stringsAsFactors = FALSE, optional = TRUE)
  for (j in seq_along(run$names)) {
    slot <- run$result[j]
    if (slot == "") next
    if (run$input[j] > 0L) {
      out[[run$input[j]]] <- run$values[[j]]
    } else if (!is.null(run$values[[j]])) {
      out[[run$names[j]]] <- run$values[[j]]
    }
  }
  if (length(run$replaced)) {
    message(if (run$given == nrow(out)) {
      "every row's yi and vi are kept as given (no row has a route of its own)"
    } else {
      paste0("the columns ", paste(run$replaced, collapse = ", "),
             " of 'data' now hold this run's results",
             if (run$given > 0) paste0(" (", run$given, " rows with no route of their own keep ",
                                       "their yi and vi, as given)"))
    })
  }
  if (length(run$renamed)) {
    message("the data's own columns of results' names are kept; the results are ",
            paste(run$renamed, collapse = ", "))
  }
  if (run$shared[3] > 0) {
    message(run$shared[1], " effects from ", run$shared[2], " studies (the study column), ",
            run$shared[3], " of them with several: effects of one study are not independent; ",
            "pool them with rma.mv(yi, vi, random = ~ 1 | study/es_id)")
  }
  check <- out[[run$names[run$result == "check"]]]
  flagged <- sum(!is.na(check))
  if (flagged > 0L) {
    warning(flagged, " of ", nrow(out), if (nrow(out) == 1L) " study" else " studies",
            if (flagged == 1L) " has" else " have",
            " checks to look at (column check)",
            if (length(run$across)) paste0("; across the studies: ", run$across),
            call. = FALSE)
  }
  if (run$failed > 0) {
    warning(run$failed, if (run$failed == 1) " row has no yi: a value is invalid or the measure is "
            else " rows have no yi: a value is invalid or the measure is ",
            "not defined for ", if (run$failed == 1) "it" else "them", " (column error says why)",
            call. = FALSE)
  }

  results <- setdiff(names(out), names(data))
  if (length(earlier)) out <- out[c(intersect(order, names(out)), setdiff(names(out), order))]
  attr(out, "quorvane.results") <- union(results, c("yi", "vi"))

  # As escalc leaves its result: the measure and the studies' sizes on yi, its printing digits,
  # and the names under which rma() and summary() find yi and vi.
  yi <- run$names[run$result == "yi"]
  vi <- run$names[run$result == "vi"]
  attr(out[[yi]], "measure") <- measure
  attr(out[[yi]], "ni") <- qv_sizes(out)
  attr(out, "digits") <- c(est = 4, se = 4, test = 4, pval = 4, ci = 4, var = 4, sevar = 4,
                           fit = 4, het = 4)
  attr(out, "yi.names") <- yi
  attr(out, "vi.names") <- vi
  class(out) <- c("escalc", "data.frame")
  out
}

# Each study's total sample size where its columns give one (n1i + n2i, else ni, else the four
# cells of its table), as escalc keeps it on yi for funnel plots and the like.
qv_sizes <- function(data) {
  num <- function(name) {
    if (name %in% names(data) && is.numeric(data[[name]])) as.vector(data[[name]])
    else rep(NA_real_, nrow(data))
  }
  n <- num("n1i") + num("n2i")
  n <- ifelse(is.na(n), num("ni"), n)
  n <- ifelse(is.na(n), num("ai") + num("bi") + num("ci") + num("di"), n)
  if (all(is.na(n) | n == round(n))) n <- as.integer(round(n))
  n
}

qv_measures <- function() .qv_measures()

qv_extract <- function(text = NULL, file = NULL, dec = ".") {
  if (is.null(text) == is.null(file)) {
    stop("give either 'text' or 'file'", call. = FALSE)
  }
  if (!identical(dec, ".") && !identical(dec, ",")) {
    stop("'dec' is the text's decimal mark, \".\" or \",\"", call. = FALSE)
  }
  if (!is.null(file)) {
    if (!is.character(file) || length(file) != 1L || is.na(file)) {
      stop("'file' is the name of one text file", call. = FALSE)
    }
    if (!file.exists(file)) stop("cannot open ", file, ": no such file", call. = FALSE)
    bytes <- readBin(file, "raw", file.info(file)$size)
    if (length(bytes) >= 5L && identical(rawToChar(bytes[1:5]), "%PDF-")) {
      stop(file, " is a PDF: qv_extract reads text; save the PDF as text first ",
           "(pdftotext -layout ", file, ")", call. = FALSE)
    }
    text <- rawToChar(bytes)
    Encoding(text) <- "UTF-8"
    if (!validUTF8(text)) stop(file, " is not UTF-8 text", call. = FALSE)
  } else {
    if (!is.character(text)) stop("'text' must be character", call. = FALSE)
    text <- enc2utf8(paste(text[!is.na(text)], collapse = "\n"))
  }
  found <- .qv_extract(text, dec)
  for (name in c("page", "line", "char", "df1", "df2", "N", "value", "p.computed", "ti", "fi", "ri",
                 "chisq", "di", "ni")) {
    found[[name]] <- as.numeric(found[[name]])
  }
  found[["page"]] <- as.integer(found[["page"]])
  found[["line"]] <- as.integer(found[["line"]])
  found[["char"]] <- as.integer(found[["char"]])
  as.data.frame(found, stringsAsFactors = FALSE, optional = TRUE)
}

qv_compare <- function(a, b, tolerance = 0.005, measure = "SMD") {
  measure <- qv_check_measure(measure)
  if (!is.numeric(tolerance) || length(tolerance) != 1L || is.na(tolerance) || tolerance < 0) {
    stop("'tolerance' is the largest difference in yi taken as agreement, a number of 0 or more",
         call. = FALSE)
  }
  first <- qv_columns(a, "a")
  second <- qv_columns(b, "b")
  run <- .qv_compare(first, names(first), second, names(second), measure, tolerance)
  differences <- as.data.frame(run$differences, stringsAsFactors = FALSE, optional = TRUE)
  merged <- as.data.frame(a, stringsAsFactors = FALSE, optional = TRUE)
  disagreement <- run$merged[[length(run$merged)]]
  if (length(disagreement) == nrow(merged)) {
    merged[[names(run$merged)[length(run$merged)]]] <- disagreement
  } else {
    merged <- as.data.frame(run$merged, stringsAsFactors = FALSE, optional = TRUE)
  }
  structure(list(differences = differences, agreement = run$summary, agree = !run$any,
                 merged = merged), class = "qv_comparison")
}

print.qv_comparison <- function(x, ...) {
  cat(x$agreement, "\n", sep = "")
  if (nrow(x$differences)) print(x$differences, ...)
  invisible(x)
}

qv_explain <- function(measure = "SMD") {
  text <- .qv_explain(qv_check_measure(measure))
  cat(text)
  invisible(text)
}
