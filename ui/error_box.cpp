#include "error_box.h"

#include <QMessageBox>
#include <QString>

namespace quorvane::ui {

void ShowErrorBox(QWidget* form, const CalcError& error) {
  // "Run-time error 'N':" and the description on its own line.
  const QString text =
      QStringLiteral("Run-time error '%1':\n\n%2").arg(error.number()).arg(error.what());
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvane"), text, QMessageBox::Ok, form);
  box.setAccessibleName(QStringLiteral("Quorvane"));
  box.setAccessibleDescription(box.text());
  box.exec();
}

}  // namespace quorvane::ui
