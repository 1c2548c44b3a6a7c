\name{qv_explain}
\alias{qv_explain}
\alias{qv_measures}
\title{The formulas behind a measure, and the measures there are}
\description{
\code{qv_explain} prints every formula \code{\link{qv_escalc}} uses for a measure, each way a row
is read, and the checks across the studies, with their sources, as
\command{quorvane-calc meta --explain} prints them. \code{qv_measures} lists the measures.
}
\usage{
qv_explain(measure = "SMD")
qv_measures()
}
\arguments{
\item{measure}{one of \code{qv_measures()}.}
}
\value{
\code{qv_explain}: the text, invisibly. \code{qv_measures}: the measures' names, as escalc names
them.
}
\examples{
qv_measures()
qv_explain("RR")
}
