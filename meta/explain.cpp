// The formulas behind each measure, with their sources, for `quorvane-calc meta --explain`.
#include <string>

#include "measures.h"

namespace quorvane::meta {

namespace {

constexpr const char* kRows =
    "How each row is read (which columns are filled decides):\n"
    "  m1i m2i sd1i sd2i n1i n2i   two groups: d = (m1 - m2) / sp,\n"
    "                              sp = sqrt(((n1-1) sd1^2 + (n2-1) sd2^2) / (n1 + n2 - 2))\n"
    "  m1i m2i mse n1i n2i         two groups: d = (m1 - m2) / sqrt(MSerror)\n"
    "  ti n1i n2i                  two groups: d = t sqrt(1/n1 + 1/n2)\n"
    "  fi n1i n2i [sign]           two groups: d = sign sqrt(F) sqrt(1/n1 + 1/n2) (F with one df)\n"
    "    for all four: Vd = 1/n1 + 1/n2 + d^2 / (2 (n1 + n2))   [Borenstein et al. 2009, ch. 4]\n"
    "    g = J(n1 + n2 - 2) d, Vg = 1/n1 + 1/n2 + g^2 / (2 (n1 + n2))   [Hedges 1981; escalc]\n"
    "    r = d / sqrt(d^2 + a), a = (n1 + n2)^2 / (n1 n2), Vr = a^2 Vd / (d^2 + a)^3   [ch. 7]\n"
    "  ai bi ci di                 a 2 x 2 table: log OR = log(ai di / (bi ci)),\n"
    "                              V = 1/ai + 1/bi + 1/ci + 1/di, 1/2 added to every cell where\n"
    "                              one is 0   [Woolf 1955; ch. 5]\n"
    "                              d = log OR sqrt(3) / pi, Vd = V 3 / pi^2   [ch. 7]\n"
    "                              g = J(N - 2) d, Vg = J^2 Vd\n"
    "                              r = phi = (ai di - bi ci) / sqrt(row and column sums'\n"
    "                              product), with escalc's large-sample variance   [Yule 1912]\n"
    "  x2i ni [sign]               a chi-square with one df: r = sign sqrt(X2 / N)\n"
    "  ri ni                       a correlation\n"
    "    for both: Vr = (1 - r^2)^2 / (n - 1)   [ch. 6]; d = 2r / sqrt(1 - r^2),\n"
    "    Vd = 4 Vr / (1 - r^2)^3   [ch. 7]; g = J(n - 2) d, Vg = J^2 Vd\n"
    "  m1i m2i sd1i sd2i ni ri     one group measured twice (change scores):\n"
    "                              d = (m1 - m2) / sqrt(sd1^2 + sd2^2 - 2 r sd1 sd2),\n"
    "                              g = J(n - 1) d, Vg = 1/n + g^2 / (2n)   [Gibbons et al. 1993]\n"
    "  Every row: z = atanh(r), Vz = 1 / (n - 3)   [Fisher 1921; ch. 6]\n"
    "  J(m) = Gamma(m/2) / (sqrt(m/2) Gamma((m - 1)/2)), exact   [Hedges 1981]\n"
    "  d and r carry the sign of m1 - m2, of t, or of the sign column.\n";

}  // namespace

std::string Explain(Measure measure) {
  std::string text = std::string("Measure ") + NameOf(measure) + ": yi and vi are ";
  switch (measure) {
    case Measure::SMD:
      text += "Hedges' g and Vg, for every row except one group measured twice.\n";
      break;
    case Measure::SMCC:
      text += "g and Vg of one group measured twice; other rows are errors.\n";
      break;
    case Measure::COR:
      text += "r and Vr (a table's r is its phi).\n";
      break;
    case Measure::ZCOR:
      text += "Fisher's z and Vz = 1 / (n - 3).\n";
      break;
    case Measure::OR:
      text +=
          "the log odds ratio and its variance; rows without a table convert their d:\n"
          "log OR = d pi / sqrt(3), V = Vd pi^2 / 3   [Hasselblad and Hedges 1995; ch. 7].\n";
      break;
    case Measure::PHI:
      text += "phi and its variance, for 2 x 2 tables and chi-squares with one df.\n";
      break;
  }
  text +=
      "sei = sqrt(vi); ci.lb and ci.ub = yi -/+ z(1/2 + level/200) sei, z the normal quantile.\n\n";
  text += kRows;
  text +=
      "\nSources: Hedges, L. V. (1981). Distribution theory for Glass's estimator of effect size\n"
      "and related estimators. Journal of Educational Statistics, 6, 107-128.\n"
      "Borenstein, M., Hedges, L. V., Higgins, J. P. T. and Rothstein, H. R. (2009).\n"
      "Introduction to Meta-Analysis, chapters 4 to 7. Wiley.\n"
      "Fisher, R. A. (1921). On the 'probable error' of a coefficient of correlation deduced from\n"
      "a small sample. Metron, 1, 3-32.\n"
      "Values follow R metafor's escalc (Viechtbauer 2010) with its default settings.\n";
  return text;
}

}  // namespace quorvane::meta
