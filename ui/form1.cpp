// Builds Form1 from the control table.
#include "form1.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quorvane::ui {

namespace {

const QColor kOrange{255, 128, 0};

// Twips to Qt's device-independent pixels: 15 twips a pixel, rounded to the nearest.
int Pixels(int twips) {
  return static_cast<int>(std::lround(twips / 15.0));
}

QRect PixelRect(const ControlSpec& c) {
  return QRect(Pixels(c.left), Pixels(c.top), Pixels(c.width), Pixels(c.height));
}

QColor BackColour(Back back) {
  switch (back) {
    case Back::Green:
      return QColor(0, 255, 0);
    case Back::Yellow:
      return QColor(255, 255, 0);
    case Back::Teal:
      return QColor(0, 192, 192);
    case Back::Lavender:
      return QColor(192, 192, 255);
    case Back::WhiteField:
      return QColor(255, 255, 255);
    case Back::NoBack:
      break;
  }
  return kOrange;
}

// The one place where fonts are chosen: an Arial-metric sans in place of "MS Sans Serif".
QFont ControlFont(FontSpec spec) {
  QFont font;
  // Liberation Sans (fonts-liberation2) has Arial's metrics, as close as a free face comes to
  // the old sans the layout was drawn for; the system sans steps in where it is missing.
  font.setFamilies({"Liberation Sans", "Arimo", "Arial", "Sans Serif"});
  font.setStyleHint(QFont::SansSerif);
  // The window's own font, which the caveat note uses, is the old toolkit's default: 8 pt regular.
  font.setPointSizeF(spec.points > 0 ? spec.points : 8.0);
  font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
  return font;
}

}  // namespace

QPixmap CriticalValuesPicture() {
  QPixmap picture(305, 296);
  picture.fill(kOrange);
  QPainter painter(&picture);
  QFont font = ControlFont({0, true});
  font.setPixelSize(40);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const char* lines[] = {".05 = 3.84", ".025 = 5.02", ".01 = 6.63", ".005 = 7.88", ".001 = 10.83"};
  const int line_height = picture.height() / 5;
  for (int i = 0; i < 5; ++i) {
    painter.drawText(QRect(12, i * line_height, picture.width() - 12, line_height),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(lines[i]));
  }
  return picture;
}

namespace {

// "Run-time error 'N':" and the description on its own line.
QString ErrorMessageText(const CalcError& error) {
  return QStringLiteral("Run-time error '%1':\n\n%2").arg(error.number()).arg(error.what());
}

}  // namespace

void ShowErrorBox(QWidget* form, const CalcError& error) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvane"), ErrorMessageText(error),
                  QMessageBox::Ok, form);
  box.setAccessibleName(QStringLiteral("Quorvane"));
  box.setAccessibleDescription(box.text());
  box.exec();
}

namespace {

// A button caption wider than its button breaks at its blanks onto further centred lines, as
// the old buttons did. The blanks inside a line keep their width, which is why the captions hold
// runs of them: " compute for    BG design " breaks after "for", not after "BG".
QString WrappedCaption(const QString& caption, const QFont& font, int width) {
  const QFontMetrics metrics(font);
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  QStringList lines;
  QString line;
  static const QRegularExpression kWord(QStringLiteral(" *[^ ]+"));
  for (auto it = kWord.globalMatch(caption); it.hasNext();) {
    const QString piece = it.next().captured();
    if (!line.isEmpty() && metrics.horizontalAdvance(line + piece) > width) {
      lines << line;
      line = piece.trimmed();
    } else {
      line += line.isEmpty() ? piece.trimmed() : piece;
    }
  }
  lines << line;
  return lines.join(QLatin1Char('\n'));
}

void SetBackground(QWidget* widget, QColor colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

bool IsOutput(const ControlSpec& c) {
  return c.kind == ControlKind::Label && c.accessible;
}

QWidget* MakeControl(const ControlSpec& c, QWidget* form) {
  const QString caption = QString::fromUtf8(c.caption);
  QWidget* widget = nullptr;
  switch (c.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(caption, form);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setMargin(0);
      label->setIndent(0);
      SetBackground(label, BackColour(c.back));
      if (IsOutput(c)) {
        // Results can be selected and copied, but no label enters the focus chain.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAccessibleDescription(QString::fromUtf8(c.accessible));
      }
      label->setFocusPolicy(Qt::NoFocus);
      widget = label;
      break;
    }
    case ControlKind::TextBox: {
      auto* box = new QLineEdit(caption, form);
      box->setMaxLength(std::numeric_limits<int>::max());  // no length limit
      box->setAccessibleName(QString::fromUtf8(c.accessible));
      widget = box;
      break;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(form);
      button->setAutoDefault(false);  // Enter and Escape press nothing
      button->setDefault(false);
      button->setAccessibleName(QString::fromUtf8(c.accessible));
      widget = button;
      break;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(form);
      picture->setPixmap(CriticalValuesPicture());
      picture->setScaledContents(true);  // stretched to the box, proportions and all
      picture->setFocusPolicy(Qt::NoFocus);
      picture->setAccessibleName(QString::fromUtf8(c.accessible));
      widget = picture;
      break;
    }
  }
  widget->setObjectName(QString::fromLatin1(c.name));
  widget->setGeometry(PixelRect(c));
  if (c.kind != ControlKind::Picture) widget->setFont(ControlFont(c.font));
  if (auto* button = qobject_cast<QPushButton*>(widget)) {
    const int inner = widget->width() - 2 * widget->style()->pixelMetric(QStyle::PM_ButtonMargin);
    button->setText(WrappedCaption(caption, button->font(), inner));
  }
  return widget;
}

}  // namespace

std::unique_ptr<QWidget> CreateForm1(ErrorPresenter present_error) {
  auto form = std::make_unique<QWidget>();
  form->setObjectName(QStringLiteral("Form1"));
  form->setWindowTitle(QString::fromLatin1(kFormCaption));
  form->setFont(ControlFont(kWindowFont));
  SetBackground(form.get(), kOrange);
  form->setGeometry(Pixels(kFormLeft), Pixels(kFormTop), Pixels(kFormWidth), Pixels(kFormHeight));

  std::vector<std::pair<int, QWidget*>> focus_chain;
  for (const ControlSpec& c : kControls) {
    QWidget* widget = MakeControl(c, form.get());
    if (c.kind == ControlKind::TextBox || c.kind == ControlKind::Button) {
      focus_chain.emplace_back(c.tab_index, widget);
    }
  }
  std::sort(focus_chain.begin(), focus_chain.end());
  for (std::size_t i = 1; i < focus_chain.size(); ++i) {
    QWidget::setTabOrder(focus_chain[i - 1].second, focus_chain[i].second);
  }
  focus_chain.front().second->setFocus();

  QWidget* window = form.get();
  for (const Wire& wire : kWiring) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(wire.button));
    QObject::connect(button, &QPushButton::clicked, window,
                     [window, &wire, present_error] { Click(window, wire, present_error); });
  }
  return form;
}

}  // namespace quorvane::ui
