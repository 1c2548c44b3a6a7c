#include "printed_tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "doubles.h"

namespace quorvane::cli {

namespace {

namespace meta = quorvane::meta;

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t k = 0;
  while (k < s.size() && s[k] == ' ') ++k;
  return s.substr(k);
}

std::string Lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Whether a cell starts as a number does: "4.21", ".30", "-0.5", "<.001", "12.1**".
bool Numberish(std::string_view cell) {
  std::size_t k = 0;
  while (k < cell.size() && (cell[k] == '<' || cell[k] == '>' || cell[k] == '=')) ++k;
  if (k < cell.size() && cell[k] == '-') ++k;
  if (k < cell.size() && cell[k] == '.') ++k;
  return k < cell.size() && Digit(cell[k]);
}

// A line's cells, in plain text: split at tabs and runs of two or more blanks (as a table keeps
// its columns when saved as text); where there are none, at single blanks after the row's name,
// a bracketed or ± spread kept with its number ("4.21 (1.10)", "142.3 ± 12.1").
std::vector<std::string> CellsOf(std::string_view raw) {
  std::vector<std::string> cells;
  std::string cell;
  const auto close = [&] {
    cell = Trim(meta::PlainText(cell));
    if (!cell.empty()) cells.push_back(cell);
    cell.clear();
  };
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\t' || (raw[i] == ' ' && i + 1 < raw.size() && raw[i + 1] == ' ')) {
      close();
      while (i + 1 < raw.size() && (raw[i + 1] == ' ' || raw[i + 1] == '\t')) ++i;
    } else {
      cell += raw[i];
    }
  }
  close();
  // "Depression 0.75" with one blank between a row's name and its first number: apart.
  if (cells.size() > 1) {
    const std::size_t blank = cells[0].rfind(' ');
    // A header's "(n = 40)" is no number of its own.
    if (blank != std::string::npos && Numberish(cells[0].substr(blank + 1)) &&
        !Numberish(cells[0]) && cells[0].find_first_of("()[]") == std::string::npos) {
      cells.insert(cells.begin() + 1, cells[0].substr(blank + 1));
      cells[0].erase(blank);
    }
  }
  if (cells.size() != 1) return cells;
  // One cell: the words of a row pasted with single blanks.
  std::vector<std::string> words;
  std::string plain = cells[0];
  for (std::size_t from = 0; from < plain.size();) {
    const std::size_t to = std::min(plain.find(' ', from), plain.size());
    if (to > from) words.push_back(plain.substr(from, to - from));
    from = to + 1;
  }
  cells.clear();
  std::string label;
  int depth = 0;
  bool join = false, numbers = false;
  for (const std::string& w : words) {
    // At the first number the words before it are the row's name.
    if (!numbers && Numberish(w)) {
      numbers = true;
      for (const std::string& c : cells) label += (label.empty() ? "" : " ") + c;
      cells.clear();
      if (!label.empty()) cells.push_back(label);
    }
    // A bracket stays with the cell before it: a header's "(n = 40)", a number's "(1.10)".
    if (join || depth > 0 || ((w[0] == '(' || w[0] == '[') && !cells.empty())) {
      cells.back() += (join ? "" : " ") + w;
    } else if (numbers && w == "#" && !cells.empty()) {
      cells.back() += " #";
      join = true;
      continue;
    } else {
      cells.push_back(w);
    }
    join = false;
    for (char c : w) depth += (c == '(' || c == '[') - (c == ')' || c == ']');
    depth = std::max(depth, 0);
  }
  return cells;
}

// A number in a table's cell: with its spread ("4.21 (1.10)", "4.21 # 1.10"), stars, a bound
// ("<.001"); a dash (an empty cell, a matrix's diagonal).
struct Value {
  meta::Printed number;
  std::optional<meta::Printed> spread;
  char bound = 0;  // '<' or '>'
  bool dash = false;
  std::optional<meta::Printed> second;  // "1, 86": an F's two df in one cell
};

