/*
 * Builds the list of text lines that show a row's formulas with its numbers put in. Worked
 * compares the route's compute function with the known ones, reads the study fields that route
 * relies on, and appends its lines in order of derivation, leaving the shared tail to
 * TwoGroupSteps, RSteps and ZSteps. The effects passed in must come from the same route and study,
 * because fields are read without a check and results are printed beside inputs they are never
 * compared with.
 */
#include "worked.h"

#include <cmath>

#include "doubles.h"

namespace quorvane::meta {

namespace {

// The shortest text that reads back as the same double.
std::string N(double v) {
  return Shortest(v);
}

std::string N(const std::optional<double>& v) {
  return v ? N(*v) : "undefined";
}

// An operand after an operator or before a power, negative ones in brackets.
std::string B(double v) {
  // Without brackets a negative d would print as -0.5^2, which reads as -(0.5^2).
  return Operand(v);
}
std::string B(const std::optional<double>& v) {
  return v ? B(*v) : "undefined";
}

// Dereferences the optional unchecked, so the field must be filled; fields a route can lack are
// tested with Has first.
double V(const Study& s, Field f) {
  return *s[static_cast<std::size_t>(f)];
}

bool Has(const Study& s, Field f) {
  return s[static_cast<std::size_t>(f)].has_value();
}

// The steps every route of two groups shares, from d on.
void TwoGroupSteps(std::vector<std::string>& w, const Study& s, const Effects& e) {
  const double n1 = V(s, Field::n1i), n2 = V(s, Field::n2i);
  // With n1 = n2 = 20 and d = 0.5 this is 0.05 + 0.05 + 0.25 / 80 = 0.103125.
  w.push_back("Vd = 1/n1 + 1/n2 + d^2 / (2 (n1 + n2)) = 1/" + N(n1) + " + 1/" + N(n2) + " + " +
              B(e.d) + "^2 / (2 × " + N(n1 + n2) + ") = " + N(e.vd));
  w.push_back("g = J(n1 + n2 - 2) d = J(" + N(n1 + n2 - 2) + ") × " + B(e.d) + " = " + N(e.g) +
              "; Vg = 1/n1 + 1/n2 + g^2 / (2 (n1 + n2)) = " + N(e.vg));
  // For n1 = n2 = 20, m is 38 and h is 1.9 + 1.9 = 3.8; equal groups approach 4 as they grow.
  const double m = n1 + n2 - 2;
  w.push_back("r = d / sqrt(d^2 + h), h = m/n1 + m/n2 = " + N(m) + "/" + N(n1) + " + " + N(m) +
              "/" + N(n2) + " = " + N(m / n1 + m / n2) + ": r = " + N(e.r) +
              "; Vr = h^2 / (h + d^2)^3 Vd = " + N(e.vr));
}

void ZSteps(std::vector<std::string>& w, const Effects& e, double n) {
  // A row without z gets no line at all, rather than one reading "undefined".
  if (e.z) {
    w.push_back("z = atanh(r) = atanh(" + N(e.r) + ") = " + N(e.z) + "; Vz = 1 / (n - 3) = 1 / " +
                N(n - 3) + " = " + N(e.vz));
  }
}

// Runs the other way from TwoGroupSteps, from r to d. With r = 0.6 and n = 101, Vr = 0.64^2 / 100
// = 0.004096, d = 1.2 / 0.8 = 1.5 and Vd = 4 × 0.004096 / 0.64^3 = 0.0625.
void RSteps(std::vector<std::string>& w, const Effects& e, double n) {
  w.push_back("Vr = (1 - r^2)^2 / (n - 1) = (1 - " + B(e.r) + "^2)^2 / " + N(n - 1) + " = " +
              N(e.vr));
  w.push_back("d = 2r / sqrt(1 - r^2) = " + N(e.d) + "; Vd = 4 Vr / (1 - r^2)^3 = " + N(e.vd));
  w.push_back("g = J(n - 2) d = J(" + N(n - 2) + ") × " + B(e.d) + " = " + N(e.g) +
              "; Vg = J^2 Vd = " + N(e.vg));
}

// F and chi-square carry no direction, so it comes from the sign field; a row without one counts
// as positive.
double Sign(const Study& s) {
  return Has(s, Field::sign) ? V(s, Field::sign) : 1;
}

}  // namespace

std::vector<std::string> Worked(const Route& route, const Study& s, const Effects& e) {
  std::vector<std::string> w = e.worked;  // a conversion's own steps first
  const auto f = route.compute;
  if (f == FromMeanDifferenceCi || f == FromMdCi) {
    const double n1 = V(s, Field::n1i), n2 = V(s, Field::n2i);
    const double md = f == FromMdCi ? V(s, Field::mdi) : V(s, Field::m1i) - V(s, Field::m2i);
    // The sd is worked back from the variance of the difference, sd^2 (1/n1 + 1/n2): a variance of
    // 0.4 with 20 per group gives sqrt(0.4 / 0.1) = 2. It needs vmd to be set.
    const double sd = std::sqrt(*e.vmd / (1 / n1 + 1 / n2));
    w.push_back("d = (m1 - m2) / sd = " + B(md) + " / " + N(sd) + " = " + N(e.d));
    TwoGroupSteps(w, s, e);
    ZSteps(w, e, n1 + n2);
  } else if (f == FromMedians) {
    const double n1 = V(s, Field::n1i), n2 = V(s, Field::n2i);
    TwoGroupSteps(w, s, e);
    ZSteps(w, e, n1 + n2);
  } else if (f == FromOddsRatioCi) {
    // This branch reads no group sizes, so it stops at d and Vd. A log OR of 1 gives d = 0.5513,
    // and V = 1 gives Vd = 0.304.
    w.push_back("d = log OR sqrt(3) / pi = " + N(e.d) + "; Vd = V 3 / pi^2 = " + N(e.vd));
  } else if (f == FromCorrelationCi) {
    // Inverts Vz = 1 / (n - 3) to get n: a Vz of 0.04 gives 3 + 25 = 28.
    const double n = e.vz ? 3 + 1 / *e.vz : 0;
    RSteps(w, e, n);
    ZSteps(w, e, n);
  } else if (f == MeansWithSds || f == MeansWithSes) {
    double sd1 = 0, sd2 = 0;
    const double n1 = V(s, Field::n1i), n2 = V(s, Field::n2i);
    if (f == MeansWithSes) {
      sd1 = V(s, Field::se1i) * std::sqrt(n1);
      sd2 = V(s, Field::se2i) * std::sqrt(n2);
      w.push_back("sd1 = se1 sqrt(n1) = " + N(V(s, Field::se1i)) + " × sqrt(" + N(n1) +
                  ") = " + N(sd1) + "; sd2 = " + N(V(s, Field::se2i)) + " × sqrt(" + N(n2) +
                  ") = " + N(sd2));
    } else {
      sd1 = V(s, Field::sd1i);
      sd2 = V(s, Field::sd2i);
    }
    // Each variance is weighted by its df: sizes 10 and 20 with sds 2 and 3 give sqrt((9 × 4 + 19
    // × 9) / 28) = 2.719.
    const double sp = std::sqrt(((n1 - 1) * sd1 * sd1 + (n2 - 1) * sd2 * sd2) / (n1 + n2 - 2));
    w.push_back("sp = sqrt(((n1 - 1) sd1^2 + (n2 - 1) sd2^2) / (n1 + n2 - 2)) = sqrt((" +
                N(n1 - 1) + " × " + N(sd1) + "^2 + " + N(n2 - 1) + " × " + N(sd2) + "^2) / " +
                N(n1 + n2 - 2) + ") = " + N(sp));
    w.push_back("d = (m1 - m2) / sp = (" + N(V(s, Field::m1i)) + " - " + B(V(s, Field::m2i)) +
                ") / " + N(sp) + " = " + N(e.d));
    TwoGroupSteps(w, s, e);
    ZSteps(w, e, n1 + n2);
  } else if (f == MeansWithMse) {
    // MSerror is already a variance, so its root takes the place of the pooled sd.
    w.push_back("d = (m1 - m2) / sqrt(MSerror) = (" + N(V(s, Field::m1i)) + " - " +
                B(V(s, Field::m2i)) + ") / sqrt(" + N(V(s, Field::mse)) + ") = " + N(e.d));
    TwoGroupSteps(w, s, e);
    ZSteps(w, e, V(s, Field::n1i) + V(s, Field::n2i));
  } else if (f == FromT || f == FromF || f == FromP || f == FromD) {
    const double n1 = V(s, Field::n1i), n2 = V(s, Field::n2i);
    const std::string root = "sqrt(1/" + N(n1) + " + 1/" + N(n2) + ")";
    if (f == FromT) {
      w.push_back("d = t sqrt(1/n1 + 1/n2) = " + N(V(s, Field::ti)) + " × " + root + " = " +
                  N(e.d));
    } else if (f == FromF) {
      // With two groups F = t^2, so sqrt(F) gives the size of t and the sign is put back
      // separately.
      w.push_back("d = sign sqrt(F) sqrt(1/n1 + 1/n2) = " + N(Sign(s)) + " × sqrt(" +
                  N(V(s, Field::fi)) + ") × " + root + " = " + N(e.d));
    } else if (f == FromP) {
      // Dividing d by the factor that made it recovers t without computing the quantile again, so
      // the two lines agree.
      const double t = *e.d / std::sqrt(1 / n1 + 1 / n2);
      w.push_back("t = sign(p) qt(1 - |p|/2, n1 + n2 - 2) = qt(1 - " +
                  N(std::abs(V(s, Field::pi))) + "/2, " + N(n1 + n2 - 2) + ") signed = " + N(t));
      w.push_back("d = t sqrt(1/n1 + 1/n2) = " + N(t) + " × " + root + " = " + N(e.d));
    } else {
      w.push_back("d = " + N(e.d) + ", as given");
    }
    TwoGroupSteps(w, s, e);
    ZSteps(w, e, n1 + n2);
  } else if (f == FromTable) {
    const double a = V(s, Field::ai), c = V(s, Field::ci);
    // A missing bi or di is the group's total less its other cell: n1i = 30 and ai = 12 give bi =
    // 18. The total must then be present.
    const double b = Has(s, Field::bi) ? V(s, Field::bi) : V(s, Field::n1i) - a;
    const double d = Has(s, Field::di) ? V(s, Field::di) : V(s, Field::n2i) - c;
    w.push_back("cells: ai = " + N(a) + ", bi = " + N(b) + ", ci = " + N(c) + ", di = " + N(d));
    // A zero cell would make a logit and its reciprocal infinite, hence the note; the cells line
    // above still prints the counts without the 1/2.
    w.push_back("log OR = logit(ai / (ai + bi)) - logit(ci / (ci + di)) = " + N(e.logor) +
                "; V = 1/ai + 1/bi + 1/ci + 1/di = " + N(e.vlogor) +
                (a == 0 || b == 0 || c == 0 || d == 0 ? " (1/2 added to every cell)" : ""));
    w.push_back("d = log OR sqrt(3) / pi = " + N(e.d) + "; Vd = V 3 / pi^2 = " + N(e.vd) +
                "; g = J(" + N(a + b + c + d - 2) + ") d = " + N(e.g) + "; Vg = " + N(e.vg));
    w.push_back("phi = (ai di - bi ci) / sqrt((ai + bi)(ci + di)(ai + ci)(bi + di)) = (" + N(a) +
                " × " + N(d) + " - " + N(b) + " × " + N(c) + ") / sqrt(" + N(a + b) + " × " +
                N(c + d) + " × " + N(a + c) + " × " + N(b + d) + ") = " + N(e.r) +
                "; Vr = " + N(e.vr));
    ZSteps(w, e, a + b + c + d);
  } else if (f == FromChiSquare || f == FromCorrelation) {
    const double n = V(s, Field::ni);
    if (f == FromChiSquare) {
      w.push_back("r = sign sqrt(X2 / N) = " + N(Sign(s)) + " × sqrt(" + N(V(s, Field::chisq)) +
                  " / " + N(n) + ") = " + N(e.r));
    } else {
      w.push_back("r = " + N(e.r) + ", as given");
    }
    RSteps(w, e, n);
    ZSteps(w, e, n);
  } else if (f == FromChange) {
    const double n = V(s, Field::ni), sd1 = V(s, Field::sd1i), sd2 = V(s, Field::sd2i);
    const double r = V(s, Field::ri);
    // The correlation shrinks the spread of the change: two sds of 10 with r = 0.5 give sqrt(100 +
    // 100 - 100) = 10, against 14.14 at r = 0.
    const double sdd = std::sqrt(sd1 * sd1 + sd2 * sd2 - 2 * r * sd1 * sd2);
    w.push_back("sd of the change = sqrt(sd1^2 + sd2^2 - 2 r sd1 sd2) = sqrt(" + N(sd1) + "^2 + " +
                N(sd2) + "^2 - 2 × " + B(r) + " × " + N(sd1) + " × " + N(sd2) + ") = " + N(sdd));
    w.push_back("d = (m1 - m2) / sd = (" + N(V(s, Field::m1i)) + " - " + B(V(s, Field::m2i)) +
                ") / " + N(sdd) + " = " + N(e.d) + "; Vd = 1/n + d^2 / (2n) = " + N(e.vd));
    w.push_back("g = J(n - 1) d = J(" + N(n - 1) + ") × " + B(e.d) + " = " + N(e.g) +
                "; Vg = 1/n + g^2 / (2n) = " + N(e.vg));
  }
  // A route matched by no branch returns just the steps it brought in e.worked.
  return w;
}

}  // namespace quorvane::meta
