// What the study sheet shows of meta's columns: their captions, the kinds' names, the fields that
// may be negative, and how a pasted block splits into cells.
// Captions of the columns meta reads; "di" is a cell of a table or Cohen's d by route.
export const CAPTIONS = {
  m1i: "mean, group 1", m2i: "mean, group 2", sd1i: "SD, group 1", sd2i: "SD, group 2",
  se1i: "SE of mean 1", se2i: "SE of mean 2", n1i: "n, group 1", n2i: "n, group 2",
  mse: "ANOVA MSerror", ti: "t (signed)", fi: "F (1 df)", pi: "p, two-sided (signed)",
  sign: "direction", ai: "a: events, group 1", bi: "b: non-events, group 1",
  ci: "c: events, group 2", di: "d: non-events, group 2", chisq: "chi-square (1 df)",
  ni: "N, total", ri: "r", x1i: "events, group 1", x2i: "events, group 2",
  t1i: "person-time, group 1", t2i: "person-time, group 2",
  "ci.lo": "CI of m1 - m2, lower", "ci.hi": "CI of m1 - m2, upper", "ci.level": "CI level, % (95)",
  mdi: "mean difference", ori: "odds ratio (not its log)", rri: "risk ratio (not its log)",
  med1i: "median, group 1", med2i: "median, group 2", "q1.1i": "Q1, group 1", "q3.1i": "Q3, group 1",
  "q1.2i": "Q1, group 2", "q3.2i": "Q3, group 2", min1i: "min, group 1", max1i: "max, group 1",
  min2i: "min, group 2", max2i: "max, group 2",
  xi: "events", mi: "mean", sdi: "SD", r2i: "R² of the regression",
  hri: "hazard ratio (not its log)",
  yi: "effect size, as given", vi: "its variance", sei: "or its SE",
};
export const ROUTE_CAPTIONS = {"Cohen's d": {di: "Cohen's d"},
  "one group measured twice": {m1i: "mean, time 1", m2i: "mean, time 2", sd1i: "SD, time 1",
    sd2i: "SD, time 2", ni: "n", ri: "r between times"},
  "a 2 x 2 table from group sizes": {ai: "events, group 1", ci: "events, group 2"},
  "two groups from a mean difference and its CI": {"ci.lo": "CI of the MD, lower",
    "ci.hi": "CI of the MD, upper"},
  "an odds ratio and its CI": {"ci.lo": "CI of the OR, lower", "ci.hi": "CI of the OR, upper"},
  "a risk ratio and its CI": {"ci.lo": "CI of the RR, lower", "ci.hi": "CI of the RR, upper"},
  "a correlation and its CI": {"ci.lo": "CI of r, lower", "ci.hi": "CI of r, upper"},
  "one group's proportion": {ni: "n"},
  "one group's incidence rate": {ti: "person-time"},
  "a regression's partial correlation": {ti: "t of the predictor", ni: "n",
    mi: "predictors in the model"},
  "one group's mean": {ni: "n"},
  "a Cronbach's alpha": {ai: "Cronbach's alpha", mi: "items", ni: "n"},
  "a hazard ratio and its CI": {"ci.lo": "CI of the HR, lower", "ci.hi": "CI of the HR, upper"},
  "genotype counts": {ai: "homozygotes, one allele", bi: "heterozygotes",
    ci: "homozygotes, the other allele"}};
// The kinds as the list names them: each begins with a letter of its own, so that typing it
// in the list chooses the kind, and says what the paper printed first.
export const KIND_NAMES = {
  "two groups from means and SDs": "Means and SDs, two groups",
  "two groups from means and SEs": "SEs with means, two groups",
  "two groups from means and the CI of their difference": "Interval of m1 − m2, with means",
  "two groups from a mean difference and its CI": "Difference of means, with its CI",
  "two groups from medians": "Quartiles or range, with medians",
  "two groups from means and MSerror": "ANOVA MSerror, with means",
  "two groups from t": "t, two groups",
  "two groups from F": "F with one df, two groups",
  "two groups from a p value": "p value (two-sided), two groups",
  "Cohen's d": "Given d (Cohen's), two groups",
  "a 2 x 2 table": "2 × 2 table of counts",
  "a 2 x 2 table from group sizes": "Events and group sizes (2 × 2)",
  "a correlation": "Linear correlation r, with n",
  "a correlation and its CI": "Correlation r with its CI",
  "an odds ratio and its CI": "Odds ratio with its CI",
  "a risk ratio and its CI": "Risk ratio with its CI",
  "a chi-square with one df": "X² (chi-square) with one df",
  "one group measured twice": "Before and after: one group twice",
  "an effect size as given": "Yi given, with its vi or SE",
  "one group's proportion": "Number of events of n, one group",
  "one group's incidence rate": "Unit rate: events over person-time, one group",
  "incidence rates": "Vital rates: events over person-time, two groups",
  "a regression's partial correlation": "Kept constant: a regression's t (partial r)",
  "a hazard ratio and its CI": "Hazard ratio with its CI",
  "genotype counts": "Zygosity: genotype counts",
  "one group's mean": "Just one group: mean, SD, n",
  "a Cronbach's alpha": "Whole-scale reliability: Cronbach's alpha",
};
// Fields that may be negative: a phone's decimal keypad has no minus sign.
export const SIGNED = new Set(["m1i", "m2i", "ti", "pi", "di", "ri", "ci.lo", "ci.hi", "mdi", "med1i",
  "med2i", "q1.1i", "q3.1i", "q1.2i", "q3.2i", "min1i", "max1i", "min2i", "max2i", "yi", "mi"]);

export const numberLike = t => /^[-+\u2212]?(\d+([.,]\d*)?|[.,]\d+)$/.test(t);
export function cellsOfLine(line) {
  if (line.includes("\t")) return line.split("\t");
  const words = line.trim().split(/\s+/);
  return words.length > 1 && words.every(numberLike) ? words : [line.trim()];
}

