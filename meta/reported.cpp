#include "reported.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "doubles.h"

namespace quorvane::meta {

namespace {

// Degrees of freedom and N above this are no sample's: a slip, not a study.
constexpr double kLargestSample = 1e9;

// ---------------------------------------------------------------------------------------------
// The plain text: what a careful reader sees, with where each of its bytes came from.

struct Plain {
  std::string text;
  std::vector<std::size_t> from;  // for each byte of text, its first byte in the original
  std::size_t original_size = 0;
  // Where a place in the plain text stands in the original (its end past the last byte).
  std::size_t Original(std::size_t at) const { return at < from.size() ? from[at] : original_size; }
};

// The next code point of UTF-8 `s` at `i`, and its length; a stray byte stands for itself.
std::pair<char32_t, std::size_t> Decode(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  const auto tail = [&](std::size_t n) {
    for (std::size_t k = 1; k <= n; ++k) {
      if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) return false;
    }
    return true;
  };
  if (c < 0x80) return {c, 1};
  if ((c & 0xE0) == 0xC0 && tail(1)) return {char32_t(c & 0x1F) << 6 | (b(i + 1) & 0x3F), 2};
  if ((c & 0xF0) == 0xE0 && tail(2)) {
    return {char32_t(c & 0x0F) << 12 | char32_t(b(i + 1) & 0x3F) << 6 | (b(i + 2) & 0x3F), 3};
  }
  if ((c & 0xF8) == 0xF0 && tail(3)) {
    return {char32_t(c & 0x07) << 18 | char32_t(b(i + 1) & 0x3F) << 12 |
                char32_t(b(i + 2) & 0x3F) << 6 | (b(i + 3) & 0x3F),
            4};
  }
  return {c, 1};
}

// A Greek letter's plain name, where a result uses it.
std::string_view GreekWord(char32_t c) {
  switch (c) {
    case U'\u03c7':  // χ
    case U'\u03a7':  // Χ
      return "chi";
    case U'\u03b7':  // η
      return "eta";
    case U'\u03b2':  // β
      return "beta";
    case U'\u03c1':  // ρ
      return "rho";
    case U'\u03c4':  // τ
      return "tau";
    default:
      return "";
  }
}

// What one code point reads as: a plain character or word, nothing (zero-width), or itself.
std::string PlainOf(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') return " ";
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  switch (c) {
    // Minus signs, hyphens and dashes as PDFs paste them, the soft hyphen among them.
    case U'\u00ad':
    case U'\u2010':
    case U'\u2011':
    case U'\u2012':
    case U'\u2013':
    case U'\u2014':
    case U'\u2015':
    case U'\u2212':
    case U'\ufe58':
    case U'\ufe63':
    case U'\u207b':  // superscript minus, as in 10⁻³
    case U'\u208b':
      return "-";
    case U'\u00a0':
    case U'\u202f':
    case U'\u205f':
    case U'\u3000':
      return " ";
    case U'\u200b':
    case U'\u200c':
    case U'\u200d':
    case U'\u2060':
    case U'\ufeff':
      return "";
    case U'\u2018':
    case U'\u2019':
    case U'\u02bc':
    case U'\u2032':
      return "'";
    case U'\u00d7':  // × as in 4.2 × 10−3
    case U'\u22c5':
    case U'\u00b7':
    case U'\u2219':
      return "*";
    case U'\u2264':
    case U'\u2a7d':
      return "<";
    case U'\u2265':
    case U'\u2a7e':
      return ">";
    case U'\u00b9':
      return "1";
    case U'\u00b2':
      return "2";
    case U'\u00b3':
      return "3";
    case U'\u210e':  // the mathematical italic h lives apart
      return "h";
    case U'\u00b1':  // ± of a mean and its spread: a mark no result uses
      return "#";
    default:
      break;
  }
  if (c >= 0x2000 && c <= 0x200a) return " ";
  if (c >= 0x2070 && c <= 0x2079) return std::string(1, static_cast<char>('0' + (c - 0x2070)));
  if (c >= 0x2080 && c <= 0x2089) return std::string(1, static_cast<char>('0' + (c - 0x2080)));
  if (c >= 0xff01 && c <= 0xff5e) return std::string(1, static_cast<char>(c - 0xfee0));
  // Mathematical letters (𝑡, 𝑝, 𝐹, 𝜒): thirteen Latin alphabets of 52, five Greek of 58, digits.
  if (c >= 0x1d400 && c <= 0x1d6a3) {
    const unsigned k = (c - 0x1d400) % 52;
    return std::string(1, static_cast<char>(k < 26 ? 'A' + k : 'a' + k - 26));
  }
  if (c >= 0x1d6a8 && c <= 0x1d7c9) {
    const unsigned k = (c - 0x1d6a8) % 58;
    if (k < 25) return std::string(GreekWord(0x391 + k));
    if (k >= 26 && k < 51) return std::string(GreekWord(0x3b1 + (k - 26)));
    return "?";
  }
  if (c >= 0x1d7ce && c <= 0x1d7ff) return std::string(1, static_cast<char>('0' + (c - 0x1d7ce) % 10));
  if (const std::string_view word = GreekWord(c); !word.empty()) return std::string(word);
  return "?";  // any other character: no part of a result
}

Plain MakePlain(std::string_view text) {
  Plain p;
  p.original_size = text.size();
  p.text.reserve(text.size());
  p.from.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Most of a text is plain ASCII: kept as it is.
    if (const char a = text[i]; a >= 0x20 && a < 0x7f) {
      p.text += a;
      p.from.push_back(i++);
      continue;
    }
    const auto [c, length] = Decode(text, i);
    // The Lancet's decimal point, a raised dot between digits ("0·42").
    if (c == U'\u00b7' && !p.text.empty() && p.text.back() >= '0' && p.text.back() <= '9' &&
        i + length < text.size() && text[i + length] >= '0' && text[i + length] <= '9') {
      p.text += '.';
      p.from.push_back(i);
      i += length;
      continue;
    }
    for (char out : PlainOf(c)) {
      p.text += out;
      p.from.push_back(i);
    }
    i += length;
  }
  return p;
}

// ---------------------------------------------------------------------------------------------
// The grammar.

bool Digit(char c) {
  return c >= '0' && c <= '9';
}
bool Letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A refusal: the reason a result that was begun cannot be read.
struct Refusal {
  std::string why;
};

struct Cursor {
  std::string_view text;
  std::size_t at = 0;
  char decimal = '.';

  char Peek(std::size_t ahead = 0) const {
    return at + ahead < text.size() ? text[at + ahead] : '\0';
  }
  bool End() const { return at >= text.size(); }
  void Blanks() {
    while (Peek() == ' ') ++at;
  }
  // `word` as it stands, case and all; a word that ends in a letter must not run on into one.
  bool Exact(std::string_view word) {
    Blanks();
    if (text.substr(at).substr(0, word.size()) != word) return false;
    if (Letter(word.back()) && Letter(Peek(word.size()))) return false;
    at += word.size();
    return true;
  }
  // `word` in either case.
  bool Word(std::string_view word) {
    Blanks();
    if (at + word.size() > text.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k) {
      if (Lower(text[at + k]) != Lower(word[k])) return false;
    }
    if (Letter(word.back()) && Letter(Peek(word.size()))) return false;
    at += word.size();
    return true;
  }

  // "df", or SPSS's "d.f.".
  bool Df() { return Word("df") || Word("d.f.") || Word("d.f"); }

  // Digits with at most one decimal mark ('.', or the file's ','), and a power of ten written
  // "e-3", "E-03", "× 10−3" or "x 10^-3". `thousands`: "1,204" is 1204 (an N).
  std::optional<Printed> Number(bool thousands = false) {
    const std::size_t start = at;
    std::string digits;
    const auto run = [&] {
      std::size_t n = 0;
      while (Digit(Peek())) digits += text[at++], ++n;
      return n;
    };
    const std::size_t whole = run();
    if (thousands && whole >= 1 && whole <= 3) {
      const char group = decimal == ',' ? '.' : ',';
      while (Peek() == group && Digit(Peek(1)) && Digit(Peek(2)) && Digit(Peek(3)) &&
             !Digit(Peek(4))) {
        at += 1;
        run();
      }
    }
    int decimals = 0;
    if ((Peek() == '.' || (Peek() == decimal && decimal == ',')) && Digit(Peek(1))) {
      digits += '.';
      ++at;
      decimals = static_cast<int>(run());
    }
    if (digits.empty() || digits == ".") {
      at = start;
      return std::nullopt;
    }
    int exponent = 0;
    const std::size_t before_power = at;
    bool powered = false;
    if ((Peek() == 'e' || Peek() == 'E') &&
        (Digit(Peek(1)) || ((Peek(1) == '-' || Peek(1) == '+') && Digit(Peek(2))))) {
      ++at;
      powered = true;
    } else {
      Blanks();
      if ((Peek() == '*' || Peek() == 'x') && (++at, Blanks(), Peek() == '1' && Peek(1) == '0')) {
        at += 2;
        if (Peek() == '^') ++at;
        powered = Digit(Peek()) || ((Peek() == '-' || Peek() == '+') && Digit(Peek(1)));
      }
    }
    if (powered) {
      const bool negative = Peek() == '-';
      if (Peek() == '-' || Peek() == '+') ++at;
      int e = 0;
      while (Digit(Peek()) && e < 10000) e = e * 10 + (text[at++] - '0');
      exponent = negative ? -e : e;
    } else {
      at = before_power;
    }
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string plain = digits.front() == '.' ? "0" : "";
    plain.append(digits);
    if (exponent) plain.append("e").append(std::to_string(exponent));
    const auto value = ReadDouble(plain);
    if (!value || !std::isfinite(*value)) {
      at = start;
      return std::nullopt;
    }
    return Printed{*value, decimals - exponent};
  }

