// Contrast of text against what is behind it, measured on pixels: the most common colour of an
// image is its background, the colour that differs most from it is the core of its text, and the
// two are compared by the WCAG 2 contrast ratio (1 to 21; 4.5 is the least for body text). A
// colour of fewer than four pixels is a stray, not text.
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace quorvane::test {

inline double Luminance(QColor colour) {
  const auto channel = [](double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
         0.0722 * channel(colour.blueF());
}

inline double ContrastRatio(QColor a, QColor b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextContrast {
  QColor background;
  QColor text;
  double ratio;  // 1 when the image holds a single colour: no text at all
};

inline TextContrast MeasureTextContrast(const QImage& image, QRect area = {}) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  if (area.isNull()) area = rgb.rect();
  area &= rgb.rect();
  QHash<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[rgb.pixel(x, y)];
  }
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) most = it.value(), background = it.key();
  }
  TextContrast result{QColor(background), QColor(background), 1.0};
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() < 4) continue;
    const double ratio = ContrastRatio(QColor(background), QColor(it.key()));
    if (ratio > result.ratio) result.text = QColor(it.key()), result.ratio = ratio;
  }
  return result;
}

}  // namespace quorvane::test