std::optional<Value> ValueOf(std::string cell, char decimal) {
  Value v;
  while (!cell.empty() && (cell.back() == '*' || cell.back() == ' ')) cell.pop_back();
  if (cell == "-" || cell == "--" || cell == "---") {
    v.dash = true;
    return v;
  }
  if (!cell.empty() && (cell[0] == '<' || cell[0] == '>')) {
    v.bound = cell[0];
    cell.erase(0, 1);
  }
  if (!cell.empty() && cell[0] == '=') cell.erase(0, 1);
  if (const std::size_t pair = cell.find(", "); pair != std::string::npos && decimal == '.') {
    const auto first = meta::ReadPrinted(Trim(cell.substr(0, pair)), decimal);
    const auto second = meta::ReadPrinted(Trim(cell.substr(pair + 2)), decimal);
    if (!first || !second) return std::nullopt;
    v.number = *first;
    v.second = *second;
    return v;
  }
  std::string spread;
  if (const std::size_t open = cell.find_first_of("(["); open != std::string::npos) {
    const std::size_t shut = cell.find_first_of(")]", open);
    if (shut == std::string::npos || Trim(cell.substr(shut + 1)) != "") return std::nullopt;
    spread = cell.substr(open + 1, shut - open - 1);
    cell.erase(open);
  } else if (const std::size_t pm = cell.find('#'); pm != std::string::npos) {
    spread = cell.substr(pm + 1);
    cell.erase(pm);
  }
  const auto number = meta::ReadPrinted(Trim(cell), decimal);
  if (!number) return std::nullopt;
  v.number = *number;
  if (!spread.empty()) {
    const auto s = meta::ReadPrinted(Trim(spread), decimal);
    if (!s) return std::nullopt;
    v.spread = *s;
  }
  return v;
}

// A p column's cell as the p it prints: "<.001" is p < .001.
meta::ReportedP PrintedP(const Value& cell) {
  meta::ReportedP p;
  p.value = cell.number;
  p.relation = cell.bound == '<'   ? meta::ReportedP::Relation::Less
               : cell.bound == '>' ? meta::ReportedP::Relation::Greater
                                   : meta::ReportedP::Relation::Equal;
  return p;
}

// What a header's cell names.
// mean_sd and mean_se: a mean with its spread in one cell, "M (SD)", "Mean ± SEM".
enum class Col { label, mean, sd, se, mean_sd, mean_se, n, t, F, chisq, df, df1, df2, p, ss, ms, d,
                 other };

Col ColumnNamed(const std::string& cell) {
  std::string name;
  for (char c : Lowered(cell)) {
    if (c != '.' && c != ' ' && c != '\'') name += c;
  }
  struct Named {
    std::string_view name;
    Col col;
  };
  static constexpr Named kNames[] = {
      {"m", Col::mean},        {"mean", Col::mean},     {"means", Col::mean},
      {"sd", Col::sd},         {"stddev", Col::sd},     {"standarddeviation", Col::sd},
      {"se", Col::se},         {"sem", Col::se},        {"standarderror", Col::se},
      {"n", Col::n},           {"t", Col::t},           {"tvalue", Col::t},
      {"f", Col::F},           {"fvalue", Col::F},      {"chi2", Col::chisq},
      {"chi^2", Col::chisq},   {"chisquare", Col::chisq}, {"x2", Col::chisq},
      {"df", Col::df},         {"df1", Col::df1},       {"df2", Col::df2},
      {"p", Col::p},           {"pvalue", Col::p},      {"sig", Col::p},
      {"ss", Col::ss},         {"sumofsquares", Col::ss}, {"ms", Col::ms},
      {"meansquare", Col::ms}, {"d", Col::d},           {"cohensd", Col::d},
      {"m(sd)", Col::mean_sd}, {"mean(sd)", Col::mean_sd}, {"m#sd", Col::mean_sd},
      {"mean#sd", Col::mean_sd}, {"m(se)", Col::mean_se}, {"mean(se)", Col::mean_se},
      {"m(sem)", Col::mean_se}, {"mean(sem)", Col::mean_se}, {"m#se", Col::mean_se},
      {"mean#se", Col::mean_se}, {"m#sem", Col::mean_se}, {"mean#sem", Col::mean_se}};
  for (const Named& n : kNames) {
    if (name == n.name) return n.col;
  }
  return Col::other;
}