  // A number with its sign: "-2.10", "− 2.10" (a PDF's blank after the minus), "+2.1".
  std::optional<Printed> Signed() {
    Blanks();
    const std::size_t start = at;
    bool negative = false;
    if (Peek() == '-' || Peek() == '+') {
      negative = Peek() == '-';
      ++at;
      Blanks();
    }
    auto v = Number();
    if (!v) {
      at = start;
      return std::nullopt;
    }
    if (negative) v->value = -v->value;
    return v;
  }

  // The words that stand for the chi-square: chi2, chi^2, chi-square(d), chi square, X2, X^2.
  bool ChiSquare() {
    const std::size_t start = at;
    if (Word("chi")) {
      if (Peek() == '^' && Peek(1) == '2') {
        at += 2;
        return true;
      }
      // "χ21" is χ²₁ as a PDF pastes it: the square, then the df run on (never 21 df).
      if (Peek() == '2') {
        ++at;
        return true;
      }
      // "χ 2 (2, N = 312)": a PDF pastes the superscript after a blank.
      if (Peek() == ' ' && Peek(1) == '2' && !Digit(Peek(2))) {
        at += 2;
        return true;
      }
      const std::size_t after = at;
      if (Peek() == '-' || Peek() == ' ') ++at;
      if (Word("squared") || Word("square")) return true;
      at = after;
      return true;  // "chi(1) = ..." as some print it
    }
    at = start;
    // A symbol font's χ pasted as the letter v: "v2(1, N = 120)", only with its df in brackets.
    if (Peek() == 'v' && Peek(1) == '2' && (Peek(2) == '(' || (Peek(2) == ' ' && Peek(3) == '('))) {
      at += 2;
      return true;
    }
    if (Peek() == 'x' || Peek() == 'X') {
      if (Peek(1) == '2' && !Digit(Peek(2))) {
        at += 2;
        return true;
      }
      if (Peek(1) == '^' && Peek(2) == '2') {
        at += 3;
        return true;
      }
    }
    return false;
  }
};

// The separators between a result's parts.
void Separators(Cursor& at) {
  while (true) {
    const char c = at.Peek();
    if (c == ' ' || c == ',' || c == ';' || c == ':' || c == ')' || c == ']' || c == '(' ||
        c == '*' || c == '\'' || c == '"') {
      ++at.at;
    } else if (c == '.' && !Digit(at.Peek(1))) {
      ++at.at;  // a sentence's full stop
    } else {
      return;
    }
  }
}

enum class Name { accepted, refused, none };

struct NameRead {
  Name kind = Name::none;
  Statistic statistic = Statistic::t;
  std::string refusal;
};

// The statistic named at the cursor, which stands at a word's start. Statistics that are not a
// test of two groups or a correlation are named only to be refused: a capital D (Kolmogorov-
// Smirnov) is no Cohen's d, a capital R (multiple correlation) no r.
NameRead ReadName(Cursor& at) {
  // Every name starts with one of these letters: the rest of a text's words are passed at once.
  if (std::string_view("tTfFrRzZdDgQHhUWVvBbCcXxEePpOo").find(at.Peek()) == std::string_view::npos) {
    return {};
  }
  const auto accept = [](Statistic s) { return NameRead{Name::accepted, s, ""}; };
  const auto refuse = [](std::string why) { return NameRead{Name::refused, Statistic::t, why}; };
  if (at.Exact("Cohen's d") || at.Exact("Cohens d") || at.Exact("Cohen's D")) {
    return accept(Statistic::d);
  }
  if (at.Exact("Hedges's g") || at.Exact("Hedges' g") || at.Exact("Hedges g")) {
    return accept(Statistic::g);
  }
  if (at.ChiSquare()) return accept(Statistic::chisq);
  const std::size_t start = at.at;
  // η² alone, partial or not: no direction, and no groups' sizes.
  if (at.Word("partial eta2") || at.Word("etap2") || at.Word("eta2p") || at.Word("eta2") ||
      at.Word("eta^2") || at.Word("eta p2")) {
    return refuse("eta squared alone gives no direction: read with its F");
  }
  at.at = start;
  if (at.Word("beta")) return refuse("beta is a regression weight, not a test of two groups");
  at.at = start;
  // Hotelling's T², a test of several means at once: "T2" or "T^2" is never a t with 2 df.
  if (at.Exact("Hotelling's T") || at.Exact("Hotellings T") || at.Exact("Hotelling T") ||
      ((at.Exact("T2") || at.Exact("T^2")) && !Digit(at.Peek()))) {
    return refuse("T2 is Hotelling's T squared, a test of several means at once, not a t");
  }
  if (at.Exact("OR") || at.Exact("RR") || at.Exact("HR")) {
    return refuse("a ratio (OR, RR, HR) is not read from text: give the table's counts");
  }
  if (at.Word("rho")) return refuse("rho is Spearman's rank correlation, not Pearson's r");
  if (at.Word("tau")) return refuse("tau is Kendall's rank correlation, not Pearson's r");
  const char c = at.Peek();
  const char next = at.Peek(1);
  // A one-letter name: not run on into a word ("the", "df").
  const bool alone = !Letter(next) || (c == 'r' && next == 's') || (c == 'R' && next == '2');
  if (!alone) return {};
  at.at += 1;
  switch (c) {
    case 't':
    case 'T':
      return accept(Statistic::t);
    case 'F':
    case 'f':
      return accept(Statistic::F);
    case 'r':
      if (at.Peek() == 's') {
        ++at.at;
        return refuse("rs is Spearman's rank correlation, not Pearson's r");
      }
      return accept(Statistic::r);
    case 'z':
    case 'Z':
      return accept(Statistic::z);
    case 'd':
      return accept(Statistic::d);
    case 'g':
      return accept(Statistic::g);
    case 'Q':
      return accept(Statistic::Q);
    case 'D':
      return refuse("D is a Kolmogorov-Smirnov statistic, not Cohen's d");
    case 'R':
      if (at.Peek() == '2') {
        ++at.at;
        return refuse("R2 is a share of variance explained, not a test of two groups");
      }
      return refuse("R is a multiple correlation, not Pearson's r");
    case 'H':
      return refuse("H is a Kruskal-Wallis test of several groups");
    case 'U':
      return refuse("U (Mann-Whitney) gives no effect size without its groups' sizes");
    case 'W':
      return refuse("W is a Wilcoxon or Shapiro-Wilk statistic, not a test read here");
    case 'V':
      return refuse("V is Cramer's V, not a test read here");
    case 'B':
    case 'b':
      return refuse("b is a regression weight, not a test of two groups");
    default:
      break;
  }
  at.at = start;
  return {};
}

std::size_t Arity(Statistic s) {
  switch (s) {
    case Statistic::F:
      return 2;
    case Statistic::t:
    case Statistic::r:
    case Statistic::chisq:
    case Statistic::Q:
      return 1;
    default:
      return 0;
  }
}

// The degrees of freedom in brackets or written on after the name: "(38)", "[38]", "38",
// "(1, 28)", "1,28", "(1, N = 90)", "(df = 38)". Commas between digits are decided by the
// statistic: a decimal comma (a decimal-comma file), a thousands separator, or two df.
std::variant<std::vector<double>, Refusal> DfList(Cursor& at, Statistic s,
                                                  std::optional<double>& n) {
  std::vector<double> numbers;
  const bool adjacent = Digit(at.Peek());
  char close = 0;
  if (!adjacent) {
    at.Blanks();
    if (at.Peek() == '(') close = ')';
    if (at.Peek() == '[') close = ']';
    if (!close) return numbers;
    ++at.at;
  }
  while (true) {
    at.Blanks();
    if (at.Df()) {
      at.Blanks();
      if (at.Peek() == '=') ++at.at;
    }
    at.Blanks();
    if (at.Peek() == 'N' || at.Peek() == 'n') {
      ++at.at;
      at.Blanks();
      if (at.Peek() != '=') return Refusal{"N without its value"};
      ++at.at;
      at.Blanks();
      const auto v = at.Number(true);
      if (!v) return Refusal{"N without its value"};
      n = v->value;
    } else {
      // In a decimal-comma file "35,4" is 35.4 (a Welch df); else, for a statistic of one df,
      // "1,204" is 1204.
      const auto v = at.Number(Arity(s) == 1 && at.decimal == '.');
      if (!v) {
        if (adjacent) return numbers;
        return Refusal{"the degrees of freedom are not numbers"};
      }
      numbers.push_back(v->value);
    }
    if (adjacent) {
      // "F1,28": only a two-df statistic goes on past a comma.
      if (Arity(s) == 2 && numbers.size() == 1 && (at.Peek() == ',' || at.Peek() == ';')) {
        ++at.at;
        continue;
      }
      return numbers;
    }
    at.Blanks();
    if (at.Peek() == close) {
      ++at.at;
      return numbers;
    }
    if (at.Peek() != ',' && at.Peek() != ';') return Refusal{"the parentheses are not closed"};
    ++at.at;
  }
}

