// Builds Form1 from the control table and lays it out at the window's zoom.
#include "form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "result_label.h"

namespace quorvane::ui {

namespace {

const QColor kWindowOrange{kOrange.r, kOrange.g, kOrange.b};
// The layout's colours are fixed, so it brings its own text colours too: under a dark desktop
// theme the panels stay bright and their text must stay dark.
const QColor kText{0, 0, 0};
const QColor kSelection{0, 0, 128};
const QColor kSelectedText{255, 255, 255};

// The desktop text size that counts as zoom 1: desktops ship 9 to 11 points.
constexpr double kUsualDesktopPoints = 10.0;

// Twips to Qt's device-independent pixels at the given zoom: 15 twips a pixel at zoom 1.
int Pixels(int twips, double zoom) {
  return static_cast<int>(std::lround(twips * zoom / 15.0));
}

QColor BackColour(Back back) {
  const Rgb c = ColourOf(back);
  return QColor(c.r, c.g, c.b);
}

// The one place where fonts are chosen: an Arial-metric sans in place of "MS Sans Serif".
QFont ControlFont(FontSpec spec, double zoom) {
  QFont font;
  // Liberation Sans (fonts-liberation2) has Arial's metrics, as close as a free face comes to
  // the old sans the layout was drawn for; the system sans steps in where it is missing.
  font.setFamilies({"Liberation Sans", "Arimo", "Arial", "Sans Serif"});
  font.setStyleHint(QFont::SansSerif);
  // The window's own font, which the caveat note uses, is the old toolkit's default: 8 pt regular.
  font.setPointSizeF((spec.points > 0 ? spec.points : 8.0) * zoom);
  font.setWeight(spec.bold ? QFont::Bold : QFont::Normal);
  return font;
}

// The picture's lines, "probability = value", with the locale's separator for the full stop.
QStringList CriticalValueLines(const QString& decimal_point) {
  const auto local = [&](const char* number) {
    return QString::fromLatin1(number).replace(QLatin1Char('.'), decimal_point);
  };
  QStringList lines;
  for (const CriticalValue& v : kCriticalValues) {
    lines << local(v.probability) + " = " + local(v.value);
  }
  return lines;
}

}  // namespace

QPixmap CriticalValuesPicture(const QString& decimal_point) {
  QPixmap picture(305, 296);
  picture.fill(kWindowOrange);
  QPainter painter(&picture);
  const QStringList lines = CriticalValueLines(decimal_point);
  const int line_height = picture.height() / static_cast<int>(lines.size());
  const QRect line_box(0, 0, picture.width() - 12, line_height);
  QFont nominal = ControlFont({0, true}, 1);
  nominal.setPixelSize(40);
  // A wider face than the one drawn for still keeps every line whole.
  painter.setFont(LargestFitting(nominal, line_box.size(), [&](const QFont& font) {
    QSizeF widest;
    for (const QString& line : lines) {
      widest = widest.expandedTo(QFontMetricsF(font).boundingRect(line).size());
    }
    return widest;
  }));
  painter.setPen(Qt::black);
  for (int i = 0; i < lines.size(); ++i) {
    painter.drawText(line_box.translated(12, i * line_height), Qt::AlignLeft | Qt::AlignVCenter,
                     lines[i]);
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

QSize ZoomedSize(double zoom) {
  return QSize(static_cast<int>(std::lround(kLayoutSize.width() * zoom)),
               static_cast<int>(std::lround(kLayoutSize.height() * zoom)));
}

}  // namespace

double ZoomOf(QSize size) {
  // A window sized to a zoom step is at that step exactly, whatever the rounding to pixels.
  for (double step : kZoomSteps) {
    if (ZoomedSize(step) == size) return step;
  }
  return std::max(1.0, std::min(static_cast<double>(size.width()) / kLayoutSize.width(),
                                static_cast<double>(size.height()) / kLayoutSize.height()));
}

QRect Placed(QRect available, QMargins frame, QRect client) {
  const QRect whole = client.marginsAdded(frame);
  if (available.contains(whole)) return client;
  QPoint corner = available.topLeft() + QPoint((available.width() - whole.width()) / 2,
                                               (available.height() - whole.height()) / 2);
  // Too large to centre: keep the title bar on the screen.
  corner = QPoint(std::max(corner.x(), available.left()), std::max(corner.y(), available.top()));
  return QRect(corner + QPoint(frame.left(), frame.top()), client.size());
}

namespace {

// The largest zoom whose window fits `available` with its frame.
double ZoomThatFits(QRect available, QMargins frame) {
  const QSize room = available.size().shrunkBy(frame);
  return std::min(static_cast<double>(room.width()) / kLayoutSize.width(),
                  static_cast<double>(room.height()) / kLayoutSize.height());
}

}  // namespace

Placement StartPlacement(QRect available, QMargins frame, double desktop_text_ratio) {
  // The step nearest to what the desktop asks for, but no step larger than fits the screen.
  double zoom = kZoomSteps.front();
  for (double step : kZoomSteps) {
    if (std::abs(step - desktop_text_ratio) < std::abs(zoom - desktop_text_ratio)) zoom = step;
  }
  const double fits = ZoomThatFits(available, frame);
  while (zoom > kZoomSteps.front() && zoom > fits) {
    zoom = *std::prev(std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), zoom));
  }
  const QRect at_layout_place(QPoint(Pixels(kFormLeft, 1), Pixels(kFormTop, 1)), ZoomedSize(zoom));
  return {zoom, Placed(available, frame, at_layout_place)};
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

// The widget's background and every text colour it may show, whatever the desktop's palette.
void SetColours(QWidget* widget, QColor back) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::WindowText, kText);
  palette.setColor(QPalette::Base, back);
  palette.setColor(QPalette::Text, kText);
  palette.setColor(QPalette::Highlight, kSelection);
  palette.setColor(QPalette::HighlightedText, kSelectedText);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

