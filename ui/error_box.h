// How the window shows a calculation error: the old run-time error box.
#pragma once

#include <functional>

#include "numbers.h"

class QWidget;

namespace quorvane::ui {

// Shows a calculation error to the user; the window stays open and unchanged.
using ErrorPresenter = std::function<void(QWidget* form, const CalcError& error)>;

// The modal message box titled "Quorvane" with one OK button.
void ShowErrorBox(QWidget* form, const CalcError& error);

}  // namespace quorvane::ui