struct Row {
  std::string label;
  std::vector<Value> values;
  std::size_t begin = 0, end = 0;
  // Whether a cell other than `df` holds two numbers ("1, 86"): no mean, count or test.
  bool PairedOutside(std::size_t df = SIZE_MAX) const {
    for (std::size_t c = 0; c < values.size(); ++c) {
      if (values[c].second && c != df) return true;
    }
    return false;
  }
};

// A data row: a name, then numbers only (a dash among them).
std::optional<Row> RowOf(const std::vector<std::string>& cells, char decimal) {
  Row row;
  std::size_t k = 0;
  if (!cells.empty() && !Numberish(cells[0]) && cells[0] != "-") row.label = cells[k++];
  for (; k < cells.size(); ++k) {
    const auto v = ValueOf(cells[k], decimal);
    if (!v) return std::nullopt;
    row.values.push_back(*v);
  }
  if (row.values.empty()) return std::nullopt;
  return row;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string all;
  for (const std::string& n : names) all += (all.empty() ? "" : ", ") + n;
  return all;
}

// One table: its header's cells, the lines above it (title) and its rows.
struct Block {
  std::vector<std::string> header;
  std::vector<std::string> subheader;  // "M SD n M SD n" under two groups' names
  std::string around;                  // title and header, lower case: what its spreads are
  std::vector<Row> rows;
};

// Whether any of `words` stands in `where` (lower case) as a word of its own.
bool Says(const std::string& where, std::initializer_list<std::string_view> words) {
  const auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
  for (std::string_view w : words) {
    for (std::size_t k = where.find(w); k != std::string::npos; k = where.find(w, k + 1)) {
      if ((k == 0 || !letter(where[k - 1])) &&
          (k + w.size() >= where.size() || !letter(where[k + w.size()]))) {
        return true;
      }
    }
  }
  return false;
}

// What each of the first row's numbers is, by the header's last cells (the rows' names may have
// no header of their own); none where the header has fewer cells than the row has numbers.
std::vector<Col> ColumnsOfRows(const Block& b) {
  const std::size_t k = b.rows[0].values.size();
  std::vector<Col> cols;
  if (b.header.size() < k) return cols;
  for (std::size_t i = b.header.size() - k; i < b.header.size(); ++i) {
    cols.push_back(ColumnNamed(b.header[i]));
  }
  return cols;
}

// Where `c` stands among `cols`; their number where it is not among them.
std::size_t Place(const std::vector<Col>& cols, Col c) {
  return static_cast<std::size_t>(std::find(cols.begin(), cols.end(), c) - cols.begin());
}

void Add(std::vector<TableFind>& out, std::string_view text, std::size_t begin, std::size_t end,
         Extracted e) {
  e.text = std::string(text.substr(begin, end - begin));
  while (!e.text.empty() && (e.text.back() == '\n' || e.text.back() == '\r')) e.text.pop_back();
  out.push_back({std::move(e), begin, end, begin});
}

