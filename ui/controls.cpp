/*
 * Turns rows of the control table into Qt widgets and fits them to a zoom. MakeControl runs once
 * per control and sets what does not depend on size: widget type, colours, focus policy,
 * accessible texts and object name. LayOutControl can then run again at each resize; it sets the
 * geometry first and derives the font from the resulting box. Button captions appear only in that
 * second step, since their line breaks depend on the font chosen there.
 */
#include "controls.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "colours_and_fonts.h"
#include "geometry.h"
#include "picture.h"
#include "result_label.h"
#include "text_fit.h"

namespace quorvane::ui {

using form::ControlKind;
using form::ControlSpec;

namespace {

// A label counts as an output when its table row has a non-null accessible text; the other labels
// are fixed captions.
bool IsOutput(const ControlSpec& c) {
  return c.kind == ControlKind::Label && c.accessible;
}

QColor BackColour(form::Back back) {
  return Colour(form::ColourOf(back));
}

}  // namespace

QWidget* MakeControl(const ControlSpec& c, QWidget* form, const QString& decimal_point) {
  const QString caption = QString::fromUtf8(c.caption);
  QWidget* widget = nullptr;
  switch (c.kind) {
    case ControlKind::Label: {
      if (IsOutput(c)) {
        // Results can be selected and copied, but no label enters the focus chain.
        auto* result = new ResultLabel(form);
        result->setAccessibleDescription(QString::fromUtf8(c.accessible));
        result->setCursor(Qt::IBeamCursor);
        widget = result;
      } else {
        auto* label = new QLabel(caption, form);
        // Without this, QLabel guesses the format, and a caption that resembles markup would be
        // rendered as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setMargin(0);
        label->setIndent(0);
        widget = label;
      }
      widget->setFocusPolicy(Qt::NoFocus);
      SetColours(widget, BackColour(c.back));
      break;
    }
    case ControlKind::TextBox: {
      auto* box = new QLineEdit(caption, form);
      box->setMaxLength(std::numeric_limits<int>::max());  // no length limit
      box->setAccessibleName(QString::fromUtf8(c.accessible));
      SetColours(box, BackColour(c.back));
      widget = box;
      break;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(form);
      button->setAutoDefault(false);  // Enter and Escape press nothing
      button->setDefault(false);
      // The button has no text until it is laid out, so its accessible name comes from the table.
      button->setAccessibleName(QString::fromUtf8(c.accessible));
      widget = button;
      break;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(form);
      picture->setPixmap(CriticalValuesPicture(decimal_point));
      picture->setScaledContents(true);  // stretched to the box, proportions and all
      picture->setFocusPolicy(Qt::NoFocus);
      // The values drawn in the pixmap are also spelled out here, as a screen reader cannot read
      // them from the image.
      picture->setAccessibleName(QString::fromUtf8(c.accessible) + ": " +
                                 CriticalValueLines(decimal_point).join("; "));
      widget = picture;
      break;
    }
  }
  // Form1 finds the buttons to wire by this name, so it must match the wiring table.
  widget->setObjectName(QString::fromLatin1(c.name));
  return widget;
}

void LayOutControl(const ControlSpec& c, QWidget* widget, double zoom, QPoint origin) {
  widget->setGeometry(origin.x() + Pixels(c.left, zoom), origin.y() + Pixels(c.top, zoom),
                      Pixels(c.width, zoom), Pixels(c.height, zoom));
  // The picture is a QLabel too and would otherwise enter the text fitting below.
  if (c.kind == ControlKind::Picture) return;
  const QFont nominal = ControlFont(c.font, zoom);
  if (auto* result = qobject_cast<ResultLabel*>(widget)) {
    result->SetNominalFont(nominal);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    const QString text = label->text();
    // The label's own width makes the text wrap as it will on screen, while the height is left
    // practically open.
    const QRect unbounded(0, 0, label->width(), std::numeric_limits<int>::max() / 2);
    label->setFont(LargestFitting(nominal, label->size(), [&](const QFont& font) {
      return QSizeF(
          QFontMetrics(font)
              .boundingRect(unbounded, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
              .size());
    }));
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    // Taken from the table because the button's own text already holds the line breaks of the
    // previous layout.
    const QString caption = QString::fromUtf8(c.caption);
    // The captions break where they break at the layout's size, whatever the zoom.
    const int line_width = static_cast<int>(std::lround(
        (Pixels(c.width, 1) - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin)) * zoom));
    QStyleOptionButton option;
    option.initFrom(button);
    // The room left inside the style's frame, which depends on the geometry set above.
    const QSize inside =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size();
    // Each candidate font is measured with its own wrapping: the widest line by the number of
    // lines times the line height.
    const QFont font = LargestFitting(nominal, inside, [&](const QFont& f) {
      const QFontMetrics metrics(f);
      const QStringList lines = WrappedCaption(caption, f, line_width).split('\n');
      int widest = 0;
      for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
      return QSizeF(widest, lines.size() * metrics.height());
    });
    button->setFont(font);
    button->setText(WrappedCaption(caption, font, line_width));
  } else {
    widget->setFont(nominal);
  }
}

}  // namespace quorvane::ui
