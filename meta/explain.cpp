// The formulas behind each measure, with their sources, for `quorvane-calc meta --explain`.
#include <string>

#include "across.h"
#include "measures.h"

namespace quorvane::meta {

namespace {

// The measures a route has of its own, each one line of what yi and vi are; the route's formulas
// below give the equations.
std::string FamilyText(Measure measure) {
  using enum Measure;
  // Pairs a measure with a sentence fragment. The fragment has to read on from the "yi and vi are
  // " that Explain has already written.
  struct Line {
    Measure measure;
    // Carries no closing full stop or newline, because the loop below adds the suffix, the full
    // stop and the line end. Longer texts break their lines with their own \n.
    const char* text;
  };
  // Holds the measures that have no case in Explain's switch, so a measure listed in both places
  // would show only the switch's text. The table is constexpr and static, so it is not rebuilt on
  // each call.
  static constexpr Line kLines[] = {
      {PR, "one group's proportion and its variance"},
      {PLN, "the log of one group's proportion"},
      {PLO, "the logit (log odds) of one group's proportion"},
      {PAS, "the arcsine square root of one group's proportion"},
      {PFT, "the Freeman-Tukey double arcsine of one group's proportion"},
      {IR, "one group's incidence rate (events over person-time)"},
      {IRLN, "the log of one group's incidence rate"},
      {IRS, "the square root of one group's incidence rate"},
      {IRFT, "the Freeman-Tukey transformed incidence rate of one group"},
      {IRR, "the log ratio of two groups' incidence rates"},
      {IRD, "the difference of two groups' incidence rates"},
      {IRSD, "the difference of the square roots of two groups' incidence rates"},
      {PCOR, "the partial correlation of a regression's t"},
      {ZPCOR, "Fisher's z of the partial correlation of a regression's t"},
      {SPCOR, "the semi-partial correlation of a regression's t and R squared"},
      {RPB, "the point-biserial r of two groups (their d converted exactly) and Tate's variance"},
      {RBIS, "the biserial r of two groups from their point-biserial r (Jacobs and Viechtbauer\n"
             "2017)"},
      {D2ORL, "the log odds ratio from two groups' d by the logistic factor, pi / sqrt(3) d,\n"
              "V = pi^2 / 3 Vd (D2OR names it too)   [Chinn 2000]"},
      {D2ORN, "the log odds ratio from two groups' d by the normal factor, 1.65 d,\n"
              "V = 1.65^2 Vd   [Cox 1970]"},
      {SMD1, "the mean difference standardised by the second group's SD, J(n2 - 1) (m1 - m2) /\n"
             "sd2, V = 1/n1 + 1/n2 + yi^2 / (2 n2)   [Glass 1976]"},
      {SMD1H, "as SMD1, V = (sd1^2 / sd2^2) / n1 + 1/n2 + yi^2 / (2 n2), groups of unequal\n"
              "variances"},
      {MN, "one group's mean"},
      {MNLN, "the log of one group's mean"},
      {CVLN, "the log of one group's coefficient of variation"},
      {SDLN, "the log of one group's SD"},
      {SMN, "one group's mean standardised by its SD, with Hedges' correction"},
      {MC, "one group's raw mean change"},
      {SMCR, "one group's mean change standardised by the first SD (raw-score)"},
      {SMCRH, "as SMCR, its variance for unequal variances before and after"},
      {ROMC, "the log ratio of one group's two means"},
      {CVRC, "the log ratio of one group's two coefficients of variation"},
      {VRC, "the log ratio of one group's two SDs"},
      {ARAW, "Cronbach's alpha as it is"},
      {AHW, "Cronbach's alpha transformed by Hakstian and Whalen's cube root"},
      {ABT, "Cronbach's alpha transformed by Bonett's log"},
      {GEN, "each row's own yi with its vi (or sei), taken as given, and the log of a hazard\n"
            "ratio with its CI"},
      {REH, "the log relative excess heterozygosity of genotype counts"},
      {MPRD, "the risk difference of a paired 2 x 2 table's two proportions"},
      {MPRR, "the log risk ratio of a paired 2 x 2 table's two proportions"},
      {MPOR, "the log odds ratio of a paired 2 x 2 table's two proportions (marginal)"},
      {MPORC, "the conditional log odds ratio of a paired 2 x 2 table, log(bi / ci)"},
      {MPPETO, "Peto's log odds ratio of a paired 2 x 2 table's discordant pairs"},
  };
  // A linear scan where the first match wins, so a second row for the same measure would never be
  // printed.
  for (const Line& line : kLines) {
    if (line.measure == measure) {
      // The std::string has to come first: two plain char pointers cannot be joined with +. For a
      // PR row the result is the fragment, then "; rows of other kinds are errors", then the
      // escalc name in brackets.
      return std::string(line.text) + "; rows of other kinds are errors   [escalc's " +
             NameOf(measure) + "].\n";
    }
  }
  // Reached when the measure has no row above. The sentence then stops after "yi and vi are", so a
  // new measure needs either a row here or a case in Explain.
  return "\n";
}

}  // namespace

// Builds the text in a fixed order: the sentence on the measure, the interval, how rows are read,
// the rules for every row, the sources, and last what ExplainAcross returns. Only the first part
// depends on the measure. Each case must end its text with a newline, as the interval line follows
// directly.
std::string Explain(Measure measure) {
  std::string text = std::string("Measure ") + NameOf(measure) + ": yi and vi are ";
  switch (measure) {
    // One group measured twice is left out because its g is in the metric of its own change and
    // cannot stand beside the g of two groups; SMCC takes those rows instead.
    case Measure::SMD:
      text +=
          "Hedges' g and Vg, for every row except one group measured\n"
          "twice; for a 2 x 2 table d and Vd from the log odds ratio, uncorrected, as escalc's\n"
          "OR2DL.\n";
      break;
    case Measure::SMCC:
      text += "g and Vg of one group measured twice; other rows are errors.\n";
      break;
    // RPB gives the same r and variance for two groups, but OfTwoGroups refuses tables and rows
    // converted from a correlation, while COR takes a table's phi as its r.
    case Measure::COR:
      text +=
          "r and Vr: for two groups the point-biserial r (escalc's RPB), for a table its phi.\n";
      break;
    // The variance depends on n alone: 28 cases give 1 / 25 = 0.04 whatever r is. It needs n above
    // 3.
    case Measure::ZCOR:
      text += "Fisher's z and Vz = 1 / (n - 3).\n";
      break;
    // The factor pi / sqrt(3) is about 1.814 and its square about 3.290, so d = 0.5 with Vd = 0.04
    // becomes a log odds ratio of 0.907 with V = 0.132. The variance must take the squared factor.
    case Measure::OR:
      text +=
          "the log odds ratio and its variance; rows without a table convert their d:\n"
          "log OR = d pi / sqrt(3), V = Vd pi^2 / 3   [Hasselblad and Hedges 1995; ch. 7;\n"
          "escalc's D2ORL].\n";
      break;
    case Measure::PHI:
      text += "phi and its variance, for 2 x 2 tables and chi-squares with one df.\n";
      break;
    // For 10 of 50 against 5 of 50, yi = log(0.2 / 0.1) = 0.693 and V = 0.1 - 0.02 + 0.2 - 0.02 =
    // 0.26. A cell of 0 would make a log and a reciprocal infinite, hence the added 1/2.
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
    // With SEs given, sd^2 / n is just se^2: se = 2 and n = 25 give sd = 10 and 100 / 25 = 4. V is
    // then the sum of the two squared SEs.
    case Measure::MD:
      text +=
          "the raw mean difference, m1 - m2, and V = sd1^2 / n1 + sd2^2 / n2, for two groups'\n"
          "means with SDs or SEs (sd = se sqrt(n))   [escalc's MD, vtype LS].\n";
      break;
    // Both means must be above 0 for the logs. Means 12 and 10, with SDs of 3 and 20 cases each,
    // give yi = log(1.2) = 0.182 and V = 0.0031 + 0.0045 = 0.0076.
    case Measure::ROM:
      text +=
          "the log ratio of means, log(m1 / m2), and V = sd1^2 / (n1 m1^2) + sd2^2 / (n2 m2^2),\n"
          "for two groups' means above 0 with SDs or SEs   [Hedges, Gurevitch and Curtis 1999;\n"
          "escalc's ROM].\n";
      break;
    // The standardiser averages the two variances without weighing them by group size: SDs of 3
    // and 4 give sqrt(12.5) = 3.54 however unequal the groups are.
    case Measure::SMDH:
      text +=
          "the standardised mean difference of groups with unequal variances,\n"
          "J(n1 + n2 - 2) (m1 - m2) / sqrt((sd1^2 + sd2^2) / 2), and V = J^2 (y^2 (sd1^4 / (n1 - 1)\n"
          "+ sd2^4 / (n2 - 1)) / (2 (sd1^2 + sd2^2)^2) + (sd1^2 / (n1 - 1) + sd2^2 / (n2 - 1)) /\n"
          "((sd1^2 + sd2^2) / 2))   [Bonett 2009; escalc's SMDH].\n";
      break;
    // The limit of 4 cases comes from the series: at r = 0 its argument is 1, where it converges
    // only if (n - 2) / 2 exceeds 1/2 + 1/2, that is for n above 4.
    case Measure::UCOR:
      text +=
          "the bias-corrected correlation, r 2F1(1/2, 1/2; (n - 2)/2; 1 - r^2), and\n"
          "V = (1 - y^2)^2 / (n - 1), for correlations of more than 4 cases   [Olkin and Pratt\n"
          "1958; escalc's UCOR].\n";
      break;
    // The V in this text is the variance of the count ai, and vi is its reciprocal. For 10 of 50
    // against 5 of 50, E = 7.5 and V = 15 x 85 x 0.25 / 99 = 3.22, so yi = 2.5 / 3.22 = 0.776 and
    // vi = 0.311.
    case Measure::PETO:
      text +=
          "Peto's log odds ratio, (ai - E) / V, and 1 / V, E = (ai + ci) n1 / N and\n"
          "V = (ai + ci) (bi + di) (n1 / N) (n2 / N) / (N - 1), N = n1 + n2 (1/2 added to every cell\n"
          "of a table with a 0), for 2 x 2 tables only   [Yusuf et al. 1985; escalc's PETO].\n";
      break;
    // The variance uses only the group sizes, so a cell of 0 leaves it finite and nothing has to
    // be added. Two groups of 50 give 0.005 + 0.005 = 0.01.
    case Measure::AS:
      text +=
          "the arcsine risk difference, asin(sqrt(p1)) - asin(sqrt(p2)), and\n"
          "V = 1 / (4 n1) + 1 / (4 n2), from the counts as they are (nothing added), for 2 x 2\n"
          "tables only   [Rücker et al. 2009; escalc's AS].\n";
      break;
    // Q maps the odds ratio into -1 to 1. Cells 10, 40, 5 and 45 give OR = 2.25, Q = 1.25 / 3.25 =
    // 0.385 and V = 0.726 / 4 x 0.347 = 0.063.
    case Measure::YUQ:
      text +=
          "Yule's Q, (OR - 1) / (OR + 1), and V = (1 - Q^2)^2 / 4 (1/ai + 1/bi + 1/ci + 1/di)\n"
          "(1/2 added to every cell of a table with a 0), for 2 x 2 tables only   [Yule 1912;\n"
          "Bishop, Fienberg and Holland 1975; escalc's YUQ].\n";
      break;
    // The square root pulls Y nearer to 0 than Q: the same OR of 2.25 gives (1.5 - 1) / (1.5 + 1)
    // = 0.2.
    case Measure::YUY:
      text +=
          "Yule's Y, (sqrt(OR) - 1) / (sqrt(OR) + 1), and\n"
          "V = (1 - Y^2)^2 / 16 (1/ai + 1/bi + 1/ci + 1/di) (1/2 added to every cell of a table\n"
          "with a 0), for 2 x 2 tables only   [Yule 1912; escalc's YUY].\n";
      break;
    // Here z1 and z2 are the normal quantiles of p1 and p2. Each term is p (1 - p) / n over the
    // squared normal density at z, so at p = 0.5 and n = 50 it is 1.571 / 50 = 0.031.
    case Measure::PBIT:
      text +=
          "the probit difference, qnorm(p1) - qnorm(p2), and\n"
          "V = 2 pi p1 (1 - p1) exp(z1^2) / n1 + 2 pi p2 (1 - p2) exp(z2^2) / n2 (1/2 added to\n"
          "every cell of a table with a 0), for 2 x 2 tables only   [escalc's PBIT].\n";
      break;
    // The inverse of the conversion under OR: a log odds ratio of 1 becomes d = 0.551, and its
    // variance is multiplied by 0.304.
    case Measure::OR2DL:
      text +=
          "d from a table's log odds ratio by the logistic factor, sqrt(3) / pi log OR, and\n"
          "V = 3 / pi^2 V(log OR), for 2 x 2 tables only (OR2D names it too)   [Hasselblad and\n"
          "Hedges 1995; escalc's OR2DL].\n";
      break;
    case Measure::OR2DN:
      text +=
          "d from a table's log odds ratio by the normal factor, log OR / 1.65, and\n"
          "V = V(log OR) / 1.65^2, for 2 x 2 tables only   [Cox 1970; escalc's OR2DN].\n";
      break;
    // Each 1 / (2 (n - 1)) is a small-sample term for the log of an SD. The two cancel in yi when
    // the groups are equal in size, but they add up in V.
    case Measure::CVR:
      text +=
          "the log ratio of the groups' coefficients of variation,\n"
          "log(sd1 / m1) + 1 / (2 (n1 - 1)) - log(sd2 / m2) - 1 / (2 (n2 - 1)), and\n"
          "V = 1 / (2 (n1 - 1)) + sd1^2 / (n1 m1^2) + 1 / (2 (n2 - 1)) + sd2^2 / (n2 m2^2), for\n"
          "two groups' means above 0 with their own SDs (or SEs, or medians)   [Nakagawa et al.\n"
          "2015; escalc's CVR].\n";
      break;
    // No means enter, so they may have any sign. SDs 6 and 4 with 11 and 21 cases give yi = 0.405
    // + 0.05 - 0.025 = 0.430 and V = 0.05 + 0.025 = 0.075.
    case Measure::VR:
      text +=
          "the log ratio of the groups' SDs, log(sd1 / sd2) + 1 / (2 (n1 - 1)) -\n"
          "1 / (2 (n2 - 1)), and V = 1 / (2 (n1 - 1)) + 1 / (2 (n2 - 1)), for two groups with\n"
          "their own SDs (or SEs, or medians; not an SD made from an interval)   [Nakagawa et al.\n"
          "2015; escalc's VR].\n";
      break;
    default:
      text += FamilyText(measure);
      break;
  }
  // The level is a percentage: 95 gives the quantile at 1/2 + 0.475 = 0.975, about 1.96, so that
  // 2.5% is left in each tail.
  text +=
      "sei = sqrt(vi); ci.lb and ci.ub = yi -/+ z(1/2 + level/200) sei, z the normal quantile.\n\n";
  text += "How each row is read (which columns are filled decides):\n";
  text += RouteFormulas();
  // These lines continue the list of routes, so they must follow it directly. J needs m above 1,
  // as Gamma((m - 1) / 2) has a pole at m = 1; at m = 2 it is 1 / Gamma(1/2) = 0.564.
  text +=
      "  Every row: z = atanh(r), Vz = 1 / (n - 3)   [Fisher 1921; ch. 6]; none for r = -1 or 1\n"
      "  J(m) = Gamma(m/2) / (sqrt(m/2) Gamma((m - 1)/2)), exact   [Hedges 1981]\n"
      "  d and r carry the sign of m1 - m2, of t, of d, of p, or of the sign column.\n"
      "  Where two ways are filled, the first listed of those that give the measure directly is\n"
      "  taken (for SMD d, then t, then the others, as escalc; for OR and PHI the table), else\n"
      "  the first listed; route says which.\n";
  // Printed in full for every measure, because the route formulas above it are also printed whole
  // whichever measure was asked for.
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
      "Yusuf, S. et al. (1985). Beta blockade during and after myocardial infarction. Progress\n"
      "in Cardiovascular Diseases, 27, 335-371.\n"
      "Rücker, G., Schwarzer, G., Carpenter, J. and Olkin, I. (2009). Why add anything to\n"
      "nothing? The arcsine difference as a measure of treatment effect in meta-analysis with\n"
      "zero cells. Statistics in Medicine, 28, 721-738.\n"
      "Yule, G. U. (1912). On the methods of measuring association between two attributes.\n"
      "Journal of the Royal Statistical Society, 75, 579-652.\n"
      "Cox, D. R. (1970). Analysis of Binary Data. Methuen.\n"
      "Nakagawa, S. et al. (2015). Meta-analysis of variation: ecological and evolutionary\n"
      "applications and beyond. Methods in Ecology and Evolution, 6, 143-152.\n"
      "Freeman, M. F. and Tukey, J. W. (1950). Transformations related to the angular and the\n"
      "square root. Annals of Mathematical Statistics, 21, 607-611.\n"
      "Aloe, A. M. and Becker, B. J. (2012). An effect size for regression predictors in\n"
      "meta-analysis. Journal of Educational and Behavioral Statistics, 37, 278-297.\n"
      "Becker, B. J. (1988). Synthesizing standardized mean-change measures. British Journal of\n"
      "Mathematical and Statistical Psychology, 41, 257-278.\n"
      "Bonett, D. G. (2002). Sample size requirements for testing and estimating coefficient\n"
      "alpha. Journal of Educational and Behavioral Statistics, 27, 335-340.\n"
      "Bonett, D. G. (2008). Confidence intervals for standardized linear contrasts of means.\n"
      "Psychological Methods, 13, 99-109.\n"
      "Hakstian, A. R. and Whalen, T. E. (1976). A k-sample significance test for independent\n"
      "alpha coefficients. Psychometrika, 41, 219-231.\n"
      "Lajeunesse, M. J. (2011). On the meta-analysis of response ratios for studies with\n"
      "correlated and multi-group designs. Ecology, 92, 2049-2055.\n"
      "Chinn, S. (2000). A simple method for converting an odds ratio to effect size for use in\n"
      "meta-analysis. Statistics in Medicine, 19, 3127-3131.\n"
      "Glass, G. V. (1976). Primary, secondary, and meta-analysis of research. Educational\n"
      "Researcher, 5, 3-8.\n"
      "Rothman, K. J., Greenland, S. and Lash, T. L. (2008). Modern Epidemiology, 3rd ed.\n"
      "Lippincott Williams and Wilkins.\n"
      "Fleiss, J. L., Levin, B. and Paik, M. C. (2003). Statistical Methods for Rates and\n"
      "Proportions, 3rd ed. Wiley.\n"
      "Values follow R metafor's escalc (Viechtbauer 2010) with its default settings.\n";
  text.append("\n").append(ExplainAcross());
  return text;
}

}  // namespace quorvane::meta