// Groups in rows: "Condition M SD n", a row a group; two groups are a study.
bool GroupsInRows(const Block& b, std::string_view text, std::vector<TableFind>& out) {
  const std::vector<Col> cols = ColumnsOfRows(b);
  const std::size_t k = cols.size();
  if (k == 0 || b.rows.size() < 2) return false;
  // "M SD M SD": the groups stand in the columns, each under its name.
  for (const Col c : {Col::mean, Col::sd, Col::se, Col::mean_sd, Col::mean_se}) {
    if (std::count(cols.begin(), cols.end(), c) > 1) return false;
  }
  const auto at = [&](Col c) { return Place(cols, c); };
  std::size_t mean = at(Col::mean), sd = at(Col::sd), se = at(Col::se), n = at(Col::n);
  // A mean and its spread in one cell: the spread from the cell's brackets.
  const std::size_t together = std::min(at(Col::mean_sd), at(Col::mean_se));
  const bool joined = together < k;
  if (joined) mean = together;
  if (mean == k || (!joined && sd == k && se == k)) return false;
  for (const Row& r : b.rows) {
    if (r.values.size() != k || (joined && !r.values[mean].spread) || r.PairedOutside()) return false;
  }
  const bool is_se = joined ? cols[together] == Col::mean_se : sd == k;
  Extracted e;
  std::vector<std::string> names;
  for (const Row& r : b.rows) names.push_back(r.label);
  const std::size_t begin = b.rows.front().begin, end = b.rows.back().end;
  if (b.rows.size() != 2) {
    e.error = "a table of " + std::to_string(b.rows.size()) + " groups' means (" + Joined(names) +
              "): which two make a study is the coder's choice";
    Add(out, text, begin, end, std::move(e));
    return true;
  }
  e.statistic = "means";
  for (std::size_t g = 0; g < 2; ++g) {
    const std::string arm = std::to_string(g + 1);
    const auto& v = b.rows[g].values;
    e.columns.emplace_back("m" + arm + "i", v[mean].number.Text());
    e.columns.emplace_back((is_se ? "se" : "sd") + arm + "i",
                           joined ? v[mean].spread->Text() : v[is_se ? se : sd].number.Text());
    if (n < k) e.columns.emplace_back("n" + arm + "i", v[n].number.Text());
  }
  e.note = "a table's groups: group 1 " + names[0] + ", group 2 " + names[1];
  if (n == k) e.note += "; add n1i and n2i";
  Add(out, text, begin, end, std::move(e));
  return true;
}