// A p value's text after "p": "= .042", "< .01", "≤ .05", "= 4.2 × 10−3".
std::variant<ReportedP, Refusal> PAfter(Cursor& at) {
  ReportedP p;
  at.Blanks();
  const char c = at.Peek();
  if (c == '=') {
    p.relation = ReportedP::Relation::Equal;
  } else if (c == '<') {
    p.relation = ReportedP::Relation::Less;
  } else if (c == '>') {
    p.relation = ReportedP::Relation::Greater;
  } else {
    return Refusal{"p without =, < or >"};
  }
  ++at.at;
  if (at.Peek() == '=') ++at.at;
  at.Blanks();
  const auto v = at.Number();
  if (!v || !(v->value >= 0 && v->value <= 1)) {
    return Refusal{"the p value is not a number from 0 to 1"};
  }
  p.value = *v;
  return p;
}

// Between the two ends of an interval or a range ("0.10, 0.80", "0.10; 0.80", "0.10-0.80",
// "0.10 to 0.80"): passed over; whether one stood there.
bool EndsApart(Cursor& at) {
  at.Blanks();
  if (at.Peek() == ',' || at.Peek() == ';' || at.Peek() == '-') {
    ++at.at;
    return true;
  }
  return at.Word("to");
}

// "95% CI [0.10, 0.80]", "CI = (0.10; 0.80)", "95% CI: 0.10 to 0.80", "95% CI 0.10-0.80".
std::optional<Part> Interval(Cursor& at) {
  const std::size_t start = at.at;
  double level = 95;
  at.Blanks();
  if (Digit(at.Peek())) {
    const auto l = at.Number();
    at.Blanks();
    if (!l || at.Peek() != '%') {
      at.at = start;
      return std::nullopt;
    }
    ++at.at;
    level = l->value;
  }
  if (at.Word("confidence interval") || at.Word("confidence limits")) {
    // "95% confidence interval [CI], 0.56 to 0.90": its abbreviation said once.
    Cursor said = at;
    said.Blanks();
    if ((said.Peek() == '[' || said.Peek() == '(') && (++said.at, said.Exact("CI")) &&
        (said.Peek() == ']' || said.Peek() == ')')) {
      at.at = said.at + 1;
    }
  } else if (!at.Exact("CI")) {
    at.at = start;
    return std::nullopt;
  }
  at.Blanks();
  if (at.Peek() == ':' || at.Peek() == '=' || at.Peek() == ',') ++at.at;
  at.Blanks();
  char close = 0;
  if (at.Peek() == '[') close = ']';
  if (at.Peek() == '(') close = ')';
  if (close) ++at.at;
  const auto lo = at.Signed();
  if (!lo) {
    at.at = start;
    return std::nullopt;
  }
  EndsApart(at);
  const auto hi = at.Signed();
  if (!hi) {
    at.at = start;
    return std::nullopt;
  }
  at.Blanks();
  if (close && at.Peek() == close) ++at.at;
  if (!(level > 0 && level < 100)) {
    at.at = start;
    return std::nullopt;
  }
  return Part{Part::Kind::ci, *lo, *hi, level};
}

// A number printed with a comma where this file's mark is a point: said, not misread.
std::optional<Refusal> DecimalComma(const Cursor& at, const Printed& value) {
  if (at.decimal == ',' || at.Peek() != ',' || !Digit(at.Peek(1))) return std::nullopt;
  std::size_t k = 1;
  while (Digit(at.Peek(k))) ++k;
  if (value.decimals != 0) return std::nullopt;
  return Refusal{"a decimal comma in " + Shortest(value.value) + "," +
                 std::string(at.text.substr(at.at + 1, k - 1)) +
                 " (a decimal-comma file reads it: see --dec)"};
}

// The parts after a result's value, as far as they are parts: p, ns, one-tailed, df, N, effect
// sizes, MSE, confidence intervals.
// Whether the few words after a sample size say it is each group's: "per group", "in each
// group", "per arm", "each" (the cursor is left where it was).
bool PerGroup(const Cursor& at) {
  std::string words;
  for (std::size_t i = at.at; i < at.text.size() && words.size() < 40; ++i) {
    const char c = at.text[i];
    if (c == ';' || c == '.' || c == ')' || c == ']' || c == ',') break;
    words += Lower(c);
  }
  for (std::string_view said : {"per group", "each group", "per arm", "each arm", "per condition",
                                "each condition", "per cell", "in each"}) {
    if (words.find(said) != std::string::npos) return true;
  }
  return false;
}

// "one-tailed" (true), "two-sided" (false) and the like, read; nothing where neither stands.
std::optional<bool> OneSided(Cursor& at) {
  if (at.Word("one-tailed") || at.Word("one-sided") || at.Word("one tailed") ||
      at.Word("one sided") || at.Word("1-tailed") || at.Word("1-sided")) {
    return true;
  }
  if (at.Word("two-tailed") || at.Word("two-sided") || at.Word("two tailed") ||
      at.Word("2-tailed")) {
    return false;
  }
  return std::nullopt;
}

std::optional<Refusal> Tail(Cursor& at, Reported& r) {
  while (true) {
    const std::size_t before = at.at;
    Separators(at);
    if (at.End()) return std::nullopt;
    const std::size_t start = at.at;
    if (!r.p && (at.Word("ns") || at.Word("n.s.") || at.Word("n.s"))) {
      r.p = ReportedP{ReportedP::Relation::Greater, {0.05, 0}, false};
      continue;
    }
    if (!r.p && (at.Exact("p") || at.Exact("P"))) {
      auto p = PAfter(at);
      if (auto* why = std::get_if<Refusal>(&p)) return *why;
      r.p = std::get<ReportedP>(p);
      if (auto comma = DecimalComma(at, r.p->value)) return comma;
      continue;
    }
    at.at = start;
    if (const auto one = OneSided(at)) {
      if (*one && r.p) r.p->one_sided = true;
      continue;
    }
    if (at.Df()) {
      at.Blanks();
      if (at.Peek() == '=') {
        ++at.at;
        at.Blanks();
        const auto v = at.Number(true);
        if (v && Arity(r.statistic) == 1 && !r.df1 && !r.df2) {
          (r.statistic == Statistic::chisq || r.statistic == Statistic::Q ? r.df1 : r.df2) =
              v->value;
          continue;
        }
      }
      at.at = start;
      return std::nullopt;
    }
    if ((at.Exact("N") || at.Exact("n")) && (at.Blanks(), at.Peek() == '=')) {
      ++at.at;
      at.Blanks();
      const auto v = at.Number(true);
      if (!v) return Refusal{"N without its value"};
      // "n = 20 mice per group" is each group's n, not the whole sample's N: left unread.
      if (!PerGroup(at) && !r.n) r.n = v->value;
      continue;
    }
    at.at = start;
    if (auto ci = Interval(at)) {
      r.parts.push_back(*ci);
      continue;
    }
    // An effect size or an MSE printed after the result; a within-subject d by its name, held
    // to a paired t (d_z) or not at all (d_av, d_rm).
    using W = Part::Within;
    struct Named {
      std::string_view word;
      Part::Kind kind;
      bool exact;
      W within = W::no;
    };
    static constexpr Named kParts[] = {
        {"Cohen's d", Part::Kind::d, true}, {"dz", Part::Kind::d, true, W::dz},
        {"d_z", Part::Kind::d, true, W::dz}, {"dav", Part::Kind::d, true, W::other},
        {"d_av", Part::Kind::d, true, W::other}, {"drm", Part::Kind::d, true, W::other},
        {"d_rm", Part::Kind::d, true, W::other}, {"d", Part::Kind::d, true},
        {"Hedges' g", Part::Kind::g, true}, {"g", Part::Kind::g, true},
        {"r", Part::Kind::r, true},         {"partial eta2", Part::Kind::eta2, false},
        {"etap2", Part::Kind::eta2, false}, {"eta2p", Part::Kind::eta2, false},
        {"eta2", Part::Kind::eta2, false},  {"eta^2", Part::Kind::eta2, false},
        {"MSE", Part::Kind::mse, false},    {"MSerror", Part::Kind::mse, false}};
    bool part = false;
    for (const Named& named : kParts) {
      at.at = start;
      if (!(named.exact ? at.Exact(named.word) : at.Word(named.word))) continue;
      at.Blanks();
      if (at.Peek() != '=') break;
      ++at.at;
      const auto v = at.Signed();
      if (!v) break;
      if (auto comma = DecimalComma(at, *v)) return comma;
      r.parts.push_back(Part{named.kind, *v, {}, 95, named.within});
      part = true;
      break;
    }
    if (part) continue;
    at.at = before;
    return std::nullopt;
  }
}

