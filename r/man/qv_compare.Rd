\name{qv_compare}
\alias{qv_compare}
\alias{print.qv_comparison}
\title{Two coders' data frames of the same studies compared}
\description{
Double data extraction as \command{quorvane-calc meta --compare} does it: the studies matched by
their label (the first column that is not read as a number, a label repeated matched in its
order), every cell that differs listed with both values (0.50 and .5 agree), every effect size
that differs by more than \code{tolerance}, and every study or column one coder lacks.
}
\usage{
qv_compare(a, b, tolerance = 0.005, measure = "SMD")
\method{print}{qv_comparison}(x, ...)
}
\arguments{
\item{a, b}{the two coders' data frames, with escalc's column names (as for
  \code{\link{qv_escalc}}).}
\item{tolerance}{the largest difference in \code{yi} taken as agreement: 0.005, alike at two
  decimals, as a forest plot prints them.}
\item{measure}{the measure both are computed under, one of \code{qv_measures()}.}
\item{x}{a comparison.}
\item{...}{passed to \code{print} for the differences.}
}
\value{
An object of class \code{qv_comparison}: \code{differences}, a data frame with the columns
\code{study}, \code{column}, \code{first}, \code{second} and \code{what}, one row per difference;
\code{agreement}, one line with the agreement in numbers; \code{agree}, \code{TRUE} where nothing
differs; \code{merged}, the first coder's data frame with a column \code{disagreement} naming
each difference.
}
\examples{
first <- data.frame(study = c("Adams", "Baker"), m1i = c(5.2, 4.8), sd1i = c(1.1, 1.3),
                    n1i = c(20, 35), m2i = c(4.6, 4.5), sd2i = c(1.2, 1.1), n2i = c(22, 33))
second <- first
second$sd1i[2] <- 0.13   # a slipped decimal
qv_compare(first, second)
}
