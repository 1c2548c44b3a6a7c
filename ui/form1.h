// The calculator window: Form1 built from the control table, its picture, its wired buttons, its
// zoom, and the presentation of calculation errors.
#pragma once

#include <QMargins>
#include <QPixmap>
#include <QRect>
#include <array>
#include <memory>

#include "control_table.h"
#include "wiring.h"

class QWidget;

namespace quorvane::ui {

// The five critical values of chi-square with one df, drawn as the 305 x 296 picture, with the
// given decimal separator.
QPixmap CriticalValuesPicture(const QString& decimal_point);

// The modal message box titled "Quorvane" with one OK button.
void ShowErrorBox(QWidget* form, const CalcError& error);

// Builds Form1, not yet shown, placed and zoomed for the primary screen, with the focus set to go
// to Text1.
std::unique_ptr<QWidget> CreateForm1(ErrorPresenter present_error = ShowErrorBox);

// The layout's own size in pixels (15 twips a pixel, to the nearest): 768 x 391. The window is
// never smaller.
inline constexpr QSize kLayoutSize{(kFormWidth * 2 + 15) / 30, (kFormHeight * 2 + 15) / 30};

// The zoom of Ctrl++ and Ctrl+-, in steps as a browser takes them.
inline constexpr std::array<double, 10> kZoomSteps = {1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4, 5};

// The zoom at which the layout fills a client area of `size` (whole, proportions kept).
double ZoomOf(QSize size);

// Where a window whose client area is `client` goes on a screen with `available` area, given the
// frame around its client area: where it is when the whole frame fits, else centred.
QRect Placed(QRect available, QMargins frame, QRect client);

// The start: the zoom that the desktop's text size asks for (`desktop_text_ratio`, its font over
// the usual 10 pt), as far as the screen allows, at the layout's own place where that fits.
struct Placement {
  double zoom;
  QRect client;
};
Placement StartPlacement(QRect available, QMargins frame, double desktop_text_ratio);

}  // namespace quorvane::ui
