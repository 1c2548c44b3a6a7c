#include "colours_and_fonts.h"

#include <QPalette>
#include <QWidget>

namespace quorvane::ui {

QColor Colour(form::Rgb rgb) {
  return QColor(rgb.r, rgb.g, rgb.b);
}

QFont ControlFont(form::FontSpec spec, double zoom) {
  QFont font;
  // Liberation Sans (fonts-liberation2) has Arial's metrics, as close as a free face comes to
  // the old sans the layout was drawn for; the system sans steps in where it is missing.
  font.setFamilies({"Liberation Sans", "Arimo", "Arial", "Sans Serif"});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSizeF((spec.points > 0 ? spec.points : form::kDefaultPoints) * zoom);
  font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
  return font;
}

void SetColours(QWidget* widget, QColor back) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::WindowText, Colour(form::kText));
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Text, Colour(form::kText));
  palette.setColor(QPalette::Highlight, Colour(form::kSelection));
  palette.setColor(QPalette::HighlightedText, Colour(form::kSelectedText));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

}  // namespace quorvane::ui