// One result at the cursor (which stands at a statistic's name), or why it cannot be read.
std::variant<Reported, Refusal> ReadOne(Cursor& at, Statistic s) {
  Reported r;
  r.statistic = s;
  std::optional<double> n;
  auto listed = DfList(at, s, n);
  if (auto* why = std::get_if<Refusal>(&listed)) return *why;
  const auto& numbers = std::get<std::vector<double>>(listed);
  const bool has_df = !numbers.empty() || n;
  if (has_df) {
    switch (s) {
      case Statistic::t:
      case Statistic::r:
        if (numbers.size() != 1 || n) {
          return Refusal{std::string(NameOf(s)) + " takes one df" +
                         (at.decimal == ',' ? "" : " (a decimal comma? see --dec)")};
        }
        r.df2 = numbers[0];
        break;
      case Statistic::F:
        if (numbers.size() != 2 || n) {
          return Refusal{std::string("F takes two df") +
                         (at.decimal == ',' ? " (in a decimal-comma file write F(1; 28))" : "")};
        }
        r.df1 = numbers[0];
        r.df2 = numbers[1];
        break;
      case Statistic::chisq:
      case Statistic::Q:
        if (numbers.size() != 1) {
          return Refusal{std::string("the ") + (s == Statistic::Q ? "Q" : "chi-square") +
                         " takes one df"};
        }
        r.df1 = numbers[0];
        r.n = n;
        break;
      default:
        return Refusal{std::string(NameOf(s)) + " takes no df"};
    }
  }
  at.Blanks();
  if (at.Peek() == '<' || at.Peek() == '>') {
    return Refusal{std::string(NameOf(s)) + " printed as a bound (" + at.Peek() +
                   "), not a value"};
  }
  if (at.Peek() != '=') return Refusal{"no '=' before the value"};
  ++at.at;
  const auto value = at.Signed();
  if (!value) return Refusal{"the value is not a number"};
  r.value = *value;
  if (auto comma = DecimalComma(at, r.value)) return *comma;
  if (auto why = Tail(at, r)) return *why;
  // "z = 20 sections per stack": a whole number with a noun after it is a count or a measure.
  if (s == Statistic::z && !r.p && r.parts.empty() && r.value.decimals <= 0) {
    Cursor next = at;
    next.Blanks();
    std::string word;
    while (Letter(next.Peek())) word += Lower(next.Peek()), ++next.at;
    static constexpr std::string_view kJoins[] = {
        "and", "or", "for", "with", "in", "at", "on", "of", "vs", "versus", "which", "that",
        "was", "were", "is", "between", "when", "than", "while", "but", "so", "as", "indicating",
        "suggesting", "showing", "respectively", "p", "ns"};
    if (word.size() > 1 &&
        std::find(std::begin(kJoins), std::end(kJoins), word) == std::end(kJoins)) {
      return Refusal{"z = " + r.value.Text() + " " + word + ": a count or a measure, not a z"};
    }
  }
  // SPSS prints "t = 2.10, df = 38": the df may come after the value.
  if (Arity(s) > 0 && !r.df1 && !r.df2) {
    if (s == Statistic::r && r.n) {
      r.df2 = *r.n - 2;
    } else {
      return Refusal{std::string(NameOf(s)) + " without its degrees of freedom"};
    }
  }
  for (const auto& v : {r.df1, r.df2, r.n}) {
    if (v && !(*v > 0)) return Refusal{"degrees of freedom and N must be above 0"};
    if (v && *v > kLargestSample) {
      return Refusal{"degrees of freedom or N of " + Shortest(*v) + " are no sample's"};
    }
  }
  const auto whole = [](const std::optional<double>& v) { return !v || *v == std::floor(*v); };
  // Only a t (Welch) and an F (corrected for sphericity) have df with decimals.
  if (!whole(r.n) || ((s == Statistic::chisq || s == Statistic::Q || s == Statistic::r) &&
                      (!whole(r.df1) || !whole(r.df2)))) {
    return Refusal{"degrees of freedom and N must be whole numbers above 0"};
  }
  if (s == Statistic::r && !(std::abs(r.value.value) <= 1)) {
    return Refusal{"r must lie between -1 and 1"};
  }
  if ((s == Statistic::F || s == Statistic::chisq || s == Statistic::Q) && r.value.value < 0) {
    return Refusal{std::string(NameOf(s)) + " cannot be negative"};
  }
  return r;
}

// A word boundary: no letter, digit or decimal mark just before.
bool Starts(std::string_view text, std::size_t i) {
  if (i == 0) return true;
  const char before = text[i - 1];
  return !Letter(before) && !Digit(before) && before != '.' && before != '\'' && before != '_';
}

}  // namespace

int DecimalsOf(std::string_view text) {
  Cursor at{text, 0, ','};
  while (!at.End() && !Digit(at.Peek()) && at.Peek() != '.' && at.Peek() != ',') ++at.at;
  if (const auto v = at.Number()) return v->decimals;
  return 0;
}

double Printed::Lo() const {
  return value - 0.5 * std::pow(10.0, -decimals);
}
double Printed::Hi() const {
  return value + 0.5 * std::pow(10.0, -decimals);
}

std::string Printed::Text() const {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", std::clamp(decimals, 0, 30), value);
  return text;
}

const char* NameOf(Statistic statistic) {
  switch (statistic) {
    case Statistic::t:
      return "t";
    case Statistic::F:
      return "F";
    case Statistic::chisq:
      return "chi2";
    case Statistic::r:
      return "r";
    case Statistic::z:
      return "z";
    case Statistic::d:
      return "d";
    case Statistic::g:
      return "g";
    case Statistic::Q:
      return "Q";
  }
  return "";
}

bool IsTest(Statistic statistic) {
  return statistic != Statistic::d && statistic != Statistic::g;
}

const char* NameOf(Part::Kind kind) {
  switch (kind) {
    case Part::Kind::d:
      return "d";
    case Part::Kind::g:
      return "g";
    case Part::Kind::r:
      return "r";
    case Part::Kind::eta2:
      return "eta2";
    case Part::Kind::mse:
      return "MSE";
    case Part::Kind::ci:
      return "CI";
  }
  return "";
}

double ReportedP::Lo() const {
  switch (relation) {
    case Relation::Equal:
      return std::max(0.0, value.Lo());
    case Relation::Less:
      return 0;
    case Relation::Greater:
      return value.value;
  }
  return 0;
}
double ReportedP::Hi() const {
  switch (relation) {
    case Relation::Equal:
      return std::min(1.0, value.Hi());
    case Relation::Less:
      return value.value;
    case Relation::Greater:
      return 1;
  }
  return 1;
}

std::string ReportedP::Text() const {
  if (relation == Relation::Greater && value.value == 0.05 && value.decimals == 0) return "ns";
  std::string number = value.Text();
  if (number.starts_with("0.")) number.erase(0, 1);  // ".042", as papers print p
  const char* relation_text = relation == Relation::Equal  ? " = "
                              : relation == Relation::Less ? " < "
                                                           : " > ";
  return std::string("p") + relation_text + number;
}

bool Reported::FractionalDf() const {
  return df2 && *df2 != std::floor(*df2);
}

std::string Reported::Text() const {
  std::string text = NameOf(statistic);
  std::vector<std::string> args;
  if (df1) args.push_back(Shortest(*df1));
  if (df2) args.push_back(Shortest(*df2));
  if (n && (statistic == Statistic::chisq || statistic == Statistic::Q)) {
    args.push_back("N = " + Shortest(*n));
  }
  if (!args.empty()) {
    text += "(";
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i];
    text += ")";
  }
  return text + " = " + value.Text();
}

const char* NameOf(Estimate::Kind kind) {
  switch (kind) {
    case Estimate::Kind::OR: return "OR";
    case Estimate::Kind::RR: return "RR";
    case Estimate::Kind::HR: return "HR";
    case Estimate::Kind::MD: return "MD";
    case Estimate::Kind::SMD: return "SMD";
  }
  return "";
}