// Groups in columns: a variable a row, each group's "M (SD)" (or M, SD and n under the group's
// name); each row a study of the two groups.
bool GroupsInColumns(const Block& b, std::string_view text, std::vector<TableFind>& out) {
  std::vector<std::string> groups;
  for (const std::string& h : b.header) {
    if (ColumnNamed(h) == Col::other) groups.push_back(h);
  }
  // The row names' own header ("Variable", "Outcome") is no group.
  if (groups.size() == 3) groups.erase(groups.begin());
  if (groups.size() != 2) return false;
  // Each group's n where its header gives it: "Control (n = 40)".
  std::array<std::string, 2> sizes;
  for (std::size_t g = 0; g < 2; ++g) {
    const std::string lower = Lowered(groups[g]);
    const std::size_t at = lower.find("n =");
    if (at != std::string::npos) {
      std::string digits;
      for (std::size_t i = at + 3; i < lower.size() && (Digit(lower[i]) || lower[i] == ' '); ++i) {
        if (Digit(lower[i])) digits += lower[i];
      }
      if (digits.size() <= 9) sizes[g] = digits;  // no sample is larger
      groups[g] = Trim(groups[g].substr(0, std::min(groups[g].find('('), groups[g].size())));
    }
  }
  // What the spread is, as the table says it once: "M (SD)", "mean ± SEM"; a row may say it
  // for itself ("Age, years, mean (SD)").
  const auto spread_said = [](const std::string& where) -> std::optional<bool> {
    const bool sd = Says(where, {"sd", "s.d.", "standard deviation"});
    const bool se = Says(where, {"se", "sem", "s.e.", "s.e.m.", "standard error"});
    if (sd == se) return std::nullopt;
    return se;
  };
  const std::optional<bool> table_se = spread_said(b.around);
  // Either "M (SD)" cells, two a row, or M, SD (and n) under each group by the subheader.
  std::vector<Col> sub;
  for (const std::string& h : b.subheader) sub.push_back(ColumnNamed(h));
  // The row names' own header at the subheader's start ("Measure  M  SD  M  SD").
  if (sub.size() % 2 == 1 && sub.front() == Col::other) sub.erase(sub.begin());
  const std::size_t per = sub.size() / 2;
  const bool split = !sub.empty() && sub.size() % 2 == 0 &&
                     std::equal(sub.begin(), sub.begin() + per, sub.begin() + per) &&
                     std::count(sub.begin(), sub.begin() + per, Col::mean) == 1;
  // A test of the two groups in the columns after theirs ("chi2  p", "t  df  p"): each row's.
  std::vector<Col> after;
  for (std::size_t h = b.header.size(); h-- > 0 && ColumnNamed(b.header[h]) != Col::other;) {
    after.insert(after.begin(), ColumnNamed(b.header[h]));
  }
  const auto test_col = [&](Col c) {
    return std::find(after.begin(), after.end(), c) - after.begin() + std::ptrdiff_t{2};
  };
  const bool tests_after =
      !after.empty() && std::all_of(after.begin(), after.end(), [](Col c) {
        return c == Col::t || c == Col::F || c == Col::chisq || c == Col::p || c == Col::df;
      });
  if (!after.empty() && !tests_after) return false;
  bool any = false;
  for (const Row& r : b.rows) {
    Extracted e;
    const std::string lower = Lowered(r.label);
    if (lower == "n" || r.PairedOutside()) continue;
    const bool paired_cells = r.values.size() == 2 + after.size() && r.values[0].spread &&
                              r.values[1].spread;
    // The row's test from the columns after the groups', with its p.
    const auto test_of_row = [&](meta::Statistic statistic) -> std::optional<meta::Reported> {
      const Col c = statistic == meta::Statistic::chisq ? Col::chisq
                    : statistic == meta::Statistic::t   ? Col::t
                                                        : Col::F;
      const std::ptrdiff_t at = test_col(c);
      if (!paired_cells || at >= std::ptrdiff_t(r.values.size()) || r.values[at].dash) return {};
      meta::Reported rep;
      rep.statistic = statistic;
      rep.value = r.values[at].number;
      if (const std::ptrdiff_t p = test_col(Col::p); p < std::ptrdiff_t(r.values.size())) {
        rep.p = PrintedP(r.values[p]);
      }
      return rep;
    };
    if (split ? r.values.size() != sub.size() : !paired_cells) continue;
    any = true;
    const std::string names = "a table's row " + r.label + ": group 1 " + groups[0] +
                              ", group 2 " + groups[1];
    // Events with their percentages ("Women, n (%)  61 (54.5)  58 (53.2)"): of each group's n.
    // Unsaid, whole events whose brackets are each their percentage of the group's n are
    // counts too: a mean and an SD agree so with both groups' n by no chance worth a guess.
    const auto count_problem = [&](std::size_t g) {
      const meta::Printed size{std::stod(sizes[g]), 0};
      return meta::CountProblem({r.values[g].number, size, r.values[g].spread, false});
    };
    const bool sized = !sizes[0].empty() && !sizes[1].empty();
    const bool counts_said = Says(lower, {"n (%)", "no. (%)", "%"});
    const bool counts_shown = sized && paired_cells && r.values[0].number.decimals <= 0 &&
                              r.values[1].number.decimals <= 0 && count_problem(0).empty() &&
                              count_problem(1).empty();
    if (!split && (counts_said || counts_shown)) {
      if (!sized) {
        e.error = "counts by group: the header does not give the groups' n";
      } else {
        e.statistic = "counts";
        e.columns = {{"ai", r.values[0].number.Text()}, {"n1i", sizes[0]},
                     {"ci", r.values[1].number.Text()}, {"n2i", sizes[1]}};
        e.check = count_problem(0).empty() ? count_problem(1) : count_problem(0);
        e.note = names;
        if (auto rep = test_of_row(meta::Statistic::chisq)) {
          rep->df1 = 1;
          rep->n = std::stod(sizes[0]) + std::stod(sizes[1]);
          e.reported = rep->Text() + (rep->p ? ", " + rep->p->Text() : "");
          WithTest(*rep, '.', e);
        }
      }
      Add(out, text, r.begin, r.end, std::move(e));
      continue;
    }
    bool se = false;
    std::optional<bool> said = spread_said(lower);
    if (!said) said = table_se;
    if (split) {
      se = std::count(sub.begin(), sub.begin() + per, Col::se) == 1;
      if (!se && std::count(sub.begin(), sub.begin() + per, Col::sd) != 1) continue;
    } else if (said) {
      se = *said;
    } else {
      e.error = "mean (spread) by group: the table does not say once whether the spread is the SD "
                "or the SE";
      Add(out, text, r.begin, r.end, std::move(e));
      continue;
    }
    e.statistic = "means";
    for (std::size_t g = 0; g < 2; ++g) {
      const std::string arm = std::to_string(g + 1);
      std::string m, s, n = sizes[g];
      if (split) {
        for (std::size_t c = 0; c < per; ++c) {
          const std::string v = r.values[g * per + c].number.Text();
          if (sub[c] == Col::mean) m = v;
          if (sub[c] == Col::sd || sub[c] == Col::se) s = v;
          if (sub[c] == Col::n) n = v;
        }
      } else {
        m = r.values[g].number.Text();
        s = r.values[g].spread->Text();
      }
      e.columns.emplace_back("m" + arm + "i", m);
      e.columns.emplace_back((se ? "se" : "sd") + arm + "i", s);
      if (!n.empty()) e.columns.emplace_back("n" + arm + "i", n);
    }
    e.note = names;
    Add(out, text, r.begin, r.end, std::move(e));
  }
  return any;
}

