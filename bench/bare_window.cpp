// Baselines for the window's start: a bare Qt window of the same size that only opens, and with
// the argument "text", the same window showing one line of text (so it pays the font setup).
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.resize(768, 391);
  if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
    new QLabel(QStringLiteral("Quorvane"), &window);
  }
  window.show();
  return app.exec();
}