bool IsOutput(const ControlSpec& c) {
  return c.kind == ControlKind::Label && c.accessible;
}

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
      button->setAccessibleName(QString::fromUtf8(c.accessible));
      widget = button;
      break;
    }
    case ControlKind::Picture: {
      auto* picture = new QLabel(form);
      picture->setPixmap(CriticalValuesPicture(decimal_point));
      picture->setScaledContents(true);  // stretched to the box, proportions and all
      picture->setFocusPolicy(Qt::NoFocus);
      picture->setAccessibleName(QString::fromUtf8(c.accessible) + ": " +
                                 CriticalValueLines(decimal_point).join("; "));
      widget = picture;
      break;
    }
  }
  widget->setObjectName(QString::fromLatin1(c.name));
  return widget;
}

// Fonts and sizes of one control at the zoom; a text that does not fit its box at the layout's
// size (a wider face standing in, a long result) is shown smaller rather than cut.
void LayOutControl(const ControlSpec& c, QWidget* widget, double zoom, QPoint origin) {
  widget->setGeometry(origin.x() + Pixels(c.left, zoom), origin.y() + Pixels(c.top, zoom),
                      Pixels(c.width, zoom), Pixels(c.height, zoom));
  if (c.kind == ControlKind::Picture) return;
  const QFont nominal = ControlFont(c.font, zoom);
  if (auto* result = qobject_cast<ResultLabel*>(widget)) {
    result->SetNominalFont(nominal);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    const QString text = label->text();
    const QRect unbounded(0, 0, label->width(), std::numeric_limits<int>::max() / 2);
    label->setFont(LargestFitting(nominal, label->size(), [&](const QFont& font) {
      return QSizeF(
          QFontMetrics(font)
              .boundingRect(unbounded, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
              .size());
    }));
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    const QString caption = QString::fromUtf8(c.caption);
    // The captions break where they break at the layout's size, whatever the zoom.
    const int line_width = static_cast<int>(std::lround(
        (Pixels(c.width, 1) - 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin)) * zoom));
    QStyleOptionButton option;
    option.initFrom(button);
    const QSize inside =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).size();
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

// Form1: the layout fills the client area at one zoom, centred where the proportions leave room.
class Form : public QWidget {
 public:
  std::array<QWidget*, kControls.size()> controls{};

  void LayOut() {
    const double zoom = ZoomOf(size());
    const QSize used = ZoomedSize(zoom);
    const QPoint origin((width() - used.width()) / 2, (height() - used.height()) / 2);
    for (std::size_t i = 0; i < kControls.size(); ++i) {
      LayOutControl(kControls[i], controls[i], zoom, origin);
    }
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    LayOut();
  }
};

// Ctrl++ and Ctrl+- go one zoom step up or down (direction +1 or -1), Ctrl+0 back to 1: the
// window grows or shrinks around the layout, as far as the screen allows.
void StepZoom(QWidget* form, int direction) {
  const double now = ZoomOf(form->size());
  double zoom = kZoomSteps.front();
  if (direction > 0) {
    const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), now);
    zoom = next == kZoomSteps.end() ? kZoomSteps.back() : *next;
  } else if (direction < 0) {
    const auto below = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), now);
    zoom = below == kZoomSteps.begin() ? kZoomSteps.front() : *std::prev(below);
  }
  const QRect available = form->screen()->availableGeometry();
  const QRect client = form->geometry();
  const QRect whole = form->frameGeometry();
  const QMargins frame(client.left() - whole.left(), client.top() - whole.top(),
                       whole.right() - client.right(), whole.bottom() - client.bottom());
  zoom = std::max(kZoomSteps.front(), std::min(zoom, ZoomThatFits(available, frame)));
  if (form->isMaximized() || form->isFullScreen()) form->showNormal();
  form->setGeometry(Placed(available, frame, QRect(client.topLeft(), ZoomedSize(zoom))));
}

