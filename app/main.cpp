// quorvane: starts the calculator window and runs it until it is closed.
#include <QApplication>
#include <QWidget>

#include "form1.h"

int main(int argc, char** argv) {
  // The program takes no command line: Qt is shown the program name only.
  int qt_argc = argc > 0 ? 1 : 0;
  QApplication app(qt_argc, argv);
  app.setApplicationName(QStringLiteral("Quorvane"));
  const auto form = quorvane::ui::CreateForm1();
  form->show();
  return app.exec();
}
