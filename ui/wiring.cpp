// The click path shared by the seven buttons.
#include "wiring.h"

#include <QByteArray>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include "result_label.h"

namespace quorvane::ui {

DecimalSeparator SeparatorOfLocale() {
  return DecimalSeparator{QLocale().decimalPoint().toUtf8().toStdString()};
}

void Click(QWidget* form, const form::Wire& wire, const ErrorPresenter& present_error) {
  Request request{wire.kind, wire.design, wire.df, {}};
  std::array<QByteArray, 4> texts;
  for (std::size_t i = 0; i < wire.inputs.size() && wire.inputs[i]; ++i) {
    texts[i] = form->findChild<QLineEdit*>(wire.inputs[i])->text().toUtf8();
    request.inputs[i] = std::string_view(texts[i].constData(), texts[i].size());
  }
  std::size_t next_output = 0;
  try {
    RunRequest(request, SeparatorOfLocale(), [&](const char*, const std::string* text) {
      auto* label = form->findChild<ResultLabel*>(wire.outputs[next_output++]);
      // No d (an effect of more than one df): the d of an earlier click must not stand beside
      // this r as if it belonged to it.
      label->ShowResult(text ? QString::fromStdString(*text) : QString());
    });
  } catch (const CalcError& error) {
    present_error(form, error);
  }
}

}  // namespace quorvane::ui
