// Where the window stands and how large it is drawn: the zoom steps, the zoom that a window size
// means, and the start placement on a screen. Pure functions of sizes, no widgets.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <array>

#include "control_table.h"
#include "look.h"

namespace quorvane::ui {

// Twips to Qt's device-independent pixels at the given zoom.
int Pixels(int twips, double zoom);

// The layout's own size in pixels, to the nearest: 768 x 391. The window is never smaller.
inline constexpr QSize kLayoutSize{
    (form::kFormWidth * 2 + form::kTwipsPerPixel) / (2 * form::kTwipsPerPixel),
    (form::kFormHeight * 2 + form::kTwipsPerPixel) / (2 * form::kTwipsPerPixel)};

// The zoom of Ctrl++ and Ctrl+-, in steps as a browser takes them.
inline constexpr std::array<double, 10> kZoomSteps = {1, 1.1, 1.25, 1.5, 1.75, 2, 2.5, 3, 4, 5};

// The layout's size at a zoom, in whole pixels.
QSize ZoomedSize(double zoom);

// The zoom at which the layout fills a client area of `size` (whole, proportions kept).
double ZoomOf(QSize size);

// Where a window whose client area is `client` goes on a screen with `available` area, given the
// frame around its client area: where it is when the whole frame fits, else centred.
QRect Placed(QRect available, QMargins frame, QRect client);

// The largest zoom whose window fits `available` with its frame.
double ZoomThatFits(QRect available, QMargins frame);

// The start: the zoom that the desktop's text size asks for (`desktop_text_ratio`, its font over
// the usual 10 pt), as far as the screen allows, at the layout's own place where that fits.
struct Placement {
  double zoom;
  QRect client;
};
Placement StartPlacement(QRect available, QMargins frame, double desktop_text_ratio);

// The zoom one step up (+1) or down (-1) from `now`, or back to 1 (0).
double SteppedZoom(double now, int direction);

}  // namespace quorvane::ui
