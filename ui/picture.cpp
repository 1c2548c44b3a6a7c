/*
 * Turns the table of critical values into text lines, finds one font size that suits them all, and
 * paints them from top to bottom in bands of equal height.
 */
#include "picture.h"

#include <QFontMetricsF>
#include <QPainter>

#include "colours_and_fonts.h"
#include "control_table.h"
#include "text_fit.h"

namespace quorvane::ui {

QStringList CriticalValueLines(const QString& decimal_point) {
  const auto local = [&](const char* number) {
    return QString::fromLatin1(number).replace(QLatin1Char('.'), decimal_point);
  };
  QStringList lines;
  for (const form::CriticalValue& v : form::kCriticalValues) {
    lines << local(v.probability) + " = " + local(v.value);
  }
  return lines;
}

QPixmap CriticalValuesPicture(const QString& decimal_point) {
  QPixmap picture(form::kPictureWidth, form::kPictureHeight);
  picture.fill(Colour(form::kOrange));
  QPainter painter(&picture);
  const QStringList lines = CriticalValueLines(decimal_point);
  // Whole-number division: 296 pixels over five lines gives 59 each, with one left at the bottom.
  // The table must not be empty.
  const int line_height = picture.height() / static_cast<int>(lines.size());
  const QRect line_box(0, 0, picture.width() - form::kPictureMargin, line_height);
  QFont nominal = ControlFont({0, true}, 1);
  // A size in pixels makes LargestFitting scale by pixels instead of points.
  nominal.setPixelSize(form::kPictureLinePixels);
  // A wider face than the one drawn for still keeps every line whole.
  painter.setFont(LargestFitting(nominal, line_box.size(), [&](const QFont& font) {
    QSizeF widest;
    for (const QString& line : lines) {
      // Collects the greatest width and the greatest height separately, so the one font chosen
      // suits every line.
      widest = widest.expandedTo(QFontMetricsF(font).boundingRect(line).size());
    }
    return widest;
  }));
  painter.setPen(Colour(form::kText));
  for (int i = 0; i < lines.size(); ++i) {
    painter.drawText(line_box.translated(form::kPictureMargin, i * line_height),
                     Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
  }
  return picture;
}

}  // namespace quorvane::ui