namespace {

// The finders on a text already made plain: Extract runs them all over one.
// Results printed together under a plural name: "ts(31) = 4.12 and 3.05, ps < .001 and = .005",
// "Fs(1, 40) > 5.10", "zs = 2.2, 2.9 and 3.1": each as if printed alone ("t(31) = 4.12, p <
// .001"), and where the last one ends; none unless a plural name with two or more values stands
// at `i`. The p values count only where there is one for each.
struct Plural {
  std::vector<std::string> alone;
  std::size_t end = 0;
};
std::optional<Plural> PluralAt(std::string_view s, std::size_t i, char decimal) {
  if (std::string_view("tFz").find(s[i]) == std::string_view::npos || i + 1 >= s.size() ||
      s[i + 1] != 's' || Letter(i + 2 < s.size() ? s[i + 2] : ' ')) {
    return std::nullopt;
  }
  Cursor at{s, i + 2, decimal};
  at.Blanks();
  std::string df;
  if (at.Peek() == '(') {
    const std::size_t close = s.find(')', at.at);
    if (close == std::string_view::npos || close - at.at > 24) return std::nullopt;
    df = s.substr(at.at, close + 1 - at.at);
    at.at = close + 1;
  }
  at.Blanks();
  if (at.Peek() != '=') return std::nullopt;
  ++at.at;
  // A list: "4.12 and 3.05", "2.2, 2.9, and 3.1"; `read` takes one item where it stands.
  const auto list = [&](Cursor& c, auto read) {
    std::vector<std::string> items;
    for (;;) {
      Cursor next = c;
      if (!items.empty()) {
        // Items part by a comma or an "and": "3 0" is no list.
        next.Blanks();
        const bool comma = next.Peek() == ',';
        if (comma) ++next.at;
        if (!next.Word("and") && !comma) break;
      }
      std::optional<std::string> item = read(next, items.empty() ? std::string() : items.back());
      if (!item) break;
      items.push_back(*item);
      c = next;
    }
    return items;
  };
  const std::vector<std::string> values = list(at, [&](Cursor& c, const std::string&) {
    c.Blanks();
    const std::size_t from = c.at;
    if (!c.Signed()) return std::optional<std::string>();
    return std::optional<std::string>(s.substr(from, c.at - from));
  });
  if (values.size() < 2) return std::nullopt;
  Plural plural{{}, at.at};
  // Their p values: "ps < .001 and = .005", "ps = .029 and .017" (the relation carried on).
  Cursor p_at = at;
  p_at.Blanks();
  if (p_at.Peek() == ',' || p_at.Peek() == ';' || p_at.Peek() == '(') ++p_at.at;
  std::vector<std::string> ps;
  if (p_at.Word("ps")) {
    ps = list(p_at, [&](Cursor& c, const std::string& before) {
      c.Blanks();
      std::string relation;
      if (c.Peek() == '=' || c.Peek() == '<' || c.Peek() == '>') {
        relation = c.Peek();
        ++c.at;
      } else if (!before.empty()) {
        relation = before.substr(0, 1);
      } else {
        return std::optional<std::string>();
      }
      c.Blanks();
      const std::size_t from = c.at;
      const auto v = c.Number();
      if (!v || v->value > 1) return std::optional<std::string>();
      return std::optional<std::string>(relation + " " + std::string(s.substr(from, c.at - from)));
    });
  }
  const bool each_p = ps.size() == values.size();
  if (each_p) plural.end = p_at.at;
  for (std::size_t k = 0; k < values.size(); ++k) {
    plural.alone.push_back(std::string(1, s[i]) + df + " = " + values[k] +
                           (each_p ? ", p " + ps[k] : std::string()));
  }
  return plural;
}

std::vector<Found> ResultsIn(const Plain& plain, char decimal) {
  const std::string_view s = plain.text;
  std::vector<Found> found;
  std::size_t previous_end = 0;  // in the plain text: where the last result read ended
  const auto original = [&](std::size_t at) { return plain.Original(at); };
  for (std::size_t i = 0; i < s.size();) {
    if (!Starts(s, i) || !(Letter(s[i]) || s[i] == '\'')) {
      ++i;
      continue;
    }
    if (const auto plural = PluralAt(s, i, decimal)) {
      std::vector<Found> each;
      std::optional<std::string> refused;  // said once for them all ("ts = 2.1 and 3.4": no df)
      for (const std::string& alone : plural->alone) {
        std::vector<Found> read = ResultsIn(MakePlain(alone), decimal);
        if (read.size() != 1) break;
        if (const auto* why = std::get_if<std::string>(&read.front().reading)) {
          refused = *why;
          break;
        }
        each.push_back(Found{std::move(read.front().reading), original(i), original(plural->end),
                             alone});
      }
      if (refused) {
        found.push_back(Found{*refused, original(i), original(plural->end)});
        previous_end = plural->end;
        i = plural->end;
        continue;
      }
      if (each.size() == plural->alone.size()) {
        found.insert(found.end(), each.begin(), each.end());
        previous_end = plural->end;
        i = plural->end;
        continue;
      }
    }
    Cursor at{s, i, decimal};
    const NameRead name = ReadName(at);
    if (name.kind == Name::none) {
      ++i;
      continue;
    }
    // A name counts only where a result follows it: "(", "[", df run on, or "=".
    Cursor look = at;
    look.Blanks();
    const char next = look.Peek();
    const bool result_like = next == '(' || next == '[' || next == '=' || next == '<' ||
                             next == '>' || (Digit(at.Peek()) && name.kind == Name::accepted &&
                                             Arity(name.statistic) > 0);
    if (!result_like) {
      ++i;
      continue;
    }
    if (name.kind == Name::refused) {
      // Past its value, so that the p after it is not read as another result's.
      Cursor past = look;
      ++past.at;
      if (past.Peek() == '=') ++past.at;
      past.Signed();
      Reported ignored;
      ignored.statistic = Statistic::z;
      Tail(past, ignored);
      found.push_back(Found{name.refusal, original(i), original(past.at)});
      i = std::max(past.at, i + 1);
      continue;
    }
    // The sentence up to the name, in lower case.
    const auto sentence_before = [&] {
      std::size_t from = i;
      while (from > 0 && !(s[from - 1] == '.' && (from == s.size() || s[from] == ' '))) --from;
      std::string sentence;
      for (std::size_t k = from; k < i; ++k) sentence += Lower(s[k]);
      return sentence;
    };
    // A d or g in a sentence about a power analysis is the effect it assumed, not a result.
    if (name.statistic == Statistic::d || name.statistic == Statistic::g) {
      const std::string sentence = sentence_before();
      if (sentence.find("power") != std::string::npos ||
          sentence.find("to detect") != std::string::npos ||
          sentence.find("sample size") != std::string::npos) {
        Cursor past = at;
        ReadOne(past, name.statistic);
        found.push_back(Found{std::string("a ") + NameOf(name.statistic) +
                                  " in a power analysis is the effect it assumed, not a result",
                              original(i), original(std::max(past.at, i + 1))});
        i = std::max(past.at, i + 1);
        continue;
      }
    }
    auto one = ReadOne(at, name.statistic);
    // A p printed just before its statistic ("P-value = 0.023; F(2, 90) = 3.93"), with nothing
    // but separators between, and after the result before it.
    if (auto* r = std::get_if<Reported>(&one); r && !r->p && IsTest(r->statistic)) {
      const std::size_t floor_at = std::max(found.empty() ? 0 : previous_end, i > 60 ? i - 60 : 0);
      for (std::size_t k = i; k-- > floor_at;) {
        if (!((s[k] == 'p' || s[k] == 'P') && Starts(s, k))) continue;
        Cursor p_at{s, k + 1, decimal};
        for (std::string_view value : {"-value", " value", "-Value", " Value"}) {
          if (s.substr(p_at.at, value.size()) == value) p_at.at += value.size();
        }
        auto p = PAfter(p_at);
        if (std::holds_alternative<ReportedP>(p)) {
          Cursor rest = p_at;
          Separators(rest);
          // Between them a name's own words at most ("Student's t", "Welch's t").
          std::size_t named = rest.at;
          while (named < i && (Letter(s[named]) || s[named] == '\'' || s[named] == ' ')) ++named;
          if (rest.at >= i || (named >= i && i - rest.at <= 12)) r->p = std::get<ReportedP>(p);
        }
        break;
      }
    }
    if (auto* r = std::get_if<Reported>(&one); r && r->statistic == Statistic::t) {
      const std::string sentence = sentence_before();
      for (std::string_view said : {"paired", "within-subject", "within subject", "within-person",
                                    "repeated-measures", "repeated measures", "dependent"}) {
        // A word's start: "independent" is no "dependent".
        for (std::size_t k = sentence.find(said); k != std::string::npos;
             k = sentence.find(said, k + 1)) {
          if (k == 0 || !Letter(sentence[k - 1])) r->paired = true;
        }
      }
    }
    if (auto* why = std::get_if<Refusal>(&one)) {
      found.push_back(Found{why->why, original(i), original(std::max(at.at, i + 1))});
      i = std::max(at.at, i + 1);
      continue;
    }
    // The end: the last byte read, less the separators it stopped on.
    std::size_t end = at.at;
    const auto unmatched = [&](char open, char close) {
      const std::string_view part = s.substr(i, end - i);
      return s[end - 1] == close && std::count(part.begin(), part.end(), close) >
                                        std::count(part.begin(), part.end(), open);
    };
    while (end > i && (std::string_view(" ,;:.*").find(s[end - 1]) != std::string_view::npos ||
                       unmatched('(', ')') || unmatched('[', ']'))) {
      --end;
    }
    found.push_back(Found{std::get<Reported>(one), original(i),
                          original(end)});
    previous_end = at.at;
    i = std::max(at.at, i + 1);
  }
  // A result's end in the original: where the byte after its last one starts.
  return found;
}


// The estimate named at the cursor, which stands at a word's start.
std::optional<Estimate::Kind> EstimateName(Cursor& at) {
  using K = Estimate::Kind;
  struct Named {
    std::string_view word;
    K kind;
    bool exact;  // case and all ("OR", never "or")
  };
  static constexpr Named kNames[] = {
      {"adjusted odds ratio", K::OR, false}, {"odds ratio", K::OR, false}, {"aOR", K::OR, true},
      {"AOR", K::OR, true},                  {"OR", K::OR, true},
      {"adjusted risk ratio", K::RR, false}, {"risk ratio", K::RR, false},
      {"relative risk", K::RR, false},       {"aRR", K::RR, true},        {"RR", K::RR, true},
      // A ratio of incidence rates, with its interval, is pooled as a risk ratio is: a log ratio.
      {"incidence rate ratio", K::RR, false}, {"rate ratio", K::RR, false}, {"IRR", K::RR, true},
      {"adjusted hazard ratio", K::HR, false}, {"hazard ratio", K::HR, false},
      {"aHR", K::HR, true},                  {"HR", K::HR, true},
      {"standardized mean difference", K::SMD, false},
      {"standardised mean difference", K::SMD, false}, {"SMD", K::SMD, true},
      {"mean difference", K::MD, false},     {"difference in means", K::MD, false},
      {"MD", K::MD, true}};
  const std::size_t start = at.at;
  for (const Named& n : kNames) {
    at.at = start;
    if (n.exact ? at.Exact(n.word) : at.Word(n.word)) return n.kind;
  }
  at.at = start;
  return std::nullopt;
}

// An interval after an estimate: "95% CI ...", within brackets or not, or a bare pair in
// brackets, "(0.45 to 0.85)", "(1.30-3.40)", taken as 95%.
std::optional<Part> IntervalAfter(Cursor& at) {
  const std::size_t start = at.at;
  while (at.Peek() == ' ' || at.Peek() == ',' || at.Peek() == ';') ++at.at;
  char close = 0;
  if (at.Peek() == '(') close = ')';
  if (at.Peek() == '[') close = ']';
  if (close) ++at.at;
  std::optional<Part> ci = Interval(at);
  if (!ci && close) {
    const std::size_t pair = at.at;
    const auto lo = at.Signed();
    EndsApart(at);
    const auto hi = lo ? at.Signed() : std::nullopt;
    if (lo && hi) {
      ci = Part{Part::Kind::ci, *lo, *hi, 95};
    } else {
      at.at = pair;
    }
  }
  if (!ci) {
    at.at = start;
    return std::nullopt;
  }
  at.Blanks();
  if (close && at.Peek() == close) ++at.at;
  return ci;
}

std::vector<FoundEstimate> EstimatesIn(const Plain& plain, char decimal) {
  const std::string_view s = plain.text;
  const auto original = [&](std::size_t at) { return plain.Original(at); };
  std::vector<FoundEstimate> found;
  for (std::size_t i = 0; i < s.size();) {
    if (!Starts(s, i) || !Letter(s[i])) {
      ++i;
      continue;
    }
    Cursor at{s, i, decimal};
    const auto kind = EstimateName(at);
    if (!kind) {
      ++i;
      continue;
    }
    // The value: after blanks, ",", ";", ":", "=" or "of".
    while (at.Peek() == ' ' || at.Peek() == ',' || at.Peek() == ';' || at.Peek() == ':' ||
           at.Peek() == '=') {
      ++at.at;
    }
    if (at.Word("of")) at.Blanks();
    auto value = at.Signed();
    if (!value) {
      // "The relative risk of death was 0.89 (...)": a few words, then "was" or "is" before it.
      Cursor past = at;
      for (int word = 0; word < 4 && !value; ++word) {
        past.Blanks();
        const std::size_t begin = past.at;
        while (Letter(past.Peek()) || past.Peek() == '-') ++past.at;
        const std::string_view said = s.substr(begin, past.at - begin);
        if (said.empty()) break;
        if (said == "was" || said == "were" || said == "is" || said == "of") {
          Cursor number = past;
          if ((value = number.Signed())) at = number;
        }
      }
    }
    if (!value) {
      ++i;
      continue;
    }
    const char* name = NameOf(*kind);
    const bool ratio = *kind == Estimate::Kind::OR || *kind == Estimate::Kind::RR ||
                       *kind == Estimate::Kind::HR;
    auto ci = IntervalAfter(at);
    // A unit between the estimate and its interval ("-4.6 mm Hg, 95% CI ..."): up to three words.
    if (!ci) {
      Cursor past = at;
      for (int word = 0; word < 3 && !ci; ++word) {
        past.Blanks();
        const std::size_t begin = past.at;
        while (Letter(past.Peek()) || past.Peek() == '%' || past.Peek() == '/') ++past.at;
        if (past.at == begin) break;
        if ((ci = IntervalAfter(past))) at = past;
      }
    }
    const auto refuse = [&](std::string why) {
      found.push_back({std::move(why), original(i), original(at.at)});
      i = std::max(at.at, i + 1);
    };
    if (!ci) {
      refuse(std::string("an ") + name + " without its confidence interval gives no variance: " +
             (ratio ? "give its CI, or the table's counts" : "give its CI, or the groups' means and SDs"));
      continue;
    }
    if (ratio && !(value->value > 0 && ci->value.value > 0)) {
      refuse(std::string("a ratio and its interval are above 0: ") + name + " " + value->Text() +
             " (" + ci->value.Text() + ", " + ci->upper.Text() + ")");
      continue;
    }
    if (!(ci->value.Lo() <= value->Hi() && value->Lo() <= ci->upper.Hi())) {
      refuse(std::string("the interval (") + ci->value.Text() + ", " + ci->upper.Text() +
             ") does not hold the " + name + " " + value->Text());
      continue;
    }
    std::size_t end = at.at;  // less the blanks read after it
    while (end > i && s[end - 1] == ' ') --end;
    Estimate estimate{*kind, *value, *ci};
    {
      // Its name ("aOR", "adjusted HR"), or its sentence up to it ("after adjustment for age"),
      // says it is adjusted; the last such word counts ("unadjusted", "before adjustment": not).
      std::size_t from = i;
      while (from > 0 && i - from < 300 && !(s[from - 1] == '.' && s[from] == ' ')) --from;
      std::string said;
      for (std::size_t k = from; k < i + 12 && k < s.size(); ++k) said += Lower(s[k]);
      const std::size_t last = said.rfind("adjust");
      const auto before = [&](std::string_view word) {
        return last != std::string::npos && last >= word.size() &&
               said.compare(last - word.size(), word.size(), word) == 0;
      };
      const std::string_view name = s.substr(i, 3);
      estimate.adjusted =
          (last != std::string::npos && !before("un") && !before("before ") &&
           !before("without ")) ||
          (name.size() == 3 && (name[0] == 'a' || name[0] == 'A') &&
           (name.substr(1) == "OR" || name.substr(1) == "RR" || name.substr(1) == "HR"));
    }
    found.push_back({estimate, original(i), original(end)});
    i = std::max(at.at, i + 1);
  }
  return found;
}

// The spread's name after a mean: an SD, or an SE ("SE", "SEM", "s.e.m."); none where no such
// name stands at the cursor.
std::optional<bool> SpreadName(Cursor& at) {
  const std::size_t start = at.at;
  for (std::string_view se : {"s.e.m.", "s.e.m", "SEM", "SE", "s.e.", "se"}) {
    at.at = start;
    if (at.Word(se)) return true;
  }
  for (std::string_view sd : {"s.d.", "SD", "sd"}) {
    at.at = start;
    if (at.Word(sd)) return false;
  }
  at.at = start;
  return std::nullopt;
}

// "= 1.10", ": 1.10" or " 1.10" at the cursor.
std::optional<Printed> ValueAfterName(Cursor& at) {
  at.Blanks();
  if (at.Peek() == '=' || at.Peek() == ':') ++at.at;
  return at.Signed();
}

// "n = 40" printed just after a group's mean and spread, or after the group's name in brackets:
// "8.1 ± 0.9% with the new agent (n = 212)".
std::optional<double> GroupN(Cursor& at) {
  const std::size_t start = at.at;
  {
    Cursor named = at;
    for (int word = 0; word < 5; ++word) {
      named.Blanks();
      const std::size_t begin = named.at;
      while (Letter(named.Peek()) || named.Peek() == '-') ++named.at;
      const std::string_view said = named.text.substr(begin, named.at - begin);
      if (said.empty() || said == "and" || said == "vs" || said == "versus" || said == "than" ||
          said == "compared" || said == "but" || said == "or") {
        named.at = begin;
        break;
      }
    }
    named.Blanks();
    if (named.at > at.at && named.Peek() == '(') {
      ++named.at;
      if ((named.Exact("n") || named.Exact("N")) && (named.Blanks(), named.Peek() == '=')) {
        ++named.at;
        named.Blanks();
        const auto v = named.Number(true);
        named.Blanks();
        if (v && v->value >= 1 && v->value == std::floor(v->value) && named.Peek() == ')') {
          at.at = named.at + 1;
          return v->value;
        }
      }
    }
  }
  while (at.Peek() == ' ' || at.Peek() == ',' || at.Peek() == ';') ++at.at;
  if ((at.Exact("n") || at.Exact("N")) && (at.Blanks(), at.Peek() == '=')) {
    ++at.at;
    at.Blanks();
    if (const auto v = at.Number(true); v && v->value >= 1 && v->value == std::floor(v->value)) {
      return v->value;
    }
  }
  at.at = start;
  return std::nullopt;
}

// A unit of a dose, a measure or a time at the cursor ("10/20 mg", "5/10 min", "612 ms", "8.1%"),
// passed over: true where one stands there.
bool PastUnit(Cursor& at) {
  Cursor look = at;
  look.Blanks();
  if (look.Peek() == '%') {
    at.at = look.at + 1;
    return true;
  }
  for (std::string_view unit : {"mg", "g", "kg", "ug", "mcg", "ml", "l", "mmol", "mol", "mmHg",
                                "mm Hg", "iu", "u", "h", "hr", "hrs", "min", "s", "sec", "ms",
                                "d", "days", "wk", "weeks", "mo", "months", "y", "yr", "years",
                                "cm", "mm3", "mm", "m", "km", "words", "points", "items"}) {
    Cursor word = look;
    if (word.Word(unit)) {
      at = word;
      return true;
    }
  }
  return false;
}
// Whether a unit follows the cursor, the cursor left where it is.
bool Unit(Cursor at) {
  return PastUnit(at);
}

// After a figure: past its unit and the separators that follow, into a bracket that opens
// there ("612 ms, SD = 88", "6 days [IQR 4-9]"); the bracket's closing character, or 0.
char OpenAfterFigure(Cursor& at) {
  PastUnit(at);
  while (at.Peek() == ' ' || at.Peek() == ',' || at.Peek() == ';') ++at.at;
  const char close = at.Peek() == '[' ? ']' : at.Peek() == '(' ? ')' : 0;
  if (close) ++at.at;
  return close;
}

std::vector<FoundDescriptive> DescriptivesIn(const Plain& plain, char decimal) {
  const std::string_view s = plain.text;
  const auto original = [&](std::size_t at) { return plain.Original(at); };
  // What a "±" stands for, as the text says it once ("mean ± SD", "± SEM"): none where it says
  // neither or both.
  bool said_sd = false, said_se = false;
  for (std::size_t k = s.find('#'); k != std::string_view::npos; k = s.find('#', k + 1)) {
    Cursor after{s, k + 1, decimal};
    after.Blanks();
    if (const auto named = SpreadName(after)) (*named ? said_se : said_sd) = true;
  }
  const bool plus_minus_known = said_sd != said_se, plus_minus_se = said_se;
  const bool any_plus_minus = s.find('#') != std::string_view::npos;
  // Where the text says "mean (SD)" or "M (SE)": the spread each "5.2 (3.1)" after it is, read
  // within a few sentences of the saying; none where it says neither or both.
  std::vector<std::pair<std::size_t, bool>> bracket_said;  // where said, and whether an SE
  for (std::size_t k = s.find('('); k != std::string_view::npos; k = s.find('(', k + 1)) {
    std::size_t name = k;
    while (name > 0 && s[name - 1] == ' ') --name;
    const bool after_mean =
        (name >= 4 && Lower(s[name - 4]) == 'm' && s.substr(name - 3, 3) == "ean" &&
         (name == 4 || !Letter(s[name - 5]))) ||
        (name >= 1 && s[name - 1] == 'M' && (name == 1 || !Letter(s[name - 2])));
    Cursor inside{s, k + 1, decimal};
    inside.Blanks();
    const auto named = after_mean ? SpreadName(inside) : std::nullopt;
    if (named && (inside.Blanks(), inside.Peek() == ')')) bracket_said.emplace_back(k, *named);
  }
  const auto bracket_spread = [&](std::size_t at) -> std::optional<bool> {
    std::optional<bool> said;
    for (const auto& [where, se] : bracket_said) {
      if (where > at || at - where > 400) continue;
      if (said && *said != se) return std::nullopt;
      said = se;
    }
    return said;
  };
  std::vector<FoundDescriptive> found;
  for (std::size_t i = 0; i < s.size();) {
    if (!Starts(s, i)) {
      ++i;
      continue;
    }
    Cursor at{s, i, decimal};
    Descriptive d;
    bool read = false;
    // A number not printed as another statistic's value ("b = 0.21 (SE = 0.05)" is no mean).
    const auto bare_number = [&] {
      std::size_t k = i;
      while (k > 0 && s[k - 1] == ' ') --k;
      return (Digit(s[i]) || s[i] == '.') && !(k > 0 && (s[k - 1] == '=' || s[k - 1] == '-' ||
                                                         s[k - 1] == '.' || Digit(s[k - 1])));
    };
    if (Letter(s[i]) && ((at.Exact("M") && !Letter(at.Peek())) || (at.at = i, at.Word("mean")))) {
      // "M = 4.21, SD = 1.10", "mean 4.1 [SD 1.8]", "mean 4.1 (SE 0.2)", "M = 612 ms, SD = 88"
      const auto mean = ValueAfterName(at);
      if (mean) {
        const char close = OpenAfterFigure(at);
        if (const auto se = SpreadName(at)) {
          if (const auto spread = ValueAfterName(at)) {
            PastUnit(at);
            at.Blanks();
            if (close && at.Peek() == close) ++at.at;
            d.mean = *mean;
            d.spread = *spread;
            d.se = *se;
            read = true;
          }
        }
      }
    } else if (bare_number() && [&] {
                 // "31.2 words (SE = 1.4)": a spread named in brackets after a number.
                 Cursor look = at;
                 const auto mean = look.Signed();
                 if (!mean) return false;
                 PastUnit(look);
                 look.Blanks();
                 if (look.Peek() != '(' && look.Peek() != '[') return false;
                 const char close = look.Peek() == '(' ? ')' : ']';
                 ++look.at;
                 look.Blanks();
                 const auto se = SpreadName(look);
                 if (!se) return false;
                 look.Blanks();
                 if (look.Peek() != '=' && look.Peek() != ':') return false;
                 const auto spread = ValueAfterName(look);
                 look.Blanks();
                 if (!spread || look.Peek() != close) return false;
                 ++look.at;
                 d.mean = *mean;
                 d.spread = *spread;
                 d.se = *se;
                 at = look;
                 return true;
               }()) {
      read = true;
    } else if (bare_number() && bracket_spread(i) && [&] {
                 // "Mean (SD) weight loss was 5.2 (3.1) kg": a number and its bracketed spread.
                 Cursor look = at;
                 const auto mean = look.Signed();
                 look.Blanks();
                 if (!mean || look.Peek() != '(') return false;
                 ++look.at;
                 const auto spread = look.Signed();
                 look.Blanks();
                 if (!spread || look.Peek() != ')') return false;
                 ++look.at;
                 PastUnit(look);
                 d.mean = *mean;
                 d.spread = *spread;
                 d.se = *bracket_spread(i);
                 at = look;
                 return true;
               }()) {
      read = true;
    } else if (any_plus_minus && (Digit(s[i]) || s[i] == '-' || s[i] == '.')) {
      // "142.3 ± 12.1"
      const auto mean = at.Signed();
      at.Blanks();
      if (mean && at.Peek() == '#') {
        ++at.at;
        if (const auto spread = at.Signed()) {
          PastUnit(at);
          if (!plus_minus_known) {
            found.push_back({std::string("mean \u00b1 spread: the text does not say once whether "
                                         "\u00b1 is the SD or the SE"),
                             original(i), original(at.at)});
            i = at.at;
            continue;
          }
          d.mean = *mean;
          d.spread = *spread;
          d.se = plus_minus_se;
          read = true;
        }
      }
    }
    // A median's quartiles or range after its value (and its unit): "6 days [IQR 4-9]",
    // "64 years (range 41 to 88)"; false where they do not follow, or a refusal said.
    const auto median_after = [&](Cursor& c, const Printed& median) {
      const char close = OpenAfterFigure(c);
      c.Blanks();
      std::optional<bool> range;
      if (c.Word("IQR") || c.Word("interquartile range") || c.Word("Q1-Q3") ||
          c.Word("quartiles")) {
        range = false;
      } else if (c.Word("range") || c.Word("min-max")) {
        range = true;
      }
      if (!range) return false;
      c.Blanks();
      if (c.Peek() == '=' || c.Peek() == ':') ++c.at;
      const auto low = c.Signed();
      const auto high = EndsApart(c) ? c.Signed() : std::nullopt;
      if (low && high) {
        PastUnit(c);
        c.Blanks();
        if (close && c.Peek() == close) ++c.at;
        d.mean = median;
        d.median = true;
        d.range = *range;
        d.low = *low;
        d.high = *high;
        if (!(low->value <= median.value && median.value <= high->value)) {
          found.push_back({std::string("the median ") + median.Text() + " lies outside its " +
                               (*range ? "range " : "quartiles ") + low->Text() + " to " +
                               high->Text(),
                           original(i), original(c.at)});
          return false;
        }
        return true;
      }
      if (low && !*range) {
        found.push_back({std::string("an IQR printed as one number is the quartiles' distance: "
                                     "it gives neither quartile"),
                         original(i), original(c.at)});
      }
      return false;
    };
    const std::size_t before = found.size();
    if (!read && Letter(s[i]) && (at.at = i, at.Word("median") || at.Exact("Mdn"))) {
      // "median 6 [IQR 4-9]", "median = 6, IQR = 4 to 9", "Mdn 6 (range 2-15)", "Median age
      // was 64 years (range 41-88)"
      auto median = ValueAfterName(at);
      for (int word = 0; word < 4 && !median; ++word) {
        at.Blanks();
        const std::size_t begin = at.at;
        while (Letter(at.Peek())) ++at.at;
        const std::string_view said = s.substr(begin, at.at - begin);
        if (said.empty()) break;
        if (said == "was" || said == "were" || said == "of" || said == "is") median = at.Signed();
      }
      read = median && median_after(at, *median);
    } else if (!read && (Digit(s[i]) || s[i] == '.') && !found.empty() &&
               std::holds_alternative<Descriptive>(found.back().reading) &&
               std::get<Descriptive>(found.back().reading).median &&
               original(i) < found.back().end + 240) {
      // The other group's median just after one, its name said once: "... and 66 years (range
      // 39-90) in the medical arm".
      if (const auto median = at.Signed()) read = median_after(at, *median);
    }
    if (found.size() > before) {  // refused, and said
      i = std::max(at.at, i + 1);
      continue;
    }
    if (!read) {
      ++i;
      continue;
    }
    d.n = GroupN(at);
    if (!d.median && !(d.spread.value > 0)) {
      found.push_back({std::string(d.se ? "an SE" : "an SD") + " must be above 0", original(i),
                       original(at.at)});
    } else {
      found.push_back({d, original(i), original(at.at)});
    }
    i = std::max(at.at, i + 1);
  }
  return found;
}

std::vector<FoundCount> CountsIn(const Plain& plain, char decimal) {
  const std::string_view s = plain.text;
  const auto whole = [](const std::optional<Printed>& v) {
    return v && v->decimals <= 0 && v->value == std::floor(v->value);
  };
  std::vector<FoundCount> found;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (!Starts(s, i) || !Digit(s[i]) || (i > 0 && s[i - 1] == '/')) continue;
    Cursor at{s, i, decimal};
    const auto events = at.Number(true);
    if (!whole(events)) continue;
    at.Blanks();
    const bool of = at.Word("of");
    if (!of) {
      if (at.Peek() != '/') continue;
      ++at.at;
    }
    at.Blanks();
    const auto size = at.Number(true);
    // A date or a dose (12/84/90, 10/20 mg) is no count: a third part, or a unit after it.
    if (!whole(size) || at.Peek() == '/' || (!of && (Letter(at.Peek()) || Unit(at)))) continue;
    Count c{*events, *size, std::nullopt, !of};
    std::size_t end = at.at;
    at.Blanks();
    // The group's word between ("58 of 120 patients (48.3%)"), where a bracket follows it.
    if (of && Letter(at.Peek())) {
      Cursor word = at;
      while (Letter(word.Peek())) ++word.at;
      word.Blanks();
      if (word.Peek() == '(' || word.Peek() == '[') at = word;
    }
    char close = 0;
    if (at.Peek() == '(') close = ')';
    if (at.Peek() == '[') close = ']';
    if (close) ++at.at;
    if (const auto percent = at.Number(); percent && (at.Blanks(), at.Peek() == '%')) {
      ++at.at;
      at.Blanks();
      if (close && at.Peek() == close) ++at.at;
      c.percent = percent;
      end = at.at;
    }
    const std::string why = CountProblem(c);
    if (why.empty()) {
      found.push_back({c, plain.Original(i), plain.Original(end)});
    } else {
      found.push_back({why, plain.Original(i), plain.Original(end)});
    }
    i = end - 1 > i ? end - 1 : i;
  }
  return found;
}

}  // namespace

