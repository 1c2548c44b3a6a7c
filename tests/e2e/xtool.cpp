// Helper for the end-to-end test and the screenshot script, for what xdotool cannot do:
//   xtool close WINDOW_ID   sends WM_DELETE_WINDOW, as a window manager does when the user closes
//   xtool grab FILE.png [WINDOW_ID]   saves a window, or the whole screen, as PNG
// clang-format off
// Qt first: Xlib defines macros (Status, Bool) that Qt's headers refuse to follow.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <X11/Xlib.h>
// clang-format on

#include <cstdio>
#include <cstdlib>
#include <cstring>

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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "close") == 0)
    return Close(std::strtoul(argv[2], nullptr, 0));
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "grab") == 0) {
    return Grab(argc, argv, argv[2], argc == 4 ? std::strtoul(argv[3], nullptr, 0) : 0);
  }
  std::fputs("usage: xtool close WINDOW_ID | xtool grab FILE.png [WINDOW_ID]\n", stderr);
  return 2;
}