// A column of t, F or chi-square with its df (and p); an ANOVA table, its F's error df from the
// error row.
bool TestColumns(const Block& b, std::string_view text, std::vector<TableFind>& out) {
  const std::vector<Col> cols = ColumnsOfRows(b);
  const std::size_t k = cols.size();
  if (k == 0) return false;
  const auto at = [&](Col c) { return Place(cols, c); };
  std::size_t stat = at(Col::t);
  meta::Statistic s = meta::Statistic::t;
  if (stat == k) stat = at(Col::F), s = meta::Statistic::F;
  if (stat == k) stat = at(Col::chisq), s = meta::Statistic::chisq;
  if (stat == k) return false;
  const std::size_t df = at(Col::df), df1 = at(Col::df1), df2 = at(Col::df2), p = at(Col::p),
                    d = at(Col::d);
  if (df == k && (df1 == k || df2 == k)) return false;
  // An ANOVA's error row: its df is every F's error df.
  std::optional<double> error_df;
  const Row* error_row = nullptr;
  if (s == meta::Statistic::F && df < k && df1 == k) {
    for (const Row& r : b.rows) {
      const std::string lower = Lowered(r.label);
      for (std::string_view name : {"error", "residual", "within", "s/a", "within groups"}) {
        if (lower.starts_with(name) && r.values.size() > df && !r.values[df].dash) {
          error_df = r.values[df].number.value;
          error_row = &r;
        }
      }
    }
  }
  bool any = false;
  for (const Row& r : b.rows) {
    if (&r == error_row) continue;
    const std::vector<Value>& v = r.values;
    // Rows may leave cells empty (a total's F): only those with the statistic are results.
    // Two df in one cell only in an F's df column.
    if (v.size() != k || v[stat].dash ||
        r.PairedOutside(s == meta::Statistic::F && df1 == k ? df : SIZE_MAX)) {
      continue;
    }
    Extracted e;
    meta::Reported rep;
    rep.statistic = s;
    rep.value = v[stat].number;
    if (s == meta::Statistic::t) {
      rep.df2 = v[df].number.value;
    } else if (s == meta::Statistic::chisq) {
      rep.df1 = v[df].number.value;
    } else if (df1 < k) {
      rep.df1 = v[df1].number.value;
      rep.df2 = v[df2].number.value;
    } else if (v[df].second) {
      rep.df1 = v[df].number.value;
      rep.df2 = v[df].second->value;
    } else if (error_df) {
      rep.df1 = v[df].number.value;
      rep.df2 = *error_df;
    } else {
      e.error = "an F without its error df: the table has no error (residual, within) row";
      Add(out, text, r.begin, r.end, std::move(e));
      any = true;
      continue;
    }
    if (p < k && !v[p].dash) {
      rep.p = PrintedP(v[p]);
    }
    // A d column beside the test is held to it, as a d printed after a result is.
    if (d < k && !v[d].dash) rep.parts.push_back(meta::Part{meta::Part::Kind::d, v[d].number, {}, 95});
    FillResult(rep, e);
    e.reported = rep.Text() + (rep.p ? ", " + rep.p->Text() : "");
    e.note = "a table's row " + r.label + (e.note.empty() ? "" : "; " + e.note);
    Add(out, text, r.begin, r.end, std::move(e));
    any = true;
  }
  return any;
}