std::vector<Found> FindResults(std::string_view text, char decimal) {
  return ResultsIn(MakePlain(text), decimal);
}
std::vector<FoundEstimate> FindEstimates(std::string_view text, char decimal) {
  return EstimatesIn(MakePlain(text), decimal);
}
std::vector<FoundDescriptive> FindDescriptives(std::string_view text, char decimal) {
  return DescriptivesIn(MakePlain(text), decimal);
}
std::vector<FoundCount> FindCounts(std::string_view text, char decimal) {
  return CountsIn(MakePlain(text), decimal);
}

std::string CountProblem(const Count& c) {
  if (!(c.size.value >= 1 && c.events.value <= c.size.value)) {
    return "the events (" + c.events.Text() + ") are more than the group (" + c.size.Text() + ")";
  }
  if (!c.percent) return "";
  const double share = 100 * c.events.value / c.size.value;
  if (share >= c.percent->Lo() - 1e-9 && share <= c.percent->Hi() + 1e-9) return "";
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.*f", std::max(c.percent->decimals, 0) + 1, share);
  return c.events.Text() + " of " + c.size.Text() + " is " + shown + "%, not " +
         c.percent->Text() + "%";
}

std::string PlainText(std::string_view text) {
  return MakePlain(text).text;
}

std::optional<Printed> ReadPrinted(std::string_view plain, char decimal) {
  Cursor at{plain, 0, decimal};
  const auto v = at.Signed();
  at.Blanks();
  if (!v || !at.End()) return std::nullopt;
  return v;
}

