// Helper for the end-to-end test and the screenshot script, for what xdotool cannot do:
//   xtool close WINDOW_ID   sends WM_DELETE_WINDOW, as a window manager does when the user closes
//   xtool grab FILE.png [WINDOW_ID]   saves a window, or the whole screen, as PNG
//   xtool contrast FILE.png   measures, on a grab of the window, the contrast of the text of every
//     label and box against its background; prints the lowest, fails below 4.5:1 or where a
//     control shows no text; prints how dark the desktop's buttons are
// clang-format off
// Qt first: Xlib defines macros (Status, Bool) that Qt's headers refuse to follow.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <X11/Xlib.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../contrast.h"
#include "control_table.h"

namespace {

int Close(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 2;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
  XCloseDisplay(display);  // flushes the event
  return sent ? 0 : 1;
}

int Grab(int argc, char** argv, const char* file, WId window) {
  QGuiApplication app(argc, argv);
  return app.primaryScreen()->grabWindow(window).save(QString::fromLocal8Bit(file), "PNG") ? 0 : 1;
}

int Contrast(const char* file) {
  const QImage image(QString::fromLocal8Bit(file));
  if (image.isNull()) return 2;
  // The layout fills the window at one zoom, centred.
  const double zoom = std::max(1.0, std::min(image.width() / 768.0, image.height() / 391.0));
  const int left = static_cast<int>((image.width() - std::lround(768 * zoom)) / 2);
  const int top = static_cast<int>((image.height() - std::lround(391 * zoom)) / 2);
  const auto px = [zoom](int twips) { return static_cast<int>(std::lround(twips * zoom / 15.0)); };
  double lowest = 21;
  int failed = 0;
  for (const quorvane::form::ControlSpec& c : quorvane::form::kControls) {
    const QRect box(left + px(c.left), top + px(c.top), px(c.width), px(c.height));
    if (c.kind == quorvane::form::ControlKind::Button) {
      // The buttons follow the desktop: their face shows whether its dark theme is in force.
      const QColor face = quorvane::test::MeasureTextContrast(image, box).background;
      std::printf("%-8s face %s, luminance %.3f\n", c.name, qPrintable(face.name()),
                  quorvane::test::Luminance(face));
      continue;
    }
    // Inside the box, clear of the few pixels where neighbours overlap.
    const auto m = quorvane::test::MeasureTextContrast(image, box.adjusted(2, 2, -2, -2));
    lowest = std::min(lowest, m.ratio);
    const bool ok = m.ratio >= 4.5;
    failed += !ok;
    std::printf("%-8s %s on %s  %5.2f:1%s\n", c.name, qPrintable(m.text.name()),
                qPrintable(m.background.name()), m.ratio, ok ? "" : "  TOO LOW");
  }
  std::printf("lowest contrast %.2f:1\n", lowest);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "close") == 0)
    return Close(std::strtoul(argv[2], nullptr, 0));
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "grab") == 0) {
    return Grab(argc, argv, argv[2], argc == 4 ? std::strtoul(argv[3], nullptr, 0) : 0);
  }
  if (argc == 3 && std::strcmp(argv[1], "contrast") == 0) {
    QGuiApplication app(argc, argv);
    return Contrast(argv[2]);
  }
  std::fputs(
      "usage: xtool close WINDOW_ID | xtool grab FILE.png [WINDOW_ID] | xtool contrast FILE.png\n",
      stderr);
  return 2;
}
