/*
 * Converts between twips, pixels, zooms and window rectangles, keeping no state between calls.
 * StartPlacement draws on most of the rest: it picks a zoom step, lowers it to what ZoomThatFits
 * allows, and hands the zoomed rectangle to Placed. ZoomOf goes the other way, from a client size
 * to a zoom, which may lie between two steps; SteppedZoom accepts such a zoom.
 */
#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quorvane::ui {

int Pixels(int twips, double zoom) {
  return static_cast<int>(std::lround(twips * zoom / form::kTwipsPerPixel));
}

QSize ZoomedSize(double zoom) {
  return QSize(static_cast<int>(std::lround(kLayoutSize.width() * zoom)),
               static_cast<int>(std::lround(kLayoutSize.height() * zoom)));
}

double ZoomOf(QSize size) {
  // A window sized to a zoom step is at that step exactly, whatever the rounding to pixels.
  for (double step : kZoomSteps) {
    // At 1.1 the height 391 becomes 430.1, rounded to 430, and 430 / 391 is only 1.0997. Without
    // this match, SteppedZoom would go up from there to 1.1 again.
    if (ZoomedSize(step) == size) return step;
  }
  return std::max(1.0, std::min(static_cast<double>(size.width()) / kLayoutSize.width(),
                                static_cast<double>(size.height()) / kLayoutSize.height()));
}

QRect Placed(QRect available, QMargins frame, QRect client) {
  const QRect whole = client.marginsAdded(frame);
  if (available.contains(whole)) return client;
  QPoint corner = available.topLeft() + QPoint((available.width() - whole.width()) / 2,
                                               (available.height() - whole.height()) / 2);
  // Too large to centre: keep the title bar on the screen.
  corner = QPoint(std::max(corner.x(), available.left()), std::max(corner.y(), available.top()));
  return QRect(corner + QPoint(frame.left(), frame.top()), client.size());
}

double ZoomThatFits(QRect available, QMargins frame) {
  const QSize room = available.size().shrunkBy(frame);
  return std::min(static_cast<double>(room.width()) / kLayoutSize.width(),
                  static_cast<double>(room.height()) / kLayoutSize.height());
}

Placement StartPlacement(QRect available, QMargins frame, double desktop_text_ratio) {
  // The step nearest to what the desktop asks for, but no step larger than fits the screen.
  double zoom = kZoomSteps.front();
  for (double step : kZoomSteps) {
    // The strict comparison keeps the smaller step on a tie: 2.25 gives 2, not 2.5.
    if (std::abs(step - desktop_text_ratio) < std::abs(zoom - desktop_text_ratio)) zoom = step;
  }
  const double fits = ZoomThatFits(available, frame);
  // Stops at 1 even where that does not fit; Placed then handles the overhang.
  while (zoom > kZoomSteps.front() && zoom > fits) {
    zoom = *std::prev(std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom));
  }
  const QRect at_layout_place(QPoint(Pixels(form::kFormLeft, 1), Pixels(form::kFormTop, 1)),
                              ZoomedSize(zoom));
  return {zoom, Placed(available, frame, at_layout_place)};
}

double SteppedZoom(double now, int direction) {
  if (direction > 0) {
    const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), now);
    return next == kZoomSteps.end() ? kZoomSteps.back() : *next;
  }
  if (direction < 0) {
    // The step before the first one not below `now` is strictly smaller: 1.3 gives 1.25, and 1.25
    // gives 1.1.
    const auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), now);
    return below == kZoomSteps.begin() ? kZoomSteps.front() : *std::prev(below);
  }
  return kZoomSteps.front();
}

}  // namespace quorvane::ui
