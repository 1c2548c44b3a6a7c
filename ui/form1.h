// The calculator window: Form1 built from the control table, its picture, its wired buttons and
// the presentation of calculation errors.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <memory>

#include "control_table.h"
#include "wiring.h"

class QWidget;

namespace quorvane::ui {

// Twips to Qt's device-independent pixels: 15 twips a pixel, rounded to the nearest.
int Pixels(int twips);
QRect PixelRect(const ControlSpec& control);

QColor BackColour(Back back);
inline const QColor kOrange{255, 128, 0};

// The one place where fonts are chosen: an Arial-metric sans in place of "MS Sans Serif".
QFont ControlFont(FontSpec spec);

// The five critical values of chi-square with one df, drawn as the 305 x 296 picture.
QPixmap CriticalValuesPicture();

// "Run-time error 'N':" and the description on its own line.
QString ErrorMessageText(const CalcError& error);

// The modal message box titled "Quorvane" with one OK button.
void ShowErrorBox(QWidget* form, const CalcError& error);

// Builds Form1, not yet shown, with the focus set to go to Text1.
std::unique_ptr<QWidget> CreateForm1(ErrorPresenter present_error = ShowErrorBox);

}  // namespace quorvane::ui
