\name{qv_extract}
\alias{qv_extract}
\title{The results printed in a text}
\description{
Finds every test result in a text (a results section, a page of a PDF saved as text) as
\command{quorvane-calc extract} finds them: t, F, chi-square, r, z, d with their degrees of
freedom and p values, in the forms papers and PDF copies print them, each checked (the p value
the statistic gives against the p printed), with the study columns it would fill.
}
\usage{
qv_extract(text = NULL, file = NULL, dec = ".")
}
\arguments{
\item{text}{a character vector, its elements read as lines of one text.}
\item{file}{the name of a UTF-8 text file, in place of \code{text}. PDFs are not read here: save
  one as text first (\command{pdftotext}), or give the PDF to \command{quorvane-calc extract}.}
\item{dec}{the text's decimal mark, \code{"."} or \code{","}.}
}
\value{
A data frame, one row per result, in the order of the text: \code{page}, \code{line} and
\code{char} (where it starts, from 1; a form feed starts a page, as \command{pdftotext} writes
them, and lines are counted on the page), \code{text} (as it stands), \code{statistic}, \code{df1}, \code{df2}, \code{N},
\code{value}, \code{p} (as printed), \code{p.computed}, \code{text.check} (what cannot all be
true of it), \code{text.note}, \code{text.error} (why a statistic is not read), \code{reported}
(the result on one line, for a study's \code{reported} column) and the study columns it fills:
\code{ti}, \code{fi}, \code{ri}, \code{chisq}, \code{di}, \code{ni}. Numbers are numeric (a
printed 2.10 is 2.1; \code{reported} keeps its digits), \code{NA} where there are none.
}
\seealso{\code{\link{qv_escalc}}, whose \code{reported} column takes these results.}
\examples{
found <- qv_extract(c(
  "Recall was better after training, t(38) = 2.10, p = .042, d = 0.66.",
  "The conditions differed, F(1, 28) = 9.00, p < .01; chi2(1, N = 100) = 3.84, p = .03."))
found[, c("line", "statistic", "df1", "df2", "value", "p", "p.computed", "text.check")]
}
