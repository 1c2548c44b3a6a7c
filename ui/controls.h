// The window's controls made from the control table, and each laid out at a zoom.
#pragma once

#include <QPoint>
#include <QString>

#include "control_table.h"

class QWidget;

namespace quorvane::ui {

// Makes the control `c` as a child of `form`, named as the table names it; the picture shows
// `decimal_point` for the full stop.
QWidget* MakeControl(const form::ControlSpec& c, QWidget* form, const QString& decimal_point);

// Places the control at the zoom and sizes its text: a text that does not fit its box at the
// layout's size (a wider face standing in, a long result) is shown smaller rather than cut.
void LayOutControl(const form::ControlSpec& c, QWidget* widget, double zoom, QPoint origin);

}  // namespace quorvane::ui
