#include "extract.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "checks.h"
#include "doubles.h"
#include "meta_table.h"
#include "printed_tables.h"
#include "pvalues.h"
#include "reported.h"
#include "row_checks.h"
#include "table_reader.h"

namespace quorvane::cli {

namespace {

namespace meta = quorvane::meta;
using meta::Join;

// Line ends and runs of blanks as one blank: a study's reported column is one line.
std::string OneLine(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    const bool is_blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (is_blank) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

}  // namespace

// The columns meta reads from a result: a test's, then an estimate's with its interval (an
// SMD is given as yi with its SE, named in measure).
const std::vector<std::string> kValueColumns = {
    "ti",    "fi",    "ri",   "chisq", "di",  "ni",   "ori",  "rri",  "hri",  "mdi", "ci.lo",
    "ci.hi", "ci.level", "yi", "sei",  "measure", "m1i", "sd1i", "se1i", "n1i", "m2i", "sd2i",
    "se2i",  "n2i", "ai", "ci", "med1i", "q1.1i", "q3.1i", "min1i", "max1i", "med2i", "q1.2i",
    "q3.2i", "min2i", "max2i"};

const std::vector<std::string> kExtractColumns = [] {
  std::vector<std::string> all = {"page",      "line",       "char",      "text",       "statistic",
                                  "df1",       "df2",        "N",         "value",      "p",
                                  "p.computed", "text.check", "text.note", "text.error", "reported"};
  all.insert(all.end(), kValueColumns.begin(), kValueColumns.end());
  return all;
}();

std::size_t PieceEnd(std::string_view text, std::size_t size) {
  if (text.size() <= size) return text.size();
  if (const std::size_t blank = text.find("\n\n", size);
      blank != std::string_view::npos && blank < 4 * size) {
    return blank + 2;
  }
  const std::size_t line = text.find('\n', 4 * size);
  return line == std::string_view::npos ? text.size() : line + 1;
}

namespace {

// An SMD (or a g) printed with its interval, `e.value`: yi with the SE its interval gives, under
// the measure SMD.
void FillSmd(const meta::Part& ci, Extracted& e) {
  const double z = meta::ConfidenceLevel(ci.level).quantile;
  e.columns.emplace_back("yi", e.value);
  e.columns.emplace_back("sei", meta::Shortest((ci.upper.value - ci.value.value) / (2 * z)));
  e.columns.emplace_back("measure", "SMD");
}

// An estimate with its interval as a row meta computes: a ratio or a mean difference in its own
// column with the interval's; an SMD as yi with the SE its interval gives.
void FillEstimate(const meta::Estimate& est, Extracted& e) {
  const auto fill = [&](const char* name, const std::string& value) {
    e.columns.emplace_back(name, value);
  };
  e.statistic = meta::NameOf(est.kind);
  e.value = est.value.Text();
  if (est.kind == meta::Estimate::Kind::SMD) return FillSmd(est.ci, e);
  static constexpr const char* kColumn[] = {"ori", "rri", "hri", "mdi"};
  fill(kColumn[static_cast<int>(est.kind)], e.value);
  fill("ci.lo", est.ci.value.Text());
  fill("ci.hi", est.ci.upper.Text());
  if (est.ci.level != 95) fill("ci.level", meta::Shortest(est.ci.level));
  if (est.kind == meta::Estimate::Kind::HR) e.note = "a hazard ratio: pooled under --measure GEN";
  if (est.kind == meta::Estimate::Kind::MD) e.note = "needs n1i and n2i beside it";
  if (est.adjusted) {
    Join(e.note, std::string("an adjusted ") + meta::NameOf(est.kind) +
                     ": not what the groups' own counts or means give");
  }
}

// Two groups' means printed one after the other, as a study row of two groups.
void FillGroups(const meta::Descriptive& first, const meta::Descriptive& second, Extracted& e) {
  e.statistic = "means";
  int arm = 1;
  for (const meta::Descriptive* d : {&first, &second}) {
    const std::string k = std::to_string(arm++);
    if (d->median) {
      e.columns.emplace_back("med" + k + "i", d->mean.Text());
      e.columns.emplace_back((d->range ? "min" : "q1.") + k + "i", d->low.Text());
      e.columns.emplace_back((d->range ? "max" : "q3.") + k + "i", d->high.Text());
    } else {
      e.columns.emplace_back("m" + k + "i", d->mean.Text());
      e.columns.emplace_back((d->se ? "se" : "sd") + k + "i", d->spread.Text());
    }
    if (d->n) e.columns.emplace_back("n" + k + "i", meta::Shortest(*d->n));
  }
  if (first.median || second.median) e.statistic = "medians";
  if (!first.n || !second.n) {
    e.note = std::string("two groups' ") + (first.median ? "medians" : "means") +
             ": add n1i and n2i";
  }
  if (first.median != second.median) {
    e.check = "one group is given by its mean, the other by its median";
  } else if (first.median && first.range != second.range) {
    e.check = "one group's median is given with its quartiles, the other's with its range";
  } else if (!first.median && first.se != second.se) {
    e.check = "one group's spread is an SD, the other's an SE";
  }
}

// Two groups' events out of their sizes printed one after the other, as a 2 x 2 table.
void FillCounts(const meta::Count& first, const meta::Count& second, Extracted& e) {
  e.statistic = "counts";
  e.columns.emplace_back("ai", first.events.Text());
  e.columns.emplace_back("n1i", first.size.Text());
  e.columns.emplace_back("ci", second.events.Text());
  e.columns.emplace_back("n2i", second.size.Text());
}

// Whether `word`, in lower case, is one of `list`.
template <std::size_t N>
bool Among(std::string_view word, const std::string_view (&list)[N]) {
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(std::begin(list), std::end(list), lower) != std::end(list);
}

// Words that name a group of people or animals: a name is taken only where one ends it, so that
// the words before a figure that belong to the sentence ("scores were better") are not taken.
bool GroupNoun(std::string_view word) {
  static constexpr std::string_view kNouns[] = {
      "group",    "groups",  "arm",      "condition", "conditions", "control",  "controls",
      "cohort",   "sample",  "patients", "participants", "children", "adults",  "women",
      "men",      "boys",    "girls",    "students",  "subjects",   "mice",     "rats",
      "animals",  "placebo", "cases",    "users",    "nonusers",
      "smokers",  "nonsmokers", "infants", "pupils",  "teachers",   "volunteers", "trial"};
  return Among(word, kNouns);
}

// Whether a word cannot be part of a group's name ("than", "scored", "in").
bool NotName(std::string_view word) {
  static constexpr std::string_view kNotName[] = {
      "than",   "vs",       "versus", "and",      "or",      "with",     "to",     "in",
      "for",    "of",       "while",  "whereas",  "but",     "compared", "were",   "was",
      "had",    "scored",   "showed", "reported", "higher",  "lower",    "more",   "less",
      "rated",  "performed", "among", "at",       "from",    "by",       "on",     "is",
      "are",    "mean",     "means",  "after",    "before",  "died",     "who",    "that"};
  return word.empty() || std::isdigit(static_cast<unsigned char>(word[0])) ||
         Among(word, kNotName);
}

bool WordByte(char ch) {
  const unsigned char c = static_cast<unsigned char>(ch);
  return std::isalnum(c) || c == '-' || c == '\'' || c >= 0x80;
}

// A group's name as printed next to its figures: the words just before them ("the treated
// group (M = ...", "controls (M = ...", "In the placebo arm, M = ..."), else just after them
// ("12/84 in the surgery group"). The noun that names a group and the words an article puts
// before it; empty where no such words stand there: a name is never made up.
std::string GroupName(std::string_view text, std::size_t begin, std::size_t end) {
  std::vector<std::string_view> words;
  std::size_t at = begin;
  while (at > 0 && std::string_view(" (:[,").find(text[at - 1]) != std::string_view::npos) --at;
  while (words.size() < 4 && at > 0) {
    std::size_t from = at;
    while (from > 0 && WordByte(text[from - 1])) --from;
    const std::string_view word = text.substr(from, at - from);
    if (NotName(word) || (words.empty() && !GroupNoun(word))) break;
    words.insert(words.begin(), word);
    at = from;
    if (at == 0 || text[at - 1] != ' ') break;  // a mark before it ends the name
    --at;
  }
  if (words.empty()) {
    // After the figures: "in the surgery group", "among 40 controls" read up to the group's noun.
    std::size_t k = end;
    while (k < text.size() && std::string_view(" )]").find(text[k]) != std::string_view::npos) ++k;
    std::vector<std::string_view> after;
    while (after.size() < 5 && k < text.size()) {
      std::size_t to = k;
      while (to < text.size() && WordByte(text[to])) ++to;
      const std::string_view word = text.substr(k, to - k);
      if (word.empty()) break;
      const bool lead = after.empty() && (word == "in" || word == "among" || word == "for");
      if (!lead) {
        if (NotName(word)) break;
        after.push_back(word);
        if (GroupNoun(word)) {
          words = after;
          break;
        }
      }
      k = to;
      if (k >= text.size() || text[k] != ' ') break;
      ++k;
    }
  }
  // The words between an article and the noun name the group ("the trained group"); without an
  // article the words before the noun may be the sentence's ("beat controls"): the noun alone.
  const auto article = [](std::string_view w) {
    return w == "the" || w == "The" || w == "a" || w == "A" || w == "an" || w == "An" ||
           w == "our" || w == "Our" || w == "each" || w == "Each";
  };
  std::size_t first = words.empty() ? 0 : words.size() - 1;
  for (std::size_t k = words.size(); k-- > 0;) {
    if (article(words[k])) {
      first = k + 1;
      break;
    }
  }
  words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(first));
  std::string name;
  for (const std::string_view w : words) name.append(name.empty() ? "" : " ").append(w);
  return name;
}

// Which group is group 1: the groups' names in the order printed.
std::string GroupsNamed(std::string_view text, std::size_t first_begin, std::size_t first_end,
                        std::size_t second_begin, std::size_t second_end) {
  const std::string one = GroupName(text, first_begin, first_end);
  const std::string two = GroupName(text, second_begin, second_end);
  if (one.empty() && two.empty()) return "group 1 is the group printed first";
  return "group 1: " + (one.empty() ? std::string("the group printed first") : one) +
         "; group 2: " + (two.empty() ? std::string("the group printed second") : two);
}


}  // namespace

void FillResult(const meta::Reported& r, Extracted& e) {
  e.statistic = meta::NameOf(r.statistic);
  if (r.df1) e.df1 = meta::Shortest(*r.df1);
  if (r.df2) e.df2 = meta::Shortest(*r.df2);
  if (r.n) e.n = meta::Shortest(*r.n);
  e.value = r.value.Text();
  if (r.p) e.p = r.p->Text() + (r.p->one_sided ? " (one-sided)" : "");
  if (meta::IsTest(r.statistic)) {
    const double p = meta::PValue(r.statistic, r.value.value, r);
    if (std::isfinite(p)) e.p_computed = meta::Shortest(p);
  }
  e.check = meta::ResultChecks(r);
  e.note = meta::PrintedZero(r);
  const auto fill = [&](const char* name, const std::string& value) {
    e.columns.emplace_back(name, value);
  };
  switch (r.statistic) {
    case meta::Statistic::t:
      fill("ti", e.value);
      if (r.FractionalDf()) Join(e.note, "Welch df");
      break;
    case meta::Statistic::F:
      if (*r.df1 == 1) {
        fill("fi", meta::Printed{std::abs(r.value.value), r.value.decimals}.Text());
      } else {
        Join(e.note, "an F of more than one effect df gives no d");
      }
      break;
    case meta::Statistic::chisq:
      if (*r.df1 == 1) {
        fill("chisq", e.value);
        if (r.n) fill("ni", e.n);
      } else {
        Join(e.note, "a chi-square of more than one df gives no phi");
      }
      break;
    case meta::Statistic::r:
      fill("ri", e.value);
      fill("ni", meta::Shortest(*r.df2 + 2));
      break;
    case meta::Statistic::d:
      fill("di", e.value);
      break;
    case meta::Statistic::g: {
      // Hedges' g with its interval: the SMD and its SE, as an estimate with its interval is.
      const auto ci = std::find_if(r.parts.begin(), r.parts.end(),
                                   [](const meta::Part& p) { return p.kind == meta::Part::Kind::ci; });
      if (ci == r.parts.end()) {
        Join(e.note, "a g without its interval gives no variance: give its CI");
      } else {
        FillSmd(*ci, e);
      }
      break;
    }
    case meta::Statistic::z:
    case meta::Statistic::Q:
      break;
  }
}

// The check is meta's own: the row and its reported column as a one-row table.
void WithTest(const meta::Reported& test, char decimal, Extracted& e) {
  const bool means = e.statistic == "means";
  e.statistic += std::string(" with ") + meta::NameOf(test.statistic);
  Extracted alone;
  FillResult(test, alone);
  e.df1 = alone.df1;
  e.df2 = alone.df2;
  e.n = alone.n;
  e.value = alone.value;
  e.p = alone.p;
  e.p_computed = alone.p_computed;
  Join(e.check, alone.check);
  Join(e.note, alone.note);
  std::string table;
  std::string row;
  for (const auto& [name, value] : e.columns) {
    table.append(name).append(";");
    std::string number = value;
    if (decimal != '.') std::replace(number.begin(), number.end(), '.', decimal);
    row.append(number).append(";");
  }
  table.append("reported\n");
  WriteField(e.reported, ';', row);
  table.append(row).append("\n");
  MetaOptions options;
  options.measure = means ? meta::Measure::SMD : meta::Measure::OR;
  options.sep = ';';
  options.dec = decimal;
  options.across = false;
  std::string check;
  MetaTable meta_table(options, [&](const StudyRecord& r) { check = r.result.check; }, false);
  std::string out;
  if (meta_table.Feed(table, out) && meta_table.Finish(out)) Join(e.check, check);
}

std::vector<Extracted> Extract(std::string_view text, char decimal, std::size_t first_line) {
  std::vector<Extracted> all;
  std::size_t line = first_line, column = 1, at = 0;
  // Tests and estimates in the order they stand; a test's reading of an estimate's words (a
  // ratio refused by name) gives way to the estimate's.
  // Two groups' means in a row, with nothing else read between them and in one paragraph, are
  // one study.
  struct Piece {
    std::size_t begin, end;
    const meta::Found* result = nullptr;
    const meta::FoundEstimate* estimate = nullptr;
    const meta::FoundDescriptive* group = nullptr;
    const meta::FoundDescriptive* other_group = nullptr;
    const meta::FoundCount* count = nullptr;
    const meta::FoundCount* other_count = nullptr;
    const TableFind* table = nullptr;
  };
  const meta::Finds finds = meta::FindAll(text, decimal);
  const auto& results = finds.results;
  const auto& estimates = finds.estimates;
  const auto& groups = finds.groups;
  std::vector<Piece> pieces;
  for (const auto& f : estimates) pieces.push_back({f.begin, f.end, nullptr, &f});
  for (const auto& f : results) {
    const bool within = std::any_of(estimates.begin(), estimates.end(), [&](const auto& est) {
      return f.begin < est.end && est.begin < f.end;
    });
    if (!within) pieces.push_back({f.begin, f.end, &f, nullptr});
  }
  // Whether two found pieces make one study: both read, in one paragraph, nothing else read
  // between them.
  const auto pairs = [&](const auto& a, const auto& b, auto read) {
    return read(a) && read(b) &&
           text.substr(a.end, b.begin - a.end).find("\n\n") == std::string_view::npos &&
           std::none_of(pieces.begin(), pieces.end(),
                        [&](const Piece& p) { return p.begin >= a.end && p.begin < b.begin; });
  };
  const auto read_group = [](const meta::FoundDescriptive& g) {
    return std::holds_alternative<meta::Descriptive>(g.reading);
  };
  for (std::size_t k = 0; k < groups.size(); ++k) {
    const auto& g = groups[k];
    if (k + 1 < groups.size() && pairs(g, groups[k + 1], read_group)) {
      pieces.push_back({g.begin, groups[k + 1].end, nullptr, nullptr, &g, &groups[k + 1]});
      ++k;
    } else {
      pieces.push_back({g.begin, g.end, nullptr, nullptr, &g, nullptr});
    }
  }
  const auto& counts = finds.counts;
  const auto read_count = [](const meta::FoundCount& c) {
    return std::holds_alternative<meta::Count>(c.reading);
  };
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const auto& c = counts[k];
    if (k + 1 < counts.size() && pairs(c, counts[k + 1], read_count)) {
      pieces.push_back({c.begin, counts[k + 1].end, nullptr, nullptr, nullptr, nullptr, &c,
                        &counts[k + 1]});
      ++k;
    } else if (!read_count(c) || !std::get<meta::Count>(c.reading).bare) {
      // A bare "12/84" alone may be a dose or a score: left unsaid.
      pieces.push_back({c.begin, c.end, nullptr, nullptr, nullptr, nullptr, &c, nullptr});
    }
  }
  // A table's rows are read as a table: what the sentence finders saw in them or in its header
  // ("OR  95% CI", "B (n = 5)") gives way.
  const std::vector<TableFind> tables = TablesIn(text, decimal);
  if (!tables.empty()) {
    std::erase_if(pieces, [&](const Piece& p) {
      return std::any_of(tables.begin(), tables.end(), [&](const TableFind& t) {
        return p.begin < t.end && t.header < p.end;
      });
    });
    for (const TableFind& t : tables) {
      Piece p{t.begin, t.end};
      p.table = &t;
      pieces.push_back(p);
    }
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& a, const Piece& b) { return a.begin < b.begin; });
  // The test printed just after two groups' figures, in their paragraph, that their row is
  // checked by: a t or an F of one effect df after means, a chi-square of one df after counts.
  const auto test_after = [&](std::size_t k) -> const meta::Reported* {
    if (k + 1 >= pieces.size() || !pieces[k + 1].result) return nullptr;
    const Piece& next = pieces[k + 1];
    const auto* r = std::get_if<meta::Reported>(&next.result->reading);
    if (!r || text.substr(pieces[k].end, next.begin - pieces[k].end).find("\n\n") !=
                  std::string_view::npos) {
      return nullptr;
    }
    const bool one_df = r->df1 && *r->df1 == 1;
    const bool fits = pieces[k].group ? r->statistic == meta::Statistic::t ||
                                            (r->statistic == meta::Statistic::F && one_df)
                                      : r->statistic == meta::Statistic::chisq && one_df;
    return fits ? r : nullptr;
  };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const Piece& piece = pieces[k];
    // Lines and characters up to the piece, counted on from the last.
    for (; at < piece.begin; ++at) {
      const unsigned char c = static_cast<unsigned char>(text[at]);
      if (c == '\n') {
        ++line;
        column = 1;
      } else if ((c & 0xC0) != 0x80) {
        ++column;
      }
    }
    if (piece.table) {
      Extracted e = piece.table->record;
      e.line = line;
      e.column = column;
      all.push_back(std::move(e));
      continue;
    }
    Extracted e;
    e.line = line;
    e.column = column;
    e.text = std::string(text.substr(piece.begin, piece.end - piece.begin));
    // One group's figures with the other's: the row, or why there is none.
    const auto two_groups = [&](const auto* one, const auto* other, const char* alone,
                                auto fill) {
      using Reading = std::decay_t<decltype(std::get<0>(one->reading))>;
      if (const auto* why = std::get_if<std::string>(&one->reading)) {
        e.error = *why;
      } else if (!other) {
        e.error = alone;
      } else {
        fill(std::get<Reading>(one->reading), std::get<Reading>(other->reading), e);
        Join(e.note, GroupsNamed(text, one->begin, one->end, other->begin, other->end));
        // The groups with their test: one study, the test checked against the groups' figures.
        if (const meta::Reported* test = test_after(k)) {
          const Piece& next = pieces[++k];
          e.text = std::string(text.substr(piece.begin, next.end - piece.begin));
          e.reported = OneLine(text.substr(next.begin, next.end - next.begin));
          WithTest(*test, decimal, e);
        }
      }
      all.push_back(std::move(e));
    };
    if (piece.count) {
      two_groups(piece.count, piece.other_count,
                 "one group's events: the other group's are not printed beside them", FillCounts);
      continue;
    }
    if (piece.group) {
      two_groups(piece.group, piece.other_group,
                 "one group's mean: the other group's is not printed beside it", FillGroups);
      continue;
    }
    if (piece.estimate) {
      if (const auto* why = std::get_if<std::string>(&piece.estimate->reading)) {
        e.error = *why;
      } else {
        FillEstimate(std::get<meta::Estimate>(piece.estimate->reading), e);
      }
      all.push_back(std::move(e));
      continue;
    }
    const meta::Found& found = *piece.result;
    e.reported = found.alone.empty() ? OneLine(e.text) : found.alone;
    if (const auto* why = std::get_if<std::string>(&found.reading)) {
      e.error = *why;
      all.push_back(std::move(e));
      continue;
    }
    FillResult(std::get<meta::Reported>(found.reading), e);
    all.push_back(std::move(e));
  }
  return all;
}

