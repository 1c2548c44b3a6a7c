// The measure chosen for every row, with its standard error and confidence interval.
#include "measures.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>

#include "checks.h"
#include "doubles.h"
#include "effects.h"
#include "reported.h"
#include "routes.h"
#include "row_checks.h"
#include "worked.h"

namespace quorvane::meta {

namespace {

// The measure's estimate and variance, and the conversion that made it where it is not the
// route's own.
struct Chosen {
  Pair pair;
  const char* conversion = nullptr;
};

Chosen Choose(const Effects& e, Measure measure) {
  const auto pair = [&e](std::optional<double> y, std::optional<double> v, const char* why) {
    if (!y || !v) throw RowError(e.only ? e.only : why, Problem::Undefined);
    return Pair{*y, *v};
  };
  using enum Measure;
  const bool change_measure = measure == SMCC || measure == MC || measure == SMCR ||
                              measure == SMCRH || measure == ROMC || measure == CVRC || measure == VRC;
  if (e.Change() != change_measure) {
    throw RowError(e.Change() ? "one group measured twice gives only SMCC, MC, SMCR, SMCRH, ROMC, "
                              "CVRC and VRC"
                            : std::string(NameOf(measure)) +
                                  " needs one group measured twice (m1i, m2i, sd1i, sd2i, ni, ri)",
                   Problem::Undefined);
  }
  const bool two_groups = !e.table && !e.from_r && !e.Change();
  switch (measure) {
    case Measure::SMD:
      // A table's standardised difference is escalc's OR2DL: d, without Hedges' correction.
      if (e.table) return {pair(e.d, e.vd, "d is not defined for this row"), "d as escalc's OR2DL"};
      return {pair(e.g, e.vg, "Hedges' g needs more than 3 cases in all"),
              two_groups ? nullptr : "g from r"};
    case Measure::SMCC:
      return {pair(e.g, e.vg, "Hedges' g needs more than 3 cases in all")};
    case Measure::COR:
      return {pair(e.r, e.vr, "r or its variance is not defined for this row"),
              two_groups ? "r point-biserial as escalc's RPB" : nullptr};
    case Measure::ZCOR:
      return {pair(e.z, e.vz, "Fisher's z needs a sample of at least 4 and r other than 1 or -1"),
              two_groups ? "z of the point-biserial r" : nullptr};
    case Measure::OR:
      if (e.logor) return {pair(e.logor, e.vlogor, "")};
      if (!e.d || !e.vd) throw RowError(e.only ? e.only : "no d for the log odds ratio", Problem::Undefined);
      return {DToLogOdds(*e.d, *e.vd),
              two_groups ? "log OR from d as escalc's D2ORL" : "log OR from d of r"};
    case Measure::PHI:
      if (!e.phi) {
        if (e.only) throw RowError(e.only, Problem::Undefined);
        throw RowError("PHI needs a 2 x 2 table or a chi-square with one df", Problem::Undefined);
      }
      return {pair(e.r, e.vr, "phi or its variance is not defined for this row")};
    case Measure::RR:
      return {pair(e.logrr, e.vlogrr, "RR needs a 2 x 2 table of counts")};
    case Measure::RD:
      return {pair(e.rd, e.vrd, "RD needs a 2 x 2 table of counts")};
    case Measure::MD:
      return {pair(e.md, e.vmd, "MD needs two groups' means and SDs (or SEs)")};
    case Measure::ROM:
      // A row of means has its MD; without its ROM, a mean is not above 0.
      return {pair(e.rom, e.vrom,
                   e.md ? "ROM needs both means above 0"
                        : "ROM needs two groups' means and SDs (or SEs)")};
    case Measure::SMDH:
      return {pair(e.smdh, e.vsmdh, "SMDH needs two groups' means and SDs (or SEs)")};
    case Measure::PETO:
      return {pair(e.peto, e.vpeto, "PETO needs a 2 x 2 table of counts with events and non-events")};
    case Measure::AS:
      return {pair(e.as, e.vas, "AS needs a 2 x 2 table of counts with both groups above 0")};
    case Measure::YUQ:
      return {pair(e.yuq, e.vyuq, "YUQ needs a 2 x 2 table of counts")};
    case Measure::YUY:
      return {pair(e.yuy, e.vyuy, "YUY needs a 2 x 2 table of counts")};
    case Measure::PBIT:
      if (!e.probit_of) throw RowError(e.only ? e.only : "PBIT needs a 2 x 2 table of counts", Problem::Undefined);
      return {Probit(*e.probit_of)};
    case Measure::OR2DL:
    case Measure::OR2DN:
      if (!e.table) {
        throw RowError(e.only ? e.only : std::string(NameOf(measure)) + " needs a 2 x 2 table of counts",
                       Problem::Undefined);
      }
      // A table's d is its log odds ratio by the logistic factor already (OR2DL); OR2DN divides
      // it by 1.65, the normal's (Cox 1970), as escalc does.
      if (measure == Measure::OR2DL) return {pair(e.d, e.vd, "d is not defined for this row")};
      {
        const Pair lor = pair(e.logor, e.vlogor, "the log odds ratio is not defined for this row");
        return {{lor.y / 1.65, lor.v / (1.65 * 1.65)}};
      }
    case Measure::CVR:
    case Measure::VR: {
      if (!e.spread_of) {
        throw RowError(e.only ? e.only
                              : std::string(NameOf(measure)) +
                                    " needs two groups' means with their own SDs (or SEs, or medians)",
                       Problem::Undefined);
      }
      if (measure == Measure::VR) return {LogVr(*e.spread_of)};
      const auto cvr = LogCvr(*e.spread_of);
      if (!cvr) throw RowError("CVR needs both means above 0", Problem::Undefined);
      return {*cvr};
    }
    case Measure::UCOR:
      if (!e.ucor_of && e.only) throw RowError(e.only, Problem::Undefined);
      if (!e.ucor_of) throw RowError("UCOR needs a correlation of more than 4 cases", Problem::Undefined);
      return {Ucor(e.ucor_of->first, e.ucor_of->second)};
    case RPB: case RBIS: case D2ORL: case D2ORN: case SMD1: case SMD1H:
      return {*OfTwoGroups(e, measure)};
    case PR: case PLN: case PLO: case PAS: case PFT: case IR: case IRLN: case IRS: case IRFT:
    case IRR: case IRD: case IRSD: case PCOR: case ZPCOR: case SPCOR: case MN: case MNLN:
    case CVLN: case SDLN: case SMN: case MC: case SMCR: case SMCRH: case ROMC: case CVRC:
    case VRC: case ARAW: case AHW: case ABT: case MPRD: case MPRR: case MPOR: case MPORC:
    case MPPETO: case REH:
      return {*OfFamily(e, measure)};
    case GEN:
      // A hazard ratio with its interval is the one route GEN computes: its log, as given.
      if (e.family == Effects::Family::hazard) return {*OfFamily(e, measure)};
      throw RowError("GEN takes each row's yi with vi or sei as given, or a hazard ratio with its CI",
                     Problem::Missing);
  }
  throw RowError("unknown measure");
}

}  // namespace

// In any case ("or", "Smd"): a measure's name is never anything else. escalc's OR2D is OR2DL, its
// D2OR D2ORL.
std::optional<Measure> MeasureNamed(std::string_view name) {
  const auto is = [name](std::string_view known) {
    return name.size() == known.size() &&
           std::equal(name.begin(), name.end(), known.begin(), [](char a, char b) {
             return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
           });
  };
  if (is("OR2D")) return Measure::OR2DL;
  if (is("D2OR")) return Measure::D2ORL;
  for (std::size_t i = 0; i < kMeasureNames.size(); ++i) {
    if (is(kMeasureNames[i])) return static_cast<Measure>(i);
  }
  return std::nullopt;
}

bool IsLogRatio(Measure measure) {
  using enum Measure;
  return measure == OR || measure == RR || measure == ROM || measure == PETO || measure == CVR ||
         measure == VR || measure == IRR || measure == ROMC || measure == CVRC || measure == VRC ||
         measure == D2ORL || measure == D2ORN || measure == MPRR || measure == MPOR || measure == MPORC;
}

const char* NameOf(Measure measure) {
  return kMeasureNames[static_cast<std::size_t>(measure)];
}

Level ConfidenceLevel(double percent) {
  return {percent,
          boost::math::quantile(boost::math::normal_distribution<double>(), 0.5 + percent / 200)};
}

namespace {

// How the row's values were made, for an audit: the route, the values used, the formulas, what
// they gave, and where the direction came from.
std::vector<std::string> Trail(const Route& route, const Study& s, const Effects& e,
                               const Chosen& chosen, Measure measure) {
  std::vector<std::string> trail;
  trail.push_back("read as " + std::string(route.name) + " (" + ColumnsOf(route) + ")");
  std::string values;
  for (const auto* fields : {&route.required, &route.optional}) {
    for (Field f : *fields) {
      const auto v = s[static_cast<std::size_t>(f)];
      if (v)
        Join(values, std::string(kFieldNames[static_cast<std::size_t>(f)]) + " = " + Shortest(*v),
             ", ");
    }
  }
  trail.push_back("values used: " + values);
  for (std::string& step : Worked(route, s, e)) trail.push_back(std::move(step));
  trail.push_back(std::string("yi = ") + Shortest(chosen.pair.y) +
                  ", vi = " + Shortest(chosen.pair.v) + " (" + NameOf(measure) +
                  (chosen.conversion ? std::string(", ") + chosen.conversion : "") + ")");
  const bool unsigned_statistic =
      std::find(route.optional.begin(), route.optional.end(), Field::sign) != route.optional.end();
  if (unsigned_statistic) {
    const auto sign = s[static_cast<std::size_t>(Field::sign)];
    trail.push_back(sign ? "direction: from the sign column (" + Shortest(*sign) + ")"
                         : "direction: no sign given, taken as positive");
  }
  return trail;
}

// A row's own yi and vi (or its SE), where it has no route: kept as given, with its standard
// error and interval; refused where its measure column names another measure than the run's,
// so that no other measure is pooled with the rest unsaid.
Result Given(const RowText& text, Measure measure, const Level& level, const std::string& check,
             const std::string& note) {
  Result result;
  result.check = check;
  result.route = kGivenRoute;
  const std::string_view named = text.given_measure;
  if (!named.empty() && measure != Measure::GEN && MeasureNamed(named) != measure) {
    result.error = "its measure is " + std::string(named) + ", not " + NameOf(measure) +
                   ": left out, never pooled with the others";
    result.problem = Problem::Undefined;
    return result;
  }
  const double y = *text.given_yi;
  const double v = text.given_vi ? *text.given_vi : *text.given_sei * *text.given_sei;
  // A variance of 0 is kept as escalc keeps it (and said); a negative SE is no SE, though its
  // square would pass.
  const bool negative = text.given_vi ? !(*text.given_vi >= 0) : !(*text.given_sei >= 0);
  if (!std::isfinite(y) || negative || !std::isfinite(v)) {
    result.error = !std::isfinite(y) ? "yi must be a finite number"
                   : text.given_vi   ? "vi must be 0 or more"
                                     : "sei must be 0 or more";
    result.problem = Problem::Invalid;
    return result;
  }
  const double se = std::sqrt(v);
  const auto put = [&](Output o, double value) {
    result.values[static_cast<std::size_t>(o)] = value;
  };
  put(Output::yi, y);
  put(Output::vi, v);
  put(Output::sei, se);
  put(Output::ci_lb, y - level.quantile * se);
  put(Output::ci_ub, y + level.quantile * se);
  result.note = note;
  Join(result.note, std::string("yi and its variance as given, taken as ") + NameOf(measure));
  if (v == 0) Join(result.note, "vi is 0: no sampling error, so rma gives the study all the weight or refuses it");
  // Both given: vi is taken; an SE that is not its root (beyond a printed SE's rounding) is said.
  if (text.given_vi && text.given_sei && std::abs(*text.given_sei - se) > 0.005 * se + 1e-12) {
    Join(result.note, "vi used: sei = " + Shortest(*text.given_sei) + " is not its root, " +
                          Shortest(se));
  }
  return result;
}

}  // namespace

std::string Result::Route() const {
  std::string text(route);
  if (conversion) text += std::string("; ") + conversion;
  return text;
}

Result Compute(const Study& study, Measure measure, const Level& level, const Columns& columns,
               const RowText& text) {
  Result result;
  // GEN is escalc's measure of effect sizes given as they are: every row's own, none computed.
  if (measure == Measure::GEN && text.given_yi && (text.given_vi || text.given_sei)) {
    return Given(text, measure, level, "", "");
  }
  std::optional<Reported> reported;
  std::optional<PAlone> p_alone;
  Completed completed{study, text.decimals, ""};
  if (!text.reported.empty()) {
    // A row with a route of its own is checked by the result of the statistic it reads.
    std::optional<Statistic> prefer;
    try {
      const Route& own = RouteFor(study, measure, columns);
      const auto reads = [&](Field f) {
        return std::find(own.required.begin(), own.required.end(), f) != own.required.end();
      };
      prefer = reads(Field::ti) && own.compute == FromT ? std::optional(Statistic::t)
               : reads(Field::fi)    ? std::optional(Statistic::F)
               : reads(Field::chisq) ? std::optional(Statistic::chisq)
               : reads(Field::di) && !reads(Field::ai) ? std::optional(Statistic::d)
               : reads(Field::ri) && own.compute == FromCorrelation ? std::optional(Statistic::r)
                                                                     : std::nullopt;
    } catch (const RowError&) {
    }
    auto read = ReadReported(text.reported, text.decimal, prefer);
    if (const auto* why = std::get_if<std::string>(&read)) {
      // A p printed alone is held against the row's own test below; anything else is said.
      p_alone = ReadPAlone(text.reported, text.decimal);
      if (!p_alone) result.check = *why;  // never a wrong field: nothing is taken from it
    } else {
      reported = std::get<Reported>(read);
      completed = Complete(study, text.decimals, *reported, measure, columns);
    }
  }
  const Study& s = completed.study;
  const bool filled = !completed.note.empty();
  if (reported) Join(completed.note, PrintedZero(*reported));
  try {
    const Route& route = RouteFor(s, measure, columns);
    result.route = ColumnsOf(route);
    const Effects e = route.compute(s);
    const Chosen chosen = Choose(e, measure);
    // A variance of 0 from values too small to square (an SD of 1e-300) would give the study all
    // the weight: no result, and why.
    if (!(chosen.pair.v > 0)) {
      throw RowError(std::string(NameOf(measure)) +
                         "'s variance is 0: the values are too small to compute in double "
                         "precision (rescale them)",
                     Problem::Undefined);
    }
    result.conversion = chosen.conversion;
    const double se = std::sqrt(chosen.pair.v);
    const double q = level.quantile;
    const std::optional<double> values[] = {e.d,
                                            e.vd,
                                            e.g,
                                            e.vg,
                                            e.r,
                                            e.vr,
                                            e.z,
                                            e.vz,
                                            e.logor,
                                            e.vlogor,
                                            chosen.pair.y,
                                            chosen.pair.v,
                                            se,
                                            chosen.pair.y - q * se,
                                            chosen.pair.y + q * se};
    const std::size_t first_chosen = static_cast<std::size_t>(Output::yi);
    for (std::size_t i = first_chosen; i < kOutputCount; ++i) {
      if (!std::isfinite(*values[i])) throw RowError("the statistics give no finite effect size");
    }
    result.note = completed.note;
    Join(result.note, e.note);
    // In a table of 2 x 2 tables, di alone is a cell whose row lacks the others, or Cohen's d:
    // read as d (a sheet mixes both kinds of study), and said, never silently.
    if (route.compute == FromD && (columns[static_cast<std::size_t>(Field::ai)] ||
                                   columns[static_cast<std::size_t>(Field::ci)])) {
      Join(result.note, "di read as Cohen's d, not a cell of a 2 x 2 table: ai, bi and ci are empty");
    }
    // An F or a chi-square carries no direction: say where it was taken as positive.
    if (std::find(route.optional.begin(), route.optional.end(), Field::sign) !=
            route.optional.end() &&
        !s[static_cast<std::size_t>(Field::sign)]) {
      Join(result.note, "no sign given: the direction is taken as positive");
    }
    for (std::size_t i = 0; i < kOutputCount; ++i) {
      // An effect beside the chosen one that overflows is left out, not the whole row.
      if (values[i] && !std::isfinite(*values[i])) {
        Join(result.note, std::string(kOutputNames[i]) + " is not finite");
        continue;
      }
      result.values[i] = values[i];
    }
    if (reported) {
      Join(result.check, RowChecks(*reported, filled, route, s, completed.decimals, e));
    }
    if (p_alone) Join(result.check, PAgainstRow(*p_alone, route, s, completed.decimals, e));
    Join(result.check, IntervalCentred(route, s, completed.decimals));
    Join(result.check, e.skew);
    if (text.bounds) {
      const auto range =
          Range(route, s, completed.decimals, [measure](const Effects& x) -> std::optional<double> {
            try {
              return Choose(x, measure).pair.y;
            } catch (const RowError&) {
              return std::nullopt;
            }
          });
      if (range) {
        result.yi_lo = range->first;
        result.yi_hi = range->second;
      }
    }
    if (text.trace) result.trail = Trail(route, s, e, chosen, measure);
  } catch (const RowError& error) {
    // No route of its own, but an effect size given: kept as it is, said, its interval made.
    if (error.problem == Problem::Missing && text.given_yi && (text.given_vi || text.given_sei)) {
      return Given(text, measure, level, result.check, completed.note);
    }
    std::string check = result.check;
    if (reported) Join(check, CheckP(*reported));
    const std::string_view route = result.route;
    result = Result{};
    result.route = route;
    result.note = completed.note;
    result.check = check;
    result.error = error.what();
    // A reported text that could not be read filled nothing: say so beside what is missing.
    if (error.problem == Problem::Missing && !text.reported.empty() && !reported) {
      result.error += " (the reported text was not read)";
    }
    result.problem = error.problem;
  }
  return result;
}

}  // namespace quorvane::meta
