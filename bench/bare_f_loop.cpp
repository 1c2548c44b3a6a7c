// Baseline for `quorvane-calc batch` on f records: the same parsing, closed-form formulas,
// truncation and printing, with no validation and no error checks. Reads standard input.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

int main() {
  char* line = nullptr;
  std::size_t capacity = 0;
  std::string out;
  const auto put = [&](double v) {
    char buf[32];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, std::floor(v * 10000) / 10000,
                                  std::chars_format::general, 15)
                        .ptr);
  };
  for (ssize_t n; (n = getline(&line, &capacity, stdin)) > 0;) {
    const char* field[5];
    const char* end = line + n - 1;  // at the line end
    field[0] = line;
    for (int i = 1; i < 5; ++i) field[i] = std::strchr(field[i - 1], '\t') + 1;
    float f, dfx, dfe;  // read as Singles, computed in Double
    std::from_chars(field[2], field[3] - 1, f);
    std::from_chars(field[3], field[4] - 1, dfx);
    std::from_chars(field[4], end, dfe);
    const bool bg = field[1][0] == 'b';
    const double F = f;
    if (dfx == 1)
      put(bg ? 2 * std::sqrt(F) / std::sqrt(dfe + 2.0) : std::sqrt(F) / std::sqrt(dfe + 1.0));
    out += '\t';
    const float x = dfx * static_cast<double>(f);
    put(std::sqrt(x / (x + static_cast<double>(dfe))));
    out += '\n';
    if (out.size() > 1 << 16) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::free(line);
}
