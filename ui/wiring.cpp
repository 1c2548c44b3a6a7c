// The click path shared by the seven buttons.
#include "wiring.h"

#include <QByteArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

namespace quorvane::ui {

DecimalSeparator SeparatorOfLocale() {
  return DecimalSeparator{QLocale().decimalPoint().toUtf8().toStdString()};
}

namespace {

// The accessible name follows the text, so a screen reader reads out the value shown.
void ShowResult(QLabel* label, const QString& text) {
  label->setText(text);
  label->setAccessibleName(text);
}

}  // namespace

void Click(QWidget* form, const Wire& wire, const ErrorPresenter& present_error) {
  Request request{wire.kind, wire.design, wire.df, {}};
  std::array<QByteArray, 4> texts;
  for (std::size_t i = 0; i < wire.inputs.size() && wire.inputs[i]; ++i) {
    texts[i] = form->findChild<QLineEdit*>(wire.inputs[i])->text().toUtf8();
    request.inputs[i] = std::string_view(texts[i].constData(), texts[i].size());
  }
  std::size_t next_output = 0;
  try {
    RunRequest(request, SeparatorOfLocale(), [&](const char*, const std::string* text) {
      QLabel* label = form->findChild<QLabel*>(wire.outputs[next_output++]);
      if (text) ShowResult(label, QString::fromStdString(*text));  // no d: the label keeps its text
    });
  } catch (const CalcError& error) {
    present_error(form, error);
  }
}

}  // namespace quorvane::ui
