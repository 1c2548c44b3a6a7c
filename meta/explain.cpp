// The formulas behind each measure, with their sources, for `quorvane-calc meta --explain`.
#include <string>

#include "across.h"
#include "measures.h"

namespace quorvane::meta {

std::string Explain(Measure measure) {
  std::string text = std::string("Measure ") + NameOf(measure) + ": yi and vi are ";
  switch (measure) {
    case Measure::SMD:
      text +=
          "Hedges' g and Vg, for every row except one group measured\n"
          "twice; for a 2 x 2 table d and Vd from the log odds ratio, uncorrected, as escalc's\n"
          "OR2DL.\n";
      break;
    case Measure::SMCC:
      text += "g and Vg of one group measured twice; other rows are errors.\n";
      break;
    case Measure::COR:
      text +=
          "r and Vr: for two groups the point-biserial r (escalc's RPB), for a table its phi.\n";
      break;
    case Measure::ZCOR:
      text += "Fisher's z and Vz = 1 / (n - 3).\n";
      break;
    case Measure::OR:
      text +=
          "the log odds ratio and its variance; rows without a table convert their d:\n"
          "log OR = d pi / sqrt(3), V = Vd pi^2 / 3   [Hasselblad and Hedges 1995; ch. 7;\n"
          "escalc's D2ORL].\n";
      break;
    case Measure::PHI:
      text += "phi and its variance, for 2 x 2 tables and chi-squares with one df.\n";
      break;
    case Measure::RR:
      text +=
          "the log risk ratio, log(p1) - log(p2), and V = 1/ai - 1/n1 + 1/ci - 1/n2\n"
          "(p1 = ai / n1, p2 = ci / n2; 1/2 added to every cell of a table with a 0), for 2 x 2\n"
          "tables only   [Katz, Baptista, Azen and Pike 1978; escalc's RR].\n";
      break;
    case Measure::RD:
      text +=
          "the risk difference, p1 - p2, and V = p1 (1 - p1) / n1 + p2 (1 - p2) / n2 (1/2\n"
          "added to every cell of a table with a 0, as escalc adds it), for 2 x 2 tables only\n"
          "[escalc's RD, vtype LS].\n";
      break;
    case Measure::MD:
      text +=
          "the raw mean difference, m1 - m2, and V = sd1^2 / n1 + sd2^2 / n2, for two groups'\n"
          "means with SDs or SEs (sd = se sqrt(n))   [escalc's MD, vtype LS].\n";
      break;
    case Measure::ROM:
      text +=
          "the log ratio of means, log(m1 / m2), and V = sd1^2 / (n1 m1^2) + sd2^2 / (n2 m2^2),\n"
          "for two groups' means above 0 with SDs or SEs   [Hedges, Gurevitch and Curtis 1999;\n"
          "escalc's ROM].\n";
      break;
    case Measure::SMDH:
      text +=
          "the standardised mean difference of groups with unequal variances,\n"
          "J(n1 + n2 - 2) (m1 - m2) / sqrt((sd1^2 + sd2^2) / 2), and V = J^2 (y^2 (sd1^4 / (n1 - 1)\n"
          "+ sd2^4 / (n2 - 1)) / (2 (sd1^2 + sd2^2)^2) + (sd1^2 / (n1 - 1) + sd2^2 / (n2 - 1)) /\n"
          "((sd1^2 + sd2^2) / 2))   [Bonett 2009; escalc's SMDH].\n";
      break;
    case Measure::UCOR:
      text +=
          "the bias-corrected correlation, r 2F1(1/2, 1/2; (n - 2)/2; 1 - r^2), and\n"
          "V = (1 - y^2)^2 / (n - 1), for correlations of more than 4 cases   [Olkin and Pratt\n"
          "1958; escalc's UCOR].\n";
      break;
  }
  text +=
      "sei = sqrt(vi); ci.lb and ci.ub = yi -/+ z(1/2 + level/200) sei, z the normal quantile.\n\n";
  text += "How each row is read (which columns are filled decides):\n";
  text += RouteFormulas();
  text +=
      "  Every row: z = atanh(r), Vz = 1 / (n - 3)   [Fisher 1921; ch. 6]; none for r = -1 or 1\n"
      "  J(m) = Gamma(m/2) / (sqrt(m/2) Gamma((m - 1)/2)), exact   [Hedges 1981]\n"
      "  d and r carry the sign of m1 - m2, of t, of d, of p, or of the sign column.\n"
      "  Where two ways are filled, the first listed of those that give the measure directly is\n"
      "  taken (for SMD d, then t, then the others, as escalc; for OR and PHI the table), else\n"
      "  the first listed; route says which.\n";
  text +=
      "\nSources: Hedges, L. V. (1981). Distribution theory for Glass's estimator of effect size\n"
      "and related estimators. Journal of Educational Statistics, 6, 107-128.\n"
      "Borenstein, M., Hedges, L. V., Higgins, J. P. T. and Rothstein, H. R. (2009).\n"
      "Introduction to Meta-Analysis, chapters 4 to 7. Wiley.\n"
      "Fisher, R. A. (1921). On the 'probable error' of a coefficient of correlation deduced from\n"
      "a small sample. Metron, 1, 3-32.\n"
      "Tate, R. F. (1954). Correlation between a discrete and a continuous variable.\n"
      "Point-biserial correlation. Annals of Mathematical Statistics, 25, 603-607.\n"
      "Higgins, J. P. T. et al. (eds.) (2023). Cochrane Handbook for Systematic Reviews of\n"
      "Interventions, version 6.4, section 6.5.2.2. Cochrane.\n"
      "Jacobs, P. and Viechtbauer, W. (2017). Estimation of the biserial correlation and its\n"
      "sampling variance for use in meta-analysis. Research Synthesis Methods, 8, 161-180.\n"
      "Values follow R metafor's escalc (Viechtbauer 2010) with its default settings.\n";
  text += "\n" + ExplainAcross();
  return text;
}

}  // namespace quorvane::meta
