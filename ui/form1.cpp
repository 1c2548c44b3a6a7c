// Form1 assembled: its controls, focus chain, start placement, wiring and zoom keys.
#include "form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMessageBox>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <array>
#include <vector>

#include "colours_and_fonts.h"
#include "controls.h"
#include "geometry.h"
#include "wiring.h"

namespace quorvane::ui {

namespace {

using form::kControls;

// The desktop text size that counts as zoom 1: desktops ship 9 to 11 points.
constexpr double kUsualDesktopPoints = 10.0;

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
  const QRect available = form->screen()->availableGeometry();
  const QRect client = form->geometry();
  const QRect whole = form->frameGeometry();
  const QMargins frame(client.left() - whole.left(), client.top() - whole.top(),
                       whole.right() - client.right(), whole.bottom() - client.bottom());
  const double zoom = std::max(
      kZoomSteps.front(),
      std::min(SteppedZoom(ZoomOf(form->size()), direction), ZoomThatFits(available, frame)));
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

// Opens the study sheet in the default browser, at its Studies view; says where it is missing
// (a build that is not installed has no page beside it).
void OpenStudies(QWidget* window) {
  const QString page = QDir(QCoreApplication::applicationDirPath())
                           .absoluteFilePath(QStringLiteral("../share/quorvane/quorvane.html"));
  if (!QFileInfo::exists(page)) {
    QMessageBox::information(window, QStringLiteral("Quorvane"),
                             QStringLiteral("The study sheet is not installed beside this program "
                                            "(%1). Install the package, or open the page that "
                                            "scripts/web builds (build/web/quorvane.html).")
                                 .arg(QDir::cleanPath(page)));
    return;
  }
  QUrl url = QUrl::fromLocalFile(QFileInfo(page).canonicalFilePath());
  url.setFragment(QStringLiteral("studies"));
  QDesktopServices::openUrl(url);
}

}  // namespace

std::unique_ptr<QWidget> CreateForm1(ErrorPresenter present_error) {
  static const bool accessible_installed = (QAccessible::installFactory(FormAccessible), true);
  (void)accessible_installed;

  auto form = std::make_unique<Form>();
  form->setObjectName(QStringLiteral("Form1"));
  form->setWindowTitle(QString::fromLatin1(form::kFormCaption));
  form->setFont(ControlFont(form::kWindowFont, 1));
  // Only the orange: the buttons and the message box follow the desktop.
  QPalette palette = form->palette();
  palette.setColor(QPalette::Window, Colour(form::kOrange));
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
  for (const form::Wire& wire : form::kWiring) {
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
  // Ctrl+Shift+S: the study sheet, the page installed beside the programs, in the browser.
  auto* studies = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), window);
  QObject::connect(studies, &QShortcut::activated, window, [window] { OpenStudies(window); });
  return form;
}

}  // namespace quorvane::ui
