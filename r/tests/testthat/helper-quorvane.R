# Where the project's quorvane-calc and its fixtures are: set by the project's test run (ctest),
# absent when the package is checked on its own (then the comparisons with it are skipped).
calc <- function() {
  path <- Sys.getenv("QUORVANE_CALC")
  skip_if(path == "" || !file.exists(path), "QUORVANE_CALC does not name quorvane-calc")
  path
}

fixtures <- function() {
  dir <- Sys.getenv("QUORVANE_FIXTURES")
  skip_if(dir == "" || !dir.exists(dir), "QUORVANE_FIXTURES does not name tests/meta")
  dir
}

# quorvane-calc meta on a table's text: its output (every column as text, "" for empty), or NULL
# where meta refuses the table.
run_meta <- function(text, args = character()) {
  input <- tempfile(fileext = ".csv")
  on.exit(unlink(input))
  writeBin(charToRaw(enc2utf8(text)), input)
  out <- suppressWarnings(system2(calc(), c("meta", args, input), stdout = TRUE, stderr = FALSE))
  if (identical(attr(out, "status"), 2L)) return(NULL)
  con <- textConnection(enc2utf8(paste(out, collapse = "\n")), encoding = "UTF-8")
  on.exit(close(con), add = TRUE)
  read.csv(con, colClasses = "character", check.names = FALSE, na.strings = character(),
           encoding = "UTF-8")
}

# A result column of qv_escalc as meta writes it: numbers as their shortest text, "" for NA.
as_written <- function(x) {
  if (is.numeric(x)) x <- quorvane:::.qv_shortest(x)
  x <- as.character(x)
  x[is.na(x)] <- ""
  x
}
