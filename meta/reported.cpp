#include "reported.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "doubles.h"

namespace quorvane::meta {

namespace {

// The text with its typographic variants made plain: minus signs and dashes as '-', the
// chi-square's many spellings as "chi2", no-break spaces as blanks, letters in lower case.
std::string Plain(std::string_view text) {
  struct Variant {
    std::string_view from, to;
  };
  static constexpr Variant kVariants[] = {
      {"\u2212", "-"},     {"\u2013", "-"},          {"\u2014", "-"},          {"\u00a0", " "},
      {"\u2009", " "},     {"\u202f", " "},          {"\u03c7\u00b2", "chi2"}, {"\u03c7^2", "chi2"},
      {"\u03c72", "chi2"}, {"\u03a7\u00b2", "chi2"}, {"\u03a72", "chi2"},      {"x\u00b2", "chi2"},
      {"X\u00b2", "chi2"}, {"\u2264", "<"},          {"\u2265", ">"}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const Variant& v : kVariants) {
      if (text.substr(i).starts_with(v.from)) {
        out += v.to;
        i += v.from.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    const char c = text[i++];
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// A cursor over the plain text.
struct Cursor {
  std::string_view rest;
  void Blanks() {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  bool Take(std::string_view word) {
    Blanks();
    if (!rest.starts_with(word)) return false;
    rest.remove_prefix(word.size());
    return true;
  }
  std::optional<Printed> Number() {
    Blanks();
    std::size_t end = 0;
    bool dot = false;
    while (end < rest.size() &&
           (std::isdigit(static_cast<unsigned char>(rest[end])) || (rest[end] == '.' && !dot) ||
            (end == 0 && (rest[end] == '-' || rest[end] == '+')))) {
      dot = dot || rest[end] == '.';
      ++end;
    }
    std::string_view printed = rest.substr(0, end);
    if (printed.starts_with('+')) printed.remove_prefix(1);
    const bool negative = printed.starts_with('-');
    if (negative) printed.remove_prefix(1);
    // ".30" and "-.30": the zero papers leave out.
    const std::string text = std::string(negative ? "-" : "") +
                             (printed.starts_with('.') ? "0" : "") + std::string(printed);
    const auto value = ReadDouble(text);
    if (!value) return std::nullopt;
    rest.remove_prefix(end);
    return Printed{*value, DecimalsOf(text)};
  }
};

}  // namespace

int DecimalsOf(std::string_view text) {
  const std::size_t dot = text.find_first_of(".,");
  if (dot == std::string_view::npos) return 0;
  int digits = 0;
  for (std::size_t i = dot + 1;
       i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    ++digits;
  }
  return digits;
}

double Printed::Lo() const {
  return value - 0.5 * std::pow(10.0, -decimals);
}
double Printed::Hi() const {
  return value + 0.5 * std::pow(10.0, -decimals);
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
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", value.decimals, value.value);
  std::string number = text;
  if (number.starts_with("0.")) number.erase(0, 1);  // ".042", as papers print p
  const char* relation_text = relation == Relation::Equal  ? " = "
                              : relation == Relation::Less ? " < "
                                                           : " > ";
  return std::string("p") + relation_text + number;
}

std::string Reported::Text() const {
  std::string text = NameOf(statistic);
  if (statistic == Statistic::chisq) text = "chi2";
  std::vector<std::string> args;
  if (df1) args.push_back(Shortest(*df1));
  if (df2) args.push_back(Shortest(*df2));
  if (n) args.push_back("N = " + Shortest(*n));
  if (!args.empty()) {
    text += "(";
    for (std::size_t i = 0; i < args.size(); ++i) text += (i ? ", " : "") + args[i];
    text += ")";
  }
  std::string number = Shortest(value.value);
  const std::size_t dot = number.find('.');
  const int have = dot == std::string::npos ? 0 : static_cast<int>(number.size() - dot - 1);
  if (value.decimals > have) {
    if (dot == std::string::npos) number += '.';
    number.append(static_cast<std::size_t>(value.decimals - have), '0');
  }
  return text + " = " + number;
}

std::variant<Reported, std::string> ReadReported(std::string_view text) {
  const std::string plain = Plain(text);
  Cursor at{plain};
  Reported r;
  struct Name {
    std::string_view word;
    Statistic statistic;
  };
  static constexpr Name kNames[] = {
      {"chi2", Statistic::chisq}, {"chi", Statistic::chisq}, {"x2", Statistic::chisq},
      {"t", Statistic::t},        {"f", Statistic::F},       {"r", Statistic::r},
      {"z", Statistic::z},        {"d", Statistic::d},       {"g", Statistic::g}};
  bool named = false;
  for (const Name& name : kNames) {
    if (at.Take(name.word)) {
      r.statistic = name.statistic;
      named = true;
      break;
    }
  }
  if (!named) return std::string("reported: no statistic (t, F, chi2, r, z, d or g) at its start");
  // Degrees of freedom (and the chi-square's N) in parentheses.
  if (at.Take("(")) {
    std::vector<double> numbers;
    std::optional<double> n;
    while (true) {
      if (at.Take("n")) {
        if (!at.Take("=")) return std::string("reported: N without its value");
        const auto v = at.Number();
        if (!v) return std::string("reported: N without its value");
        n = v->value;
      } else {
        const auto v = at.Number();
        if (!v) return std::string("reported: the degrees of freedom are not numbers");
        numbers.push_back(v->value);
      }
      if (at.Take(")")) break;
      if (!at.Take(",") && !at.Take(";")) {
        return std::string("reported: the parentheses are not closed");
      }
    }
    switch (r.statistic) {
      case Statistic::t:
      case Statistic::r:
        if (numbers.size() != 1 || n) return std::string("reported: t and r take one df");
        r.df2 = numbers[0];
        break;
      case Statistic::F:
        if (numbers.size() != 2 || n) return std::string("reported: F takes two df");
        r.df1 = numbers[0];
        r.df2 = numbers[1];
        break;
      case Statistic::chisq:
        if (numbers.size() != 1) return std::string("reported: the chi-square takes one df");
        r.df1 = numbers[0];
        r.n = n;
        break;
      default:
        return std::string("reported: ") + NameOf(r.statistic) + " takes no df";
    }
  } else if (r.statistic == Statistic::t || r.statistic == Statistic::F ||
             r.statistic == Statistic::chisq || r.statistic == Statistic::r) {
    return std::string("reported: ") + NameOf(r.statistic) + " without its degrees of freedom";
  }
  if (!at.Take("=")) return std::string("reported: no '=' before the value");
  const auto value = at.Number();
  if (!value) return std::string("reported: the value is not a number");
  r.value = *value;
  for (double df : {r.df1.value_or(1), r.df2.value_or(1), r.n.value_or(1)}) {
    if (!(df > 0) || df != std::floor(df)) {
      return std::string("reported: degrees of freedom and N must be whole numbers above 0");
    }
  }
  at.Blanks();
  if (at.rest.empty()) return r;
  if (!at.Take(",") && !at.Take(";")) return std::string("reported: text after the value");
  if (at.Take("ns") || at.Take("n.s.")) {
    r.p = ReportedP{ReportedP::Relation::Greater, {0.05, 0}};
  } else if (at.Take("p")) {
    ReportedP p;
    if (at.Take("=")) {
      p.relation = ReportedP::Relation::Equal;
    } else if (at.Take("<")) {
      p.relation = ReportedP::Relation::Less;
      at.Take("=");
    } else if (at.Take(">")) {
      p.relation = ReportedP::Relation::Greater;
      at.Take("=");
    } else {
      return std::string("reported: p without =, < or >");
    }
    const auto v = at.Number();
    if (!v || !(v->value >= 0 && v->value <= 1)) {
      return std::string("reported: the p value is not a number from 0 to 1");
    }
    p.value = *v;
    r.p = p;
  } else {
    return std::string("reported: what follows the value is not a p value");
  }
  at.Blanks();
  at.Take(".");
  at.Take(",");
  at.Take(";");
  at.Blanks();
  if (!at.rest.empty()) return std::string("reported: text after the p value");
  return r;
}

}  // namespace quorvane::meta