// Screen readers meet Form1 as a window with its title, not as an anonymous pane.
QAccessibleInterface* FormAccessible(const QString&, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget && widget->isWindow() && widget->objectName() == QLatin1String("Form1")) {
    return new QAccessibleWidget(widget, QAccessible::Window);
  }
  return nullptr;
}

// What the desktop's text size asks of the zoom: its font over the usual size.
double DesktopTextRatio() {
  const QFont font = QApplication::font();
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
  return points / kUsualDesktopPoints;
}

// Title bar and borders around the client area, before the window manager has said: roughly
// what common desktops draw.
QMargins ExpectedFrame(const QWidget* form) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
  const int border = form->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
  return QMargins(border, form->style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border,
                  border);
}

}  // namespace

std::unique_ptr<QWidget> CreateForm1(ErrorPresenter present_error) {
  static const bool accessible_installed = (QAccessible::installFactory(FormAccessible), true);
  (void)accessible_installed;

  auto form = std::make_unique<Form>();
  form->setObjectName(QStringLiteral("Form1"));
  form->setWindowTitle(QString::fromLatin1(kFormCaption));
  form->setFont(ControlFont(kWindowFont, 1));
  // Only the orange: the buttons and the message box follow the desktop.
  QPalette palette = form->palette();
  palette.setColor(QPalette::Window, kWindowOrange);
  form->setPalette(palette);
  form->setAutoFillBackground(true);
  form->setMinimumSize(kLayoutSize);

  const QString decimal_point = QLocale().decimalPoint();
  std::vector<std::pair<int, QWidget*>> focus_chain;
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    QWidget* widget = MakeControl(kControls[i], form.get(), decimal_point);
    form->controls[i] = widget;
    if (kControls[i].tab_index >= 0) focus_chain.emplace_back(kControls[i].tab_index, widget);
  }
  std::sort(focus_chain.begin(), focus_chain.end());
  for (std::size_t i = 1; i < focus_chain.size(); ++i) {
    QWidget::setTabOrder(focus_chain[i - 1].second, focus_chain[i].second);
  }
  focus_chain.front().second->setFocus();

  const Placement start = StartPlacement(QGuiApplication::primaryScreen()->availableGeometry(),
                                         ExpectedFrame(form.get()), DesktopTextRatio());
  form->setGeometry(start.client);
  form->LayOut();

  QWidget* window = form.get();
  for (const Wire& wire : kWiring) {
    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(wire.button));
    QObject::connect(button, &QPushButton::clicked, window,
                     [window, &wire, present_error] { Click(window, wire, present_error); });
  }
  const std::pair<QKeySequence, int> zoom_keys[] = {
      {QKeySequence::ZoomIn, 1},
      {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1},  // Ctrl++ without Shift, as browsers take it
      {QKeySequence::ZoomOut, -1},
      {QKeySequence(Qt::CTRL | Qt::Key_0), 0}};
  for (const auto& [keys, direction] : zoom_keys) {
    auto* shortcut = new QShortcut(keys, window);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [window, direction] { StepZoom(window, direction); });
  }
  return form;
}

}  // namespace quorvane::ui
