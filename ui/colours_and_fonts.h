// The layout's look in Qt's terms: its colours, its one choice of fonts, and the colours a
// control brings with it whatever the desktop's palette.
#pragma once

#include <QColor>
#include <QFont>

#include "control_table.h"

class QWidget;

namespace quorvane::ui {

QColor Colour(form::Rgb rgb);

// The font of a control at a zoom: an Arial-metric sans in place of "MS Sans Serif".
QFont ControlFont(form::FontSpec spec, double zoom);

// The widget's background and every text colour it may show, whatever the desktop's palette.
void SetColours(QWidget* widget, QColor back);

}  // namespace quorvane::ui