// A row of a correlation matrix: "2. Depression  .52**  —", its number, its variable's name and
// its cells (a dash for the diagonal); none where the line is no such row.
struct MatrixRow {
  std::size_t number = 0;
  std::string name;
  std::vector<Value> values;
};

std::optional<MatrixRow> MatrixRowOf(std::string_view raw, char decimal) {
  const std::string plain = Trim(meta::PlainText(raw));
  MatrixRow row;
  std::size_t k = 0;
  while (k < plain.size() && Digit(plain[k])) row.number = row.number * 10 + (plain[k++] - '0');
  if (row.number == 0 || k + 1 >= plain.size() || plain[k] != '.' || plain[k + 1] != ' ') {
    return std::nullopt;
  }
  std::vector<std::string> words;
  for (std::size_t from = k + 2; from < plain.size();) {
    const std::size_t to = std::min(plain.find(' ', from), plain.size());
    if (to > from) words.push_back(plain.substr(from, to - from));
    from = to + 1;
  }
  std::size_t w = 0;
  for (; w < words.size() && !Numberish(words[w]) && words[w] != "-"; ++w) {
    row.name += (row.name.empty() ? "" : " ") + words[w];
  }
  for (; w < words.size(); ++w) {
    const auto v = ValueOf(words[w], decimal);
    if (!v || v->spread) return std::nullopt;
    row.values.push_back(*v);
  }
  if (row.name.empty()) return std::nullopt;
  return row;
}