void ExtractAll(std::string_view text, char decimal,
                const std::function<void(const Extracted&)>& each) {
  std::size_t page = 1;
  for (std::string_view rest_of_text = text; !rest_of_text.empty(); ++page) {
    const std::size_t feed = rest_of_text.find('\f');
    const std::string_view page_text = rest_of_text.substr(0, feed);
    rest_of_text.remove_prefix(feed == std::string_view::npos ? rest_of_text.size() : feed + 1);
    // A piece at a time: a long text is read in the memory of a paragraph or so.
    std::size_t line = 1;
    for (std::string_view rest = page_text; !rest.empty();) {
      const std::string_view piece = rest.substr(0, PieceEnd(rest));
      for (Extracted& e : Extract(piece, decimal, line)) {
        e.page = page;
        each(e);
      }
      line += static_cast<std::size_t>(std::count(piece.begin(), piece.end(), '\n'));
      rest.remove_prefix(piece.size());
    }
  }
}

void WriteExtracted(const Extracted& e, char sep, char decimal, std::string& out) {
  const auto number = [&](std::string text) {
    if (decimal != '.') std::replace(text.begin(), text.end(), '.', decimal);
    return text;
  };
  const auto put = [&](std::string_view field) {
    WriteField(field, sep, out);
    out += sep;
  };
  put(std::to_string(e.page));
  put(std::to_string(e.line));
  put(std::to_string(e.column));
  put(e.text);
  put(e.statistic);
  put(number(e.df1));
  put(number(e.df2));
  put(number(e.n));
  put(number(e.value));
  put(e.p);
  put(number(e.p_computed));
  put(e.check);
  put(e.note);
  put(e.error);
  put(e.reported);
  for (const std::string& name : kValueColumns) {
    std::string value;
    for (const auto& [column, v] : e.columns) {
      if (column == name) value = number(v);
    }
    put(value);
  }
  out.back() = '\n';
}

}  // namespace quorvane::cli
