// The reference tables that the seeded R scripts in tests/meta write: read as CSV (quotes and
// doubled quotes, blanks around fields dropped), numbers read as R printed them.
#pragma once

#include <charconv>
#include <fstream>
#include <string>
#include <vector>

namespace quorvane::test {

inline std::vector<std::vector<std::string>> ReadReference(const std::string& path) {
  const auto trimmed = [](std::string f) {
    while (!f.empty() && f.front() == ' ') f.erase(0, 1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\r')) f.pop_back();
    return f;
  };
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        fields.push_back(trimmed(field));
        field.clear();
      } else {
        field += c;
      }
    }
    fields.push_back(trimmed(field));
    rows.push_back(fields);
  }
  return rows;
}

inline double ReadNumber(const std::string& text) {
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

}  // namespace quorvane::test