// The N a table's title or note gives ("(N = 150)", "Note. N = 150."), in the lines around it.
std::optional<double> TableN(const std::vector<std::string_view>& around) {
  for (std::string_view line : around) {
    const std::string plain = meta::PlainText(line);
    for (std::size_t at = plain.find('N'); at != std::string::npos; at = plain.find('N', at + 1)) {
      if (at > 0 && std::isalpha(static_cast<unsigned char>(plain[at - 1]))) continue;
      std::size_t k = at + 1;
      while (k < plain.size() && plain[k] == ' ') ++k;
      if (k >= plain.size() || plain[k] != '=') continue;
      ++k;
      while (k < plain.size() && plain[k] == ' ') ++k;
      double n = 0;
      bool any = false;
      for (; k < plain.size() && (Digit(plain[k]) || plain[k] == ','); ++k) {
        if (plain[k] != ',') n = n * 10 + (plain[k] - '0'), any = true;
      }
      if (any && n > 2) return n;
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<TableFind> TablesIn(std::string_view text, char decimal) {
  std::vector<TableFind> out;
  struct Line {
    std::size_t begin, end;  // end past its line end
    std::string_view raw;    // without its line end and trailing blanks
    std::vector<std::string> cells;
  };
  std::vector<Line> lines;
  for (std::size_t from = 0; from < text.size();) {
    std::size_t to = text.find('\n', from);
    to = to == std::string_view::npos ? text.size() : to + 1;
    std::string_view raw = text.substr(from, to - from);
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r' || raw.back() == ' ')) {
      raw.remove_suffix(1);
    }
    lines.push_back({from, to, raw, {}});
    from = to;
  }
  // Cells are cut only from lines that may belong to a table: a row of a table is short and ends
  // in a number (or a star, a bracket, a dash); its header and title lines stand at most three
  // lines above such a row. Prose is passed over at the cost of a look at its line ends.
  const auto row_like = [&](std::size_t k) {
    const std::string_view r = lines[k].raw;
    return !r.empty() && r.size() < 400 &&
           (Digit(r.back()) || std::string_view("*)]-").find(r.back()) != std::string_view::npos ||
            static_cast<unsigned char>(r.back()) >= 0x80);
  };
  for (std::size_t k = 0; k < lines.size(); ++k) {
    bool near_row = false;
    for (std::size_t below = k; below < std::min(k + 4, lines.size()); ++below) {
      near_row = near_row || row_like(below);
    }
    if (near_row && lines[k].raw.size() < 400) lines[k].cells = CellsOf(lines[k].raw);
  }
  // Correlation matrices: rows numbered 1, 2, 3, ..., each row's correlations with the variables
  // before it standing just before its diagonal's dash; every one a correlation with the N the
  // title or the note gives.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<MatrixRow> rows;
    for (std::size_t j = i; j < lines.size() && !lines[j].cells.empty(); ++j) {
      auto row = MatrixRowOf(lines[j].raw, decimal);
      if (!row || row->number != rows.size() + 1) break;
      rows.push_back(std::move(*row));
    }
    if (rows.size() < 2) continue;
    std::vector<std::string_view> around;
    for (std::size_t k = i >= 3 ? i - 3 : 0; k < std::min(i + rows.size() + 3, lines.size()); ++k) {
      around.push_back(lines[k].raw);
    }
    const std::optional<double> n = TableN(around);
    for (std::size_t r = 1; r < rows.size(); ++r) {
      const Line& line = lines[i + r];
      const auto& v = rows[r].values;
      const auto diagonal = std::find_if(v.begin(), v.end(), [](const Value& x) { return x.dash; });
      const std::size_t at = static_cast<std::size_t>(diagonal - v.begin());
      for (std::size_t c = 0; c < r; ++c) {
        Extracted e;
        e.note = "a table's correlation of " + rows[r].name + " with " + rows[c].name;
        if (diagonal == v.end() || at < r) {
          e.error = "a correlation matrix's row without its diagonal (a dash): which cell is which "
                    "is not said";
          Add(out, text, line.begin, line.end, std::move(e));
          break;
        }
        const Value& cell = v[at - r + c];
        if (cell.dash) continue;
        if (!n) {
          e.error = "a correlation without its N: the table's title or note does not give it";
          Add(out, text, line.begin, line.end, std::move(e));
          continue;
        }
        if (!(std::abs(cell.number.value) <= 1)) {
          e.error = "r must lie between -1 and 1";
          Add(out, text, line.begin, line.end, std::move(e));
          continue;
        }
        meta::Reported rep;
        rep.statistic = meta::Statistic::r;
        rep.df2 = *n - 2;
        rep.value = cell.number;
        FillResult(rep, e);
        e.reported = rep.Text();
        e.note = "a table's correlation of " + rows[r].name + " with " + rows[c].name + " (N = " +
                 meta::Shortest(*n) + ")";
        Add(out, text, line.begin, line.end, std::move(e));
      }
    }
    i += rows.size() - 1;
  }
  const auto header_like = [&](const Line& l) {
    return l.cells.size() >= 2 && std::none_of(l.cells.begin(), l.cells.end(), [](const auto& c) {
             return Numberish(c);
           });
  };
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!header_like(lines[i])) continue;
    Block b;
    b.header = lines[i].cells;
    std::size_t j = i + 1;
    // A subheader names columns; its first cell may be the row names' header ("Measure").
    if (header_like(lines[j]) &&
        std::all_of(lines[j].cells.begin() + 1, lines[j].cells.end(),
                    [](const auto& c) { return ColumnNamed(c) != Col::other; })) {
      b.subheader = lines[j].cells;
      ++j;
    }
    for (; j < lines.size(); ++j) {
      auto row = RowOf(lines[j].cells, decimal);
      if (!row) break;
      row->begin = lines[j].begin;
      row->end = lines[j].end;
      b.rows.push_back(std::move(*row));
    }
    if (b.rows.empty()) continue;
    // The title lines just above the header, and the header: what its spreads are.
    std::size_t top = i;
    while (top > 0 && i - top < 3 && !lines[top - 1].cells.empty()) --top;
    for (std::size_t k = top; k < i + 1 + !b.subheader.empty(); ++k) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
      for (const std::string& c : lines[k].cells) b.around.append(" ").append(Lowered(c)).append(" ");
    }
    const std::size_t before = out.size();
    if (!GroupsInRows(b, text, out) && !TestColumns(b, text, out)) GroupsInColumns(b, text, out);
    for (std::size_t k = before; k < out.size(); ++k) out[k].header = lines[i].begin;
    if (out.size() > before) i = j - 1;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const TableFind& a, const TableFind& b) { return a.begin < b.begin; });
  return out;
}

}  // namespace quorvane::cli
