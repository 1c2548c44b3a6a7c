/*
 * Fits, paints and selects a result text without QLabel's own drawing. A new text, nominal font or
 * size leads to Refit, which settles the font and wrap_. Painting and mouse hits then each rebuild
 * the same line layout from those two, so a click lands on the character drawn there. The mouse
 * handlers move anchor_ and cursor_, from which painting and copying take the selection.
 */
#include "result_label.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "look.h"
#include "text_fit.h"

namespace quorvane::ui {

namespace {

// Lays `text` out in lines no wider than `width`, broken anywhere (a number has no blanks to
// break at), or on one line; returns the size it takes.
QSizeF LayOutLines(QTextLayout& layout, const QString& text, const QFont& font, int width,
                   bool wrap) {
  layout.setText(text);
  layout.setFont(font);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAnywhere : QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0, widest = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the height and natural width are read. Without wrapping, a long
    // text still reports its full natural width, which is how LargestFitting learns that it is too
    // wide.
    line.setLineWidth(width);
    line.setLeadingIncluded(true);  // lines as far apart as in any other text of the window
    line.setPosition(QPointF(0, y));
    y += line.height();
    widest = std::max(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return {widest, y};
}

}  // namespace

void ResultLabel::SetNominalFont(const QFont& font) {
  nominal_ = font;
  Refit();
}

void ResultLabel::ShowResult(const QString& text) {
  setText(text);
  setAccessibleName(text);
  // The old positions refer to the previous text, so the selection is dropped.
  anchor_ = cursor_ = 0;
  Refit();
}

QString ResultLabel::Selection() const {
  // The cursor may lie before the anchor after a drag to the left: anchor 7 and cursor 3 give the
  // four characters from 3.
  const auto [from, to] = std::minmax(anchor_, cursor_);
  return text().mid(from, to - from);
}

void ResultLabel::Copy() const {
  QGuiApplication::clipboard()->setText(Selection().isEmpty() ? text() : Selection());
}

// Chooses between one line and wrapping. Wrapping is tried only when the one-line font falls below
// kLegibleShare of the nominal size, and is kept only if it allows a larger font. The comparisons
// use point sizes, so nominal_ has to be set in points.
void ResultLabel::Refit() {
  const QString shown = text();
  const auto extent = [&](bool wrap) {
    return [&, wrap](const QFont& font) {
      QTextLayout layout;
      return LayOutLines(layout, shown, font, width(), wrap);
    };
  };
  const QFont one_line = LargestFitting(nominal_, size(), extent(false));
  wrap_ = false;
  QFont chosen = one_line;
  if (one_line.pointSizeF() < nominal_.pointSizeF() * form::kLegibleShare) {
    const QFont wrapped = LargestFitting(nominal_, size(), extent(true));
    if (wrapped.pointSizeF() > one_line.pointSizeF()) {
      chosen = wrapped;
      wrap_ = true;
    }
  }
  setFont(chosen);
  update();
}

void ResultLabel::LayOut(QTextLayout& layout) const {
  LayOutLines(layout, text(), font(), width(), wrap_);
}

// Draws from the top left corner of the widget, the same origin that PositionAt assumes. The
// selection is passed as a format range, so it follows the text across wrapped lines.
void ResultLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QTextLayout layout;
  LayOut(layout);
  QList<QTextLayout::FormatRange> selections;
  if (anchor_ != cursor_) {
    QTextLayout::FormatRange range;
    range.start = std::min(anchor_, cursor_);
    range.length = std::abs(anchor_ - cursor_);
    range.format.setBackground(palette().brush(QPalette::Highlight));
    range.format.setForeground(palette().brush(QPalette::HighlightedText));
    selections << range;
  }
  painter.setPen(palette().color(QPalette::WindowText));
  layout.draw(&painter, QPointF(0, 0), selections);
}

void ResultLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // Both the font and the line breaks depend on the box, so they are worked out again.
  Refit();
}

int ResultLabel::PositionAt(QPointF point) const {
  QTextLayout layout;
  LayOut(layout);
  if (layout.lineCount() == 0) return 0;
  // A point below all lines counts as on the last one; a point above the first is caught by the
  // first pass of the loop.
  QTextLine line = layout.lineAt(layout.lineCount() - 1);
  for (int i = 0; i < layout.lineCount(); ++i) {
    if (point.y() < layout.lineAt(i).rect().bottom()) {
      line = layout.lineAt(i);
      break;
    }
  }
  return line.xToCursor(point.x());
}

void ResultLabel::Select(int anchor, int cursor) {
  anchor_ = anchor;
  cursor_ = cursor;
  update();
}

void ResultLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
  const int at = PositionAt(event->position());
  // Anchor and cursor together make an empty selection, which clears the old one and fixes the
  // start of a drag.
  Select(at, at);
}

void ResultLabel::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return QLabel::mouseMoveEvent(event);
  Select(anchor_, PositionAt(event->position()));
}

void ResultLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
  // X11's primary selection: what is selected can be pasted with the middle button.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection() && !Selection().isEmpty()) {
    clipboard->setText(Selection(), QClipboard::Selection);
  }
}

void ResultLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QLabel::mouseDoubleClickEvent(event);
  // The anchor goes to 0, so dragging on with the button held selects from the start of the text.
  Select(0, static_cast<int>(text().size()));
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection() && !text().isEmpty()) {
    clipboard->setText(text(), QClipboard::Selection);
  }
}

void ResultLabel::contextMenuEvent(QContextMenuEvent* event) {
  if (text().isEmpty()) return;
  QMenu menu(this);
  // Copy takes the selection, or the whole result when nothing is selected.
  QAction* copy = menu.addAction(QStringLiteral("Copy"));
  QAction* select_all = menu.addAction(QStringLiteral("Select All"));
  // Blocks until the menu closes and returns null when it is dismissed, which matches neither
  // action.
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == copy) {
    Copy();
  } else if (chosen == select_all) {
    Select(0, static_cast<int>(text().size()));
  }
}

}  // namespace quorvane::ui
