// The forest plot's drawing, apart from the sheet: SVG elements, labels as SVG takes them, and
// an axis's ticks and title. Nothing here computes an effect size; the numbers are the core's.
export const SVG = "http://www.w3.org/2000/svg";
export const svgElement = (name, attributes = {}, text) => {
  const el = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attributes)) el.setAttribute(k, v);
  if (text !== undefined) el.textContent = text;
  return el;
};
// A label as SVG and XML take it: control characters (as PDFs paste them) drawn as their
// pictures (U+0001 as ␁), a lone surrogate as U+FFFD; a file with them is not XML at all.
export const drawable = text => text.replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F\u007F]/g,
    c => String.fromCharCode(c === "\u007F" ? 0x2421 : 0x2400 + c.charCodeAt(0)))
    .replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]|[\uFFFE\uFFFF]/g,
             "\uFFFD");

// The axis title in the measure's words.
export const AXIS_TITLES = {SMD: "Standardised mean difference (Hedges' g; d for 2 × 2 tables)",
  SMCC: "Standardised mean change (g)", COR: "Correlation (r)", ZCOR: "Fisher's z of r",
  OR: "Odds ratio (log scale)", PHI: "Phi coefficient", RR: "Risk ratio (log scale)",
  RD: "Risk difference", MD: "Mean difference", ROM: "Ratio of means (log scale)",
  SMDH: "Standardised mean difference, unequal variances", UCOR: "Correlation, bias-corrected",
  PETO: "Odds ratio, Peto's (log scale)", AS: "Arcsine risk difference", YUQ: "Yule's Q",
  YUY: "Yule's Y", PBIT: "Probit difference", OR2DL: "Standardised mean difference (d, logistic)",
  OR2DN: "Standardised mean difference (d, normal)",
  CVR: "Ratio of coefficients of variation (log scale)", VR: "Ratio of SDs (log scale)",
  PR: "Proportion", PLN: "Proportion (log)", PLO: "Proportion (logit)",
  PAS: "Proportion (arcsine)", PFT: "Proportion (Freeman-Tukey)", IR: "Incidence rate",
  IRLN: "Incidence rate (log)", IRS: "Incidence rate (square root)",
  IRFT: "Incidence rate (Freeman-Tukey)", IRR: "Incidence rate ratio (log scale)",
  IRD: "Incidence rate difference", IRSD: "Difference of rates' square roots",
  PCOR: "Partial correlation", ZPCOR: "Partial correlation (Fisher's z)",
  SPCOR: "Semi-partial correlation", RPB: "Point-biserial correlation",
  RBIS: "Biserial correlation", D2ORL: "Odds ratio from d, logistic (log scale)",
  D2ORN: "Odds ratio from d, normal (log scale)", SMD1: "Mean difference in the second group's SDs",
  SMD1H: "Mean difference in the second group's SDs", MN: "Mean", MNLN: "Mean (log)",
  CVLN: "Coefficient of variation (log)", SDLN: "SD (log)", SMN: "Standardised mean",
  MC: "Mean change", SMCR: "Standardised mean change (raw-score)",
  SMCRH: "Standardised mean change (raw-score)", ROMC: "Ratio of means, pre-post (log scale)",
  CVRC: "Ratio of CVs, pre-post (log scale)", VRC: "Ratio of SDs, pre-post (log scale)",
  ARAW: "Cronbach's alpha", AHW: "Cronbach's alpha (Hakstian-Whalen)",
  ABT: "Cronbach's alpha (Bonett)", GEN: "Effect size",
  MPRD: "Risk difference, paired", MPRR: "Risk ratio, paired (log scale)",
  MPOR: "Odds ratio, paired, marginal (log scale)",
  MPORC: "Odds ratio, paired, conditional (log scale)", MPPETO: "Peto's odds ratio, paired",
  REH: "Relative excess heterozygosity (log scale)"};
export const RATIO_NAMES = {OR: "OR", RR: "RR", ROM: "ratio of means", PETO: "Peto's OR",
  CVR: "ratio of CVs", VR: "ratio of SDs", IRR: "IRR", ROMC: "ratio of means",
  CVRC: "ratio of CVs", VRC: "ratio of SDs", D2ORL: "OR", D2ORN: "OR", MPRR: "RR", MPOR: "OR",
  MPORC: "OR"};
// Ticks at round numbers from lo to hi (on a ratio's log scale, at round ratios), 0 (or a
// ratio of 1) among them: where they go, and what they say.
export function axisTicks(lo, hi, ratio) {
  if (ratio) {
    const round = [];
    for (let p = Math.floor(lo / Math.LN10) - 1; p <= Math.ceil(hi / Math.LN10) + 1; ++p) {
      for (const m of [1, 2, 5]) round.push(m * 10 ** p);
    }
    let inside = round.filter(r => Math.log(r) >= lo - 1e-12 && Math.log(r) <= hi + 1e-12);
    if (inside.length > 7) inside = inside.filter(r => Number.isInteger(Math.log10(r)));
    if (inside.length >= 3) {
      return inside.map(r => ({at: Math.log(r), text: String(Number(r.toPrecision(2)))}));
    }
    // A narrow range of ratios: round ratios evenly spaced, placed on the log scale.
    return axisTicks(Math.exp(lo), Math.exp(hi), false).filter(t => t.at > 0)
        .map(t => ({at: Math.log(t.at), text: t.text}));
  }
  const rough = (hi - lo) / 5;
  const power = 10 ** Math.floor(Math.log10(rough));
  const step = power * ([1, 2, 5, 10].find(m => m * power >= rough) || 10);
  const ticks = [];
  for (let v = Math.floor(lo / step) * step; v <= hi + step * 1e-9; v += step) {
    const at = Math.abs(v) < step * 1e-9 ? 0 : Number(v.toPrecision(12));
    ticks.push({at, text: String(at)});
  }
  if (ticks.at(-1).at < hi) ticks.push({at: ticks.at(-1).at + step, text: String(Number((ticks.at(-1).at + step).toPrecision(12)))});
  return ticks;
}

