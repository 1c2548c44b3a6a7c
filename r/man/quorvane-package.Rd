\name{quorvane-package}
\alias{quorvane-package}
\alias{quorvane}
\docType{package}
\title{Effect sizes from reported statistics, checked as a coder checks them}
\description{
Quorvane's meta-analysis core inside R. \code{\link{qv_escalc}} computes a data frame of studies
(escalc's column names) into an \code{escalc} object for metafor's \code{rma}, with the route,
notes and checks of each study; \code{\link{qv_extract}} finds the results printed in a text;
\code{\link{qv_compare}} compares two coders' data frames; \code{\link{qv_explain}} gives the
formulas and their sources. Every number comes from the same C++ core as
\command{quorvane-calc meta}, digit for digit.
}
