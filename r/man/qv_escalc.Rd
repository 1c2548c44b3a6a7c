\name{qv_escalc}
\alias{qv_escalc}
\title{Effect sizes of a table of studies, with the route, notes and checks of each}
\description{
Computes each study's effect size and its sampling variance from the columns a coder filled, as
\command{quorvane-calc meta} computes them (the same C++ core, the same digits), and says how
each row was read, what was assumed, what cannot all be true of it, and what the studies show
together: SDs that look like standard errors, a study entered twice, a study far from the rest, a
mean a power of ten from the others, means and SDs that no whole-number scores give (GRIM,
GRIMMER). The result is an object of metafor's class \code{escalc}: hand it to \code{rma}.
}
\usage{
qv_escalc(data, measure = "SMD", across = TRUE, level = 95, effects = FALSE,
          bounds = FALSE)
}
\arguments{
\item{data}{a data frame, one study a row, with escalc's column names: \code{m1i, sd1i, n1i,
  m2i, sd2i, n2i} for two groups' means; \code{ti}, \code{fi}, \code{pi} with the groups' sizes;
  \code{ai, bi, ci, di} (or \code{ai, n1i, ci, n2i}) for a 2 x 2 table; \code{ri, ni} for a
  correlation; \code{di}; \code{chisq, ni}; medians with quartiles or ranges (\code{med1i,
  q1.1i, q3.1i, min1i, max1i}, ...); an estimate with its interval (\code{mdi}, \code{ori},
  \code{rri}, \code{ri} with \code{ci.lo, ci.hi, ci.level}); or \code{yi} with \code{vi} or
  \code{sei} as given. A column \code{reported} takes a result as the paper printed it
  (\code{"t(38) = 2.10, p = .042"}), checked against the row. Columns \code{outcome},
  \code{study}, \code{items}, \code{scale.min} and \code{scale.max} inform the checks across the
  studies. Every other column is kept as it is. The columns read as numbers must be numeric (or
  all \code{NA}); \code{qv_measures()} and \code{qv_explain()} list the measures and routes.}
\item{measure}{the measure \code{yi} and \code{vi} hold, by escalc's name: one of
  \code{qv_measures()}. The default, \code{"SMD"}, is Hedges' g.}
\item{across}{whether to run the checks across the studies.}
\item{level}{the confidence level of \code{ci.lb} and \code{ci.ub}, in percent (with
  \code{effects = TRUE}).}
\item{effects}{whether to add every effect the row defines besides \code{yi} and \code{vi}:
  \code{d, vd, g, vg, r, vr, z, vz, logor, vlogor}, \code{sei} and the interval \code{ci.lb},
  \code{ci.ub}.}
\item{bounds}{whether to add \code{yi.lo} and \code{yi.hi}: the range of \code{yi} over the
  values that round to each printed input.}
}
\details{
Missing values are \code{NA}, as escalc has them: a row missing what its route needs gets
\code{NA} for \code{yi} and \code{vi} and its reason in \code{error}. A value present but
invalid (a negative n, an r of 2) gives the same, and a warning. A warning counts the rows with
something in \code{check}; a check never removes a row.

The data's columns are returned unchanged. \code{yi} and \code{vi} replace columns of those
names, as escalc replaces them (a message says so), except in rows that have no route of their
own, whose \code{yi} and \code{vi} are kept as given; the columns an earlier \code{qv_escalc}
wrote are written again in their place. A column of your own named like a result (a coder's
\code{note}, say) is kept, and the result written beside it as \code{note.1}.

R keeps no printed digits: a mean typed as 4.20 reaches the checks as 4.2, printed to one
decimal. The checks that read printed digits (GRIM, GRIMMER, the rounding of reported results)
are then looser, never stricter: they can miss an inconsistency, not invent one.
}
\value{
\code{data} as a data frame of class \code{c("escalc", "data.frame")} with the columns
\code{yi} and \code{vi} (in full double precision), \code{route} (the columns a row was read by
and any conversion), \code{note} (what was assumed or is undefined), \code{check} (what cannot
all be true of the row, and what the checks across the studies found) and \code{error} (why a
row has no \code{yi}); \code{NA} where there is nothing to say. As escalc sets them:
\code{attr(yi, "measure")}, \code{attr(yi, "ni")} (each study's total size), the
\code{"yi.names"}, \code{"vi.names"} and \code{"digits"} attributes.
}
\references{
Viechtbauer, W. (2010). Conducting meta-analyses in R with the metafor package. Journal of
Statistical Software, 36(3), 1-48.

Brown, N. J. L. and Heathers, J. A. J. (2017). The GRIM test. Social Psychological and
Personality Science, 8, 363-369.

Anaya, J. (2016). The GRIMMER test. PeerJ Preprints, 4, e2400v1.

\code{qv_explain(measure)} gives every formula with its source.
}
\seealso{\code{\link{qv_explain}}, \code{\link{qv_compare}}, \code{\link{qv_extract}}}
\examples{
studies <- data.frame(
  study = c("Adams 2001", "Baker 2004", "Chen 2010", "Diaz 2015"),
  m1i = c(5.2, 4.8, 6.1, 5.5), sd1i = c(1.1, 1.3, 1.2, 1.0), n1i = c(20, 35, 28, 40),
  m2i = c(4.6, 4.5, 5.0, 5.1), sd2i = c(1.2, 1.1, 1.4, 1.2), n2i = c(22, 33, 30, 38),
  reported = c("t(40) = 1.68, p = .10", NA, "t(56) = 9.99, p < .001", NA))
res <- qv_escalc(studies)
res[, c("study", "yi", "vi", "check")]
if (requireNamespace("metafor", quietly = TRUE)) metafor::rma(yi, vi, data = res)
}
