// The calculator window: Form1 built from the control table, its picture, its wired buttons and
// the presentation of calculation errors.
#pragma once

#include <QPixmap>
#include <memory>

#include "control_table.h"
#include "wiring.h"

class QWidget;

namespace quorvane::ui {

// The five critical values of chi-square with one df, drawn as the 305 x 296 picture.
QPixmap CriticalValuesPicture();

// The modal message box titled "Quorvane" with one OK button.
void ShowErrorBox(QWidget* form, const CalcError& error);

// Builds Form1, not yet shown, with the focus set to go to Text1.
std::unique_ptr<QWidget> CreateForm1(ErrorPresenter present_error = ShowErrorBox);

}  // namespace quorvane::ui
