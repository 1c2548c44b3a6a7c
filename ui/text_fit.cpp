/*
 * Searches for a font scale by trial measurement and breaks captions at blanks, keeping no state
 * but a compiled pattern.
 */
#include "text_fit.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace quorvane::ui {

namespace {

QFont Scaled(const QFont& nominal, int per_mille) {
  QFont font = nominal;
  if (nominal.pointSizeF() > 0) {
    font.setPointSizeF(nominal.pointSizeF() * per_mille / 1000.0);
  } else {
    // A font set in pixels reports a point size of -1. The size must stay above zero, hence the
    // floor of 1.
    font.setPixelSize(std::max(1, nominal.pixelSize() * per_mille / 1000));
  }
  return font;
}

}  // namespace

QFont LargestFitting(const QFont& nominal, QSize box,
                     const std::function<QSizeF(const QFont&)>& extent) {
  const auto fits = [&](int per_mille) {
    const QSizeF needed = extent(Scaled(nominal, per_mille));
    return needed.width() <= box.width() && needed.height() <= box.height();
  };
  if (fits(1000)) return nominal;
  // Halving assumes that a smaller font never needs more room. With 750 the largest scale that
  // fits, the first probe, 550, raises low, and the search ends at low 750, high 751.
  int low = 100, high = 1000;  // the answer lies in [low, high); low is taken when nothing fits
  while (high - low > 1) {
    const int mid = (low + high) / 2;
    (fits(mid) ? low : high) = mid;
  }
  return Scaled(nominal, low);
}

QString WrappedCaption(const QString& caption, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  QStringList lines;
  QString line;
  static const QRegularExpression kWord(QStringLiteral(" *[^ ]+"));
  for (auto it = kWord.globalMatch(caption); it.hasNext();) {
    const QString piece = it.next().captured();
    // Each piece carries the blanks before its word. A single word wider than `width` is not split
    // and gets its own line.
    if (!line.isEmpty() && metrics.horizontalAdvance(line + piece) > width) {
      lines << line;
      line = piece.trimmed();
    } else {
      line += line.isEmpty() ? piece.trimmed() : piece;
    }
  }
  lines << line;
  return lines.join(QLatin1Char('\n'));
}

}  // namespace quorvane::ui
