// The one click path that serves all seven buttons of the window, as the wiring table says.
#pragma once

#include "error_box.h"
#include "numbers.h"
#include "wiring_table.h"

class QWidget;

namespace quorvane::ui {

// The separator of the user's locale (QLocale's default), for the core.
DecimalSeparator SeparatorOfLocale();

// A click: reads the wire's input boxes, runs its calculation and writes each result into its
// label as it arrives, so an X² written before a failure stays shown; a result the calculation
// does not give (d for more than one df) clears its label. A CalcError goes to `present_error`;
// nothing else in the window changes.
void Click(QWidget* form, const form::Wire& wire, const ErrorPresenter& present_error);

}  // namespace quorvane::ui