Finds FindAll(std::string_view text, char decimal) {
  const Plain plain = MakePlain(text);
  return {ResultsIn(plain, decimal), EstimatesIn(plain, decimal), DescriptivesIn(plain, decimal),
          CountsIn(plain, decimal)};
}

std::optional<PAlone> ReadPAlone(std::string_view text, char decimal) {
  const Plain plain = MakePlain(text);
  Cursor at{plain.text, 0, decimal};
  Separators(at);  // "(p = .09)", as it stood in its sentence
  PAlone alone;
  if (at.Word("ns") || at.Word("n.s.") || at.Word("n.s")) {
    // As a result's "ns" is read: p > .05.
    alone.p = ReportedP{ReportedP::Relation::Greater, {0.05, 0}, false};
  } else {
    if (!at.Word("p")) return std::nullopt;
    for (std::string_view value : {"-value", " value"}) {
      if (Cursor v = at; v.Word(value)) at = v;
    }
    if (Cursor of = at; of.Word("of")) {  // "a p-value of 0.09"
      of.Blanks();
      const auto v = of.Number();
      if (!v || !(v->value >= 0 && v->value <= 1)) return std::nullopt;
      alone.p.value = *v;
      at = of;
    } else {
      auto p = PAfter(at);
      if (!std::holds_alternative<ReportedP>(p)) return std::nullopt;
      alone.p = std::get<ReportedP>(p);
    }
  }
  while (Separators(at), !at.End()) {
    if (const auto one = OneSided(at)) {
      alone.p.one_sided = alone.p.one_sided || *one;
    } else if (!alone.n && at.Word("n") && (at.Blanks(), at.Peek() == '=')) {
      ++at.at;
      at.Blanks();
      const auto n = at.Number(true);
      if (!n || !(n->value >= 1) || n->value != std::floor(n->value)) return std::nullopt;
      alone.n = n->value;
    } else {
      return std::nullopt;
    }
  }
  return alone;
}

std::variant<Reported, std::string> ReadReported(std::string_view text, char decimal,
                                                 std::optional<Statistic> prefer) {
  const std::vector<Found> found = FindResults(text, decimal);
  const auto prefixed = [](const std::string& why) { return "reported: " + why; };
  for (const Found& f : found) {
    if (const auto* r = std::get_if<Reported>(&f.reading); r && r->statistic == prefer) return *r;
  }
  for (const Found& f : found) {
    if (const auto* r = std::get_if<Reported>(&f.reading); r && IsTest(r->statistic)) {
      if (r->statistic == Statistic::Q) {
        return prefixed("Q is a test of heterogeneity, not of two groups or a correlation");
      }
      return *r;
    }
  }
  for (const Found& f : found) {
    if (const auto* r = std::get_if<Reported>(&f.reading)) return *r;
  }
  if (!found.empty()) return prefixed(std::get<std::string>(found.front().reading));
  return prefixed("no statistic (t, F, chi2, r, z, d or g) read");
}

}  // namespace quorvane::meta
