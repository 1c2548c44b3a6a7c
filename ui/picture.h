// The picture of Image1: the five critical values of chi-square with one df, drawn with the
// locale's decimal separator.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace quorvane::ui {

// The picture's lines, "probability = value", with `decimal_point` for the full stop.
QStringList CriticalValueLines(const QString& decimal_point);

// The lines drawn as the 305 x 296 picture.
QPixmap CriticalValuesPicture(const QString& decimal_point);

}  // namespace quorvane::ui
