// The calculator window: Form1 built from the control table, with its wired buttons and its zoom
// keys, placed for the primary screen.
#pragma once

#include <memory>

#include "error_box.h"

class QWidget;

namespace quorvane::ui {

// Builds Form1, not yet shown, placed and zoomed for the primary screen, with the focus set to go
// to Text1. Calculation errors go to `present_error`.
std::unique_ptr<QWidget> CreateForm1(ErrorPresenter present_error = ShowErrorBox);

}  // namespace quorvane::ui
