// The built window against its control table, the seven buttons' click flows, error flows with
// the window surviving, the keyboard, the locale, contrast under light and dark themes, texts
// never cut, zoom and start placement, and one meeting with the real modal box.
// Run twice: as the desktop has it, and with Liberation Sans hidden (QUORVANE_FALLBACK_FACE set)
// so that a wider face stands in.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "contrast.h"
#include "form1.h"
#include "geometry.h"
#include "picture.h"
#include "result_label.h"
#include "wiring.h"

using namespace quorvane;
using namespace quorvane::form;
using namespace quorvane::ui;

namespace {

// The labels that results are written to. Tests loop over this list to prove that a label they did
// not expect to change stayed as it was, so a new result label has to be added here to be covered.
const char* kOutputs[] = {"Label6",  "Label7",  "Label14", "Label15",
                          "Label21", "Label22", "Label24"};
// The boxes a user types in, in the panels' order from means to table; Snapshot and the contrast
// test go through them by name.
const char* kInputs[] = {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6",
                         "Text7", "Text8", "ul",    "ur",    "ll",    "lr"};

// Being set is what counts, whatever the value, even an empty one.
const bool kFallbackFace = qEnvironmentVariableIsSet("QUORVANE_FALLBACK_FACE");
// The face that stands in for Liberation Sans in the fallback run (Debian's fonts-dejavu-core).
const char* kStandInFace = "DejaVu Sans";

// The longest texts a result can show: the widest finite Double, a long negative value, a long
// value with all four decimals.
const char* kLongResults[] = {"1.79769313486231E+308", "-1286712490.6561", "1286712490.6561",
                              "-1.5E+20"};

// Where each control stands at a zoom, as the layout's twips scaled.
QRect Expected(const ControlSpec& c, double zoom, QPoint origin = {}) {
  // Position and size are each rounded on their own, so a right edge is the sum of two rounded
  // numbers. 840 twips are 56 pixels at zoom 1 and, from 61.6, 62 at zoom 1.1.
  const auto px = [zoom](int twips) { return static_cast<int>(std::lround(twips * zoom / 15.0)); };
  return QRect(origin.x() + px(c.left), origin.y() + px(c.top), px(c.width), px(c.height));
}

// "Name=text" pairs, as the click-flow rows write them.
QMap<QString, QString> Pairs(const QStringList& list) {
  // Each item is cut at its first "=", so the value may hold further ones. The map is sorted by
  // name: whoever loops over it sets controls in that order, not in the order of the list, and of
  // two items with one name the later wins.
  QMap<QString, QString> map;
  for (const QString& item : list) {
    const int eq = item.indexOf('=');
    map.insert(item.left(eq), item.mid(eq + 1));
  }
  return map;
}

}  // namespace

// Qt Test calls the private slots as tests: initTestCase once, then init and cleanup around each
// test, and around each row where a slot of the same name with _data supplies rows. So every row
// starts on a fresh, active window with no errors recorded. Tests reach controls by object name
// through Find and Text, and see calculation errors through errors_ instead of a modal box. Tests
// that need another palette, font, locale or the real box build a window of their own beside
// form_.
class WindowTest : public QObject {
  Q_OBJECT

 private:
  // Rebuilt by init and destroyed by cleanup, so pointers that Find returns are good for one test
  // row.
  std::unique_ptr<QWidget> form_;
  QStringList errors_;  // what the error seam was handed, "N:description"

  // Looks for type and name together, so a control of the wrong class counts as missing. qFatal
  // ends the whole run, which is why callers use the result without a null check.
  template <typename T>
  T* Find(const QString& name) {
    T* widget = form_->findChild<T*>(name);
    if (!widget) qFatal("no control %s", qPrintable(name));
    return widget;
  }
  // Boxes are tried first and labels second; a name that is neither, such as a button's, ends the
  // run in Find.
  QString Text(const QString& name) {
    if (auto* box = form_->findChild<QLineEdit*>(name)) return box->text();
    return Find<QLabel>(name)->text();
  }
  // The text of the 19 boxes and result labels by name, so that one comparison of two maps shows
  // whether a click touched anything it should not have.
  QMap<QString, QString> Snapshot() {
    QMap<QString, QString> all;
    for (const char* n : kInputs) all.insert(n, Text(n));
    for (const char* n : kOutputs) all.insert(n, Text(n));
    return all;
  }

 private slots:
  void initTestCase() {
    // The expected numbers are written with a decimal point, so the desktop's own locale must not
    // decide how boxes are read.
    QLocale::setDefault(QLocale::c());
    // Without a stand-in nothing is drawn at all, and every drawing check would fail for that one
    // reason: say it once.
    if (kFallbackFace && !QFontDatabase::families().contains(kStandInFace))
      QFAIL(qPrintable(QString("the stand-in face %1 is not installed (Debian: fonts-dejavu-core)")
                           .arg(kStandInFace)));
  }

  void init() {
    // Errors from the row before would otherwise be counted against this one.
    errors_.clear();
    form_ = CreateForm1([this](QWidget* form, const CalcError& e) {
      // The handler must be given the window that failed. When this comparison fails it leaves the
      // lambda and not the test, so the error then goes unrecorded as well.
      QCOMPARE(form, form_.get());
      errors_ << QString::number(e.number()) + ":" + e.what();
    });
    form_->show();
    // Without an active window QApplication::focusWidget() is null, and the tests that type or
    // check the focus would have nothing to work on.
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  }

  // Runs after a failed test too, so commaLocale cannot leave its German locale to the tests that
  // follow.
  void cleanup() {
    form_.reset();
    QLocale::setDefault(QLocale::c());
  }

  void window() {
    QCOMPARE(form_->objectName(), QString("Form1"));
    // The blank at the end belongs to the title, here and in the accessible name below.
    QCOMPARE(form_->windowTitle(), QString("Quorvane "));
    QCOMPARE(form_->geometry(), QRect(18, 260, 768, 391));
    QCOMPARE(form_->palette().color(QPalette::Window), QColor(255, 128, 0));
    QVERIFY(form_->autoFillBackground());
    // As many as there are rows in controls_data, which finds each by name: together they show
    // that no control is missing and none is extra. Children of the controls themselves are not
    // counted.
    QCOMPARE(form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 43);
    // Never smaller than the layout's own size.
    const QRect before = Find<QWidget>("Label16")->geometry();
    // Asked for less than the layout in both directions, the window must stay at 768 x 391 and the
    // controls must not move.
    form_->resize(500, 300);
    QCOMPARE(form_->size(), QSize(768, 391));
    QCOMPARE(Find<QWidget>("Label16")->geometry(), before);
    // A window, with its title, to a screen reader.
    QAccessibleInterface* form = QAccessible::queryAccessibleInterface(form_.get());
    QVERIFY(form);
    QCOMPARE(form->role(), QAccessible::Window);
    QCOMPARE(form->text(QAccessible::Name), QString("Quorvane "));
  }

  // One row per control, with the object name as its tag, which is how controls() finds the
  // widget. Buttons and the picture have no colour of their own here: {} is an invalid QColor that
  // is never compared.
  void controls_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    // Rows transcribed from the window's layout, in pixels at 15 twips a pixel, rounded.
    const struct {
      const char* name;
      const char* kind;
      const char* caption;
      QRect px;
      QColor back;
      double points;
    } rows[] = {
        {"Label8", "label", "   F", {56, 40, 41, 25}, Qt::green, 10.8},
        {"Text4", "box", " ", {120, 40, 57, 27}, Qt::white, 10.8},
        {"Label9", "label", " df - effect", {32, 88, 81, 25}, Qt::green, 10.8},
        {"Text8", "box", " ", {120, 88, 57, 27}, Qt::white, 10.8},
        {"Label11", "label", "df - error", {40, 128, 73, 25}, Qt::green, 10.8},
        {"Text5", "box", " ", {120, 128, 57, 27}, Qt::white, 10.8},
        {"Command3", "button", " compute for    BG design ", {24, 184, 89, 33}, {}, 7.8},
        {"Command4", "button", " compute for    WG design", {120, 184, 89, 33}, {}, 7.8},
        {"Label12", "label", "  d =", {64, 240, 41, 25}, Qt::green, 10.8},
        {"Label14", "label", "", {104, 240, 65, 25}, Qt::green, 10.8},
        {"Label13", "label", "  r =", {64, 280, 41, 25}, Qt::green, 10.8},
        {"Label15", "label", "", {96, 280, 73, 25}, Qt::green, 10.8},
        {"Label1", "label", " mean1 ", {280, 40, 65, 25}, Qt::yellow, 10.8},
        {"Text1", "box", "", {368, 40, 57, 25}, Qt::white, 10.8},
        {"Label2", "label", " mean2", {280, 88, 65, 25}, Qt::yellow, 10.8},
        {"Text2", "box", "", {368, 88, 57, 25}, Qt::white, 10.8},
        {"Label3", "label", "MSerror", {280, 136, 65, 25}, Qt::yellow, 10.8},
        {"Text3", "box", "", {368, 136, 57, 25}, Qt::white, 10.8},
        {"Command1", "button", "  compute for     BG design", {256, 184, 97, 33}, {}, 7.8},
        {"Command2", "button", " compute for    WG design", {360, 184, 89, 33}, {}, 7.8},
        {"Label4", "label", " d =", {312, 240, 33, 25}, Qt::yellow, 10.8},
        {"Label6", "label", "", {344, 240, 73, 25}, Qt::yellow, 10.8},
        {"Label5", "label", " r =", {312, 280, 33, 25}, Qt::yellow, 10.8},
        {"Label7", "label", "", {344, 280, 73, 25}, Qt::yellow, 10.8},
        {"Label19", "label", " X\u00b2", {488, 32, 33, 25}, QColor(0, 192, 192), 10.8},
        {"Text6", "box", "", {536, 24, 65, 33}, Qt::white, 10.8},
        {"Label20", "label", "N", {616, 32, 25, 25}, QColor(0, 192, 192), 10.8},
        {"Text7", "box", "", {656, 24, 73, 33}, Qt::white, 10.8},
        {"Command6", "button", "Compute   r for df = 1", {496, 72, 97, 33}, {}, 9.6},
        {"Command7", "button", "Compute r for df > 1", {632, 72, 89, 33}, {}, 9.6},
        {"Label23", "label", "r = ", {552, 120, 33, 25}, QColor(0, 192, 192), 10.8},
        {"Label22", "label", "", {584, 120, 81, 25}, QColor(0, 192, 192), 10.8},
        {"ul", "box", "", {504, 184, 49, 33}, Qt::white, 10.8},
        {"ur", "box", "", {568, 184, 49, 33}, Qt::white, 10.8},
        {"ll", "box", "", {504, 232, 49, 33}, Qt::white, 10.8},
        {"lr", "box", "", {568, 232, 49, 33}, Qt::white, 10.8},
        {"Image1", "picture", "", {632, 184, 92, 117}, {}, 0},
        {"Command5", "button", "Compute X\u00b2 and r", {528, 280, 81, 33}, {}, 9.6},
        {"Label25", "label", "X\u00b2 = ", {496, 328, 33, 25}, QColor(0, 192, 192), 10.8},
        {"Label24", "label", "", {528, 328, 81, 25}, QColor(0, 192, 192), 10.8},
        {"Label18", "label", "r = ", {624, 328, 33, 25}, QColor(0, 192, 192), 10.8},
        {"Label21", "label", "", {656, 328, 81, 25}, QColor(0, 192, 192), 10.8},
        {"Label16", "label", kCaveat, {56, 312, 393, 49}, QColor(192, 192, 255), 8},
    };
    for (const auto& r : rows) {
      // Bold is worked out from the size: the caveat in Label16 is the one row of 8 points and the
      // one text not bold. The picture's row gets true as well, but controls() returns before it
      // looks at fonts.
      QTest::newRow(r.name) << r.kind << QString::fromUtf8(r.caption) << r.px << r.back << r.points
                            << (r.points != 8);
    }
  }

  void controls() {
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, pixels);
    QFETCH(QColor, back);
    QFETCH(double, points);
    QFETCH(bool, bold);
    // Any widget class is accepted here; the branch for the row's kind then checks the class with
    // a cast.
    QWidget* w = Find<QWidget>(QTest::currentDataTag());
    QCOMPARE(w->parentWidget(), form_.get());
    QCOMPARE(w->geometry(), pixels);
    if (kind == "picture") {
      auto* picture = qobject_cast<QLabel*>(w);
      QVERIFY(picture && picture->hasScaledContents());
      // The picture is kept at 305 x 296 and scaled into its 92 x 117 frame, so it has pixels to
      // spare when the window is zoomed.
      QCOMPARE(picture->pixmap().size(), QSize(305, 296));
      QCOMPARE(w->focusPolicy(), Qt::NoFocus);
      // The picture has no text, so the checks of font and colour below do not apply to it.
      return;
    }
    // A wider face standing in may show a text smaller, never larger.
    if (kFallbackFace) {
      QVERIFY(w->font().pointSizeF() <= points);
      // Shows that the face really is hidden; with it still in place the fallback run would only
      // repeat the ordinary one.
      QVERIFY(QFontInfo(w->font()).family() != QString("Liberation Sans"));
    } else {
      QCOMPARE(w->font().pointSizeF(), points);
      QCOMPARE(QFontInfo(w->font()).family(), QString("Liberation Sans"));
    }
    QCOMPARE(w->font().bold(), bold);
    if (kind == "label") {
      auto* label = qobject_cast<QLabel*>(w);
      QVERIFY(label);
      QCOMPARE(label->text(), caption);
      QCOMPARE(label->palette().color(QPalette::Window), back);
      QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
      QVERIFY(label->autoFillBackground());
      // Result labels are left out because they decide from the text's width whether to wrap, as
      // longResultsShrinkThenWrap shows.
      if (!qobject_cast<ResultLabel*>(label)) {
        QVERIFY(label->wordWrap());
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
      }
      QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else if (kind == "box") {
      auto* box = qobject_cast<QLineEdit*>(w);
      QVERIFY(box);
      QCOMPARE(box->text(), caption);
      // QLineEdit stops at 32767 characters unless told otherwise; the boxes must not cut what is
      // typed or pasted.
      QCOMPARE(box->maxLength(), std::numeric_limits<int>::max());
      QVERIFY(!box->accessibleName().isEmpty());
    } else {
      auto* button = qobject_cast<QPushButton*>(w);
      QVERIFY(button);
      // The caption may be broken into lines at its blanks, but its words stay as they are.
      QCOMPARE(button->text().simplified(), caption.simplified());
      // With either flag set QPushButton would also click on Enter; keyboard() relies on Enter
      // doing nothing.
      QVERIFY(!button->isDefault() && !button->autoDefault());
      QVERIFY(!button->accessibleName().isEmpty());
    }
  }

  // Font metrics, not pixels: the text each control shows fits its box, wrapped as it wraps, at
  // each zoom; the longest results fit every result label whole and stay legible.
  void nothingIsCut_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("layout size") << QSize(768, 391);
    // The size is the layout times the zoom, rounded: 844.8 x 430.1 becomes 845 x 430.
    QTest::newRow("zoom 1.1") << QSize(845, 430);
    QTest::newRow("zoom 2") << QSize(1536, 782);
  }

  void nothingIsCut() {
    QFETCH(QSize, size);
    form_->resize(size);
    for (QLabel* label : form_->findChildren<QLabel*>()) {
      // The result labels are still empty at this point and get their own check further down.
      if (label->text().isEmpty() || qobject_cast<ResultLabel*>(label)) continue;
      // Wrapped at the label's width in a space far too high on purpose: lines too many show up as
      // height, and a single word too long as width.
      const QRect needed =
          QFontMetrics(label->font())
              .boundingRect(QRect(0, 0, label->width(), 10000),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, label->text());
      QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
               qPrintable(label->objectName()));
    }
    for (QPushButton* button : form_->findChildren<QPushButton*>()) {
      QStyleOptionButton option;
      option.initFrom(button);
      // The style says how much of the button is left for the caption once its frame and margins
      // are taken off, so the check follows whatever style is running.
      const QRect inside =
          button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
      const QFontMetrics metrics(button->font());
      // A button does not wrap by itself: the caption's own line breaks are its lines, so each is
      // measured alone and their heights are added up.
      const QStringList lines = button->text().split('\n');
      for (const QString& line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= inside.width(), qPrintable(line));
      }
      QVERIFY2(lines.size() * metrics.height() <= inside.height(),
               qPrintable(button->objectName()));
    }
    const double zoom = ZoomOf(size);
    for (const char* name : kOutputs) {
      auto* label = Find<ResultLabel>(name);
      // The size a short result has at this zoom: 10.8 points in the layout, 21.6 at zoom 2. The
      // shrinking allowed below is measured against it, 5.94 points at zoom 1.
      const double nominal = 10.8 * zoom;
      for (const char* text : kLongResults) {
        // The font and the wrapping may change with the text, so both are read from the label
        // after this call.
        label->ShowResult(text);
        const QString shown = QString::fromLatin1(text);
        const QString where = QString("%1 showing %2").arg(name, shown);
        const QFontMetrics metrics(label->font());
        // Measured the way the label reports it is drawing. A number has no blanks to break at,
        // hence breaking anywhere.
        const int flags = Qt::AlignLeft | Qt::AlignTop |
                          (label->Wrapped() ? Qt::TextWrapAnywhere : Qt::TextSingleLine);
        const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), 10000), flags, shown);
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                 qPrintable(where));
        // Even in the narrowest label and a wider face: no smaller than about 8 pixels at zoom 1.
        QVERIFY2(label->font().pointSizeF() >= 0.55 * nominal, qPrintable(where + ": illegible"));
        // Whole in everything a user or a screen reader takes from it.
        QCOMPARE(label->text(), shown);
        QCOMPARE(label->accessibleName(), shown);
        // A double click takes the whole number, with its sign, point and exponent, and not just
        // the run of digits under the mouse.
        QTest::mouseDClick(label, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(label->Selection(), shown);
        label->Copy();
        QCOMPARE(QApplication::clipboard()->text(), shown);
      }
      // A short result that fits is shown at its full size again.
      label->ShowResult("0.4472");
      // Follows four long texts in the same label, so shrinking and wrapping must be undone and
      // not carried over to the next result.
      QCOMPARE(label->font().pointSizeF(), nominal);
      QVERIFY(!label->Wrapped());
    }
  }

  // A long result that no longer fits on one line in a legible size wraps rather than shrinking
  // to a speck; one that shrinks a little stays on one line.
  void longResultsShrinkThenWrap() {
    if (kFallbackFace) QSKIP("the widths that decide it are Liberation Sans's");
    auto* label = Find<ResultLabel>("Label6");
    // 15 characters, which fit on one line in a smaller font; the 21 characters further down do
    // not at a legible size.
    label->ShowResult("1286712490.6561");  // d of means BG 1E+10, 192.182, 60.4
    QVERIFY(!label->Wrapped());
    QVERIFY(label->font().pointSizeF() < 10.8);
    label->ShowResult("1.79769313486231E+308");
    QVERIFY(label->Wrapped());
  }

  // At the layout's size and zoomed alike.
  void buttonCaptionsBreakAtTheirBlanks() {
    if (kFallbackFace) QSKIP("the widths that decide it are Liberation Sans's");
    // Font and button width grow together, so the breaks must come out the same at both sizes.
    for (const QSize size : {QSize(768, 391), QSize(1536, 782)}) {
      form_->resize(size);
      QCOMPARE(Find<QPushButton>("Command3")->text(), QString("compute for\nBG design"));
      QCOMPARE(Find<QPushButton>("Command1")->text(), QString("compute for\nBG design"));
      QCOMPARE(Find<QPushButton>("Command5")->text(), QString("Compute\nX\u00b2 and r"));
    }
  }

  void startStateAndFocusOrder() {
    const auto start = Snapshot();
    for (const char* n : kOutputs) QCOMPARE(start[n], QString());
    // These three boxes start with a blank, not empty. That is why typingWithTab selects before it
    // types, and why a click right after start is a type mismatch in errors_data.
    for (const char* n : {"Text4", "Text8", "Text5"}) QCOMPARE(start[n], QString(" "));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Text1"));
    // Reading order, panel by panel, then back to mean1; Shift+Tab walks it backwards.
    const QStringList order = {"Text1", "Text2", "Text3",    "Command1", "Command2",
                               "Text4", "Text8", "Text5",    "Command3", "Command4",
                               "Text6", "Text7", "Command6", "Command7", "ul",
                               "ur",    "ll",    "lr",       "Command5", "Text1"};
    for (int i = 1; i < order.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
    // The forward walk ended on the second Text1, the last entry, so the first step back must
    // reach Command5, the entry before it.
    for (int i = order.size() - 2; i >= 0; --i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
  }

  // Values typed with Tab between them land in the boxes in the order they are read.
  void typingWithTab() {
    Find<QLineEdit>("Text4")->setFocus();
    Find<QLineEdit>("Text4")->selectAll();
    for (const char* keys : {"9", "1", "28"}) {
      // The keys go to whichever control has the focus, not to a named box, so a wrong tab order
      // puts a value in the wrong place and the checks below catch it.
      QWidget* box = QApplication::focusWidget();
      qobject_cast<QLineEdit*>(box)->selectAll();  // the F boxes start with a blank
      QTest::keyClicks(box, keys);
      QTest::keyClick(box, Qt::Key_Tab);
    }
    QCOMPARE(Text("Text4"), QString("9"));
    QCOMPARE(Text("Text8"), QString("1"));
    QCOMPARE(Text("Text5"), QString("28"));
    Find<QLineEdit>("ul")->setFocus();
    for (const char* keys : {"20", "10", "10", "20"}) {
      QTest::keyClicks(QApplication::focusWidget(), keys);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("Command5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // 60 * (20*20 - 10*10)^2 / 30^4 is 6.6667 and shows as 6.666: the digits after the third
    // decimal are dropped, not rounded.
    QCOMPARE(Text("Label24"), QString("6.666"));
    // The last Tab after the F values went through the buttons' side of the order without typing
    // into the next panel.
    QCOMPARE(Text("Text6"), QString());
  }

  void clicks_data() {
    QTest::addColumn<QStringList>("inputs");   // typed before the clicks
    QTest::addColumn<QStringList>("clicks");   // buttons, or "Name=text" to edit between clicks
    QTest::addColumn<QStringList>("outputs");  // every output label not named stays empty
    QTest::newRow("means BG") << QStringList{"Text1=10", "Text2=8", "Text3=4"}
                              << QStringList{"Command1"}
                              << QStringList{"Label6=1", "Label7=0.4472"};
    QTest::newRow("means WG") << QStringList{"Text1=10", "Text2=8", "Text3=4"}
                              << QStringList{"Command2"}
                              << QStringList{"Label6=0.7071", "Label7=0.5773"};
    // Command1 alone would show 0.8242 and 0.381, so both numbers left by it must be gone.
    QTest::newRow("BG then WG replaces both")
        << QStringList{"Text1=5.5", "Text2=4.25", "Text3=2.3"}
        << QStringList{"Command1", "Command2"} << QStringList{"Label6=0.5828", "Label7=0.5035"};
    QTest::newRow("F one df BG") << QStringList{"Text4=9", "Text8=1", "Text5=28"}
                                 << QStringList{"Command3"}
                                 << QStringList{"Label14=1.0954", "Label15=0.4931"};
    QTest::newRow("F one df WG") << QStringList{"Text4=9", "Text8=1", "Text5=28"}
                                 << QStringList{"Command4"}
                                 << QStringList{"Label14=0.557", "Label15=0.4931"};
    // The first click shows d = 1.0954. With an effect df of 2 there is no d, so Label14 must be
    // emptied and not left beside the new r, sqrt(9 / 39) = 0.4803.
    QTest::newRow("F two df clears the earlier d")
        << QStringList{"Text4=9", "Text8=1", "Text5=28"}
        << QStringList{"Command3", "Text4=4.5", "Text8=2", "Text5=30", "Command4"}
        << QStringList{"Label15=0.4803"};

    QTest::newRow("F two df from start")
        << QStringList{"Text4=9.7", "Text8=3", "Text5=90"} << QStringList{"Command3"}
        << QStringList{"Label15=0.4942"};
    QTest::newRow("table") << QStringList{"ul=20", "ur=10", "ll=10", "lr=20"}
                           << QStringList{"Command5"}
                           << QStringList{"Label24=6.666", "Label21=0.3333"};
    // "35abc" counts as 35. X² is then 9.0909, shown as 9.09, and r is 0.3014, the cut root of
    // 9.09 / 100; the uncut X² would have given 0.3015.
    QTest::newRow("table reads cells leniently")
        << QStringList{"ul=30", "ur=20", "ll=15", "lr=35abc"} << QStringList{"Command5"}
        << QStringList{"Label24=9.09", "Label21=0.3014"};
    // Both buttons write to Label22: the first gives sqrt(3.84 / 100) = 0.1959, the second
    // sqrt(3.84 / 103.84) = 0.1923, which must replace it.
    QTest::newRow("chi-square df 1 then df > 1 replaces")
        << QStringList{"Text6=3.84", "Text7=100"} << QStringList{"Command6", "Command7"}
        << QStringList{"Label22=0.1923"};
    QTest::newRow("chi-square df 1") << QStringList{"Text6=10", "Text7=40"}
                                     << QStringList{"Command6"} << QStringList{"Label22=0.5"};
    // Typing recalculates nothing: the results stay those of mean1 = 10 until a button is pressed
    // again.
    QTest::newRow("edited input leaves the old result")
        << QStringList{"Text1=10", "Text2=8", "Text3=4"} << QStringList{"Command1", "Text1=12"}
        << QStringList{"Label6=1", "Label7=0.4472"};
  }

  void clicks() {
    QFETCH(QStringList, inputs);
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, outputs);
    for (auto [name, text] : Pairs(inputs).asKeyValueRange()) Find<QLineEdit>(name)->setText(text);
    QWidget* focused = QApplication::focusWidget();
    for (const QString& step : clicks) {
      // A step with "=" edits a box between two clicks; any other step is the name of a button.
      if (step.contains('=')) {
        const auto edit = Pairs({step});
        Find<QLineEdit>(edit.firstKey())->setText(edit.first());
        continue;
      }
      const auto inputs_before = Snapshot();
      Find<QPushButton>(step)->click();
      // A button reads the boxes and never rewrites them, for instance to tidy what was typed.
      for (const char* n : kInputs) QCOMPARE(Text(n), inputs_before[n]);
    }
    QCOMPARE(errors_, QStringList());
    // click() does not move the focus by itself, so a change here would come from the button's
    // handler.
    QCOMPARE(QApplication::focusWidget(), focused);
    const auto expected = Pairs(outputs);
    for (const char* n : kOutputs) {
      // For a label the row does not name, value() returns a null string, which equals an empty
      // one: unnamed labels must show nothing.
      QCOMPARE(Text(n), expected.value(n));
      QCOMPARE(Find<QLabel>(n)->accessibleName(), expected.value(n));  // read out as shown
    }
  }

  void errors_data() {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QStringList>("outputs");  // after the failed click
    QTest::newRow("F right after start") << QStringList{} << "Command3"
                                         << "13:Type mismatch" << QStringList{};
    // Empty cells count as zeros, so the quotient is 0 / 0, and that is reported as error 6, while
    // 4 / 0 in the next row is error 11.
    QTest::newRow("table right after start") << QStringList{} << "Command5"
                                             << "6:Overflow" << QStringList{};
    QTest::newRow("division by zero") << QStringList{"Text6=4", "Text7=0"} << "Command6"
                                      << "11:Division by zero" << QStringList{};
    QTest::newRow("negative MSerror") << QStringList{"Text1=1", "Text2=2", "Text3=-4"} << "Command2"
                                      << "5:Invalid procedure call or argument" << QStringList{};
    // The earlier d and r are put in the labels first. The "x" must stop the click before either
    // is cleared, so the row expects no change.
    QTest::newRow("failed F click keeps the d shown")
        << QStringList{"Label14=1.0954", "Label15=0.4931", "Text4=4.5", "Text8=2", "Text5=x"}
        << "Command3"
        << "13:Type mismatch" << QStringList{};
    // X² is -6.33007 and shows as -6.331, since digits are cut downwards, away from zero for a
    // negative number. It is written before r needs the root of a negative number, so Label24
    // changes and Label21 does not.
    QTest::newRow("X\u00b2 shown before r fails")
        << QStringList{"ul=29", "ur=-9", "ll=218", "lr=-31"} << "Command5"
        << "5:Invalid procedure call or argument" << QStringList{"Label24=-6.331"};
  }

  void errors() {
    QFETCH(QStringList, inputs);
    QFETCH(QString, button);
    QFETCH(QString, error);
    QFETCH(QStringList, outputs);
    for (auto [name, text] : Pairs(inputs).asKeyValueRange()) {
      if (name.startsWith("Label")) {
        // Goes through ShowResult and not setText, so the label is in the state a real click
        // leaves it in.
        Find<ResultLabel>(name)->ShowResult(text);  // left by an earlier click
      } else {
        Find<QLineEdit>(name)->setText(text);
      }
    }
    const auto before = Snapshot();
    Find<QPushButton>(button)->click();
    // Exactly one error: a failure neither passes in silence nor is reported twice.
    QCOMPARE(errors_, QStringList{error});
    QVERIFY(form_->isVisible());
    // What the row names is laid over the state before the click; everything else, boxes included,
    // must be unchanged.
    auto expected = before;
    for (auto [name, text] : Pairs(outputs).asKeyValueRange()) expected[name] = text;
    QCOMPARE(Snapshot(), expected);
  }

  void commaLocale() {
    // form_ was built under the C locale, so what follows shows that the separator is looked up at
    // the click and not fixed when the window is made.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Find<QLineEdit>("Text1")->setText("5,5");
    Find<QLineEdit>("Text2")->setText("4,25");
    Find<QLineEdit>("Text3")->setText("2,3");
    Find<QPushButton>("Command1")->click();
    QCOMPARE(Text("Label6"), QString("0,8242"));
    QCOMPARE(Text("Label7"), QString("0,381"));
    // A point is no decimal separator here. It must be refused, not skipped so that 5.5 is read as
    // 55, and the earlier d stays.
    Find<QLineEdit>("Text1")->setText("5.5");
    Find<QPushButton>("Command1")->click();
    QCOMPARE(errors_, QStringList{"13:Type mismatch"});
    QCOMPARE(Text("Label6"), QString("0,8242"));
    // The picture shows the separator the boxes take.
    auto form = CreateForm1();
    // Taken from a window made after the locale changed, because form_ and its picture were
    // created under the C locale.
    auto* picture = form->findChild<QLabel*>("Image1");
    QCOMPARE(picture->pixmap().toImage(), CriticalValuesPicture(",").toImage());
    // Guards the comparison above, which would also pass if the picture ignored its separator.
    QVERIFY(picture->pixmap().toImage() != CriticalValuesPicture(".").toImage());
    QVERIFY(
        picture->accessibleName().endsWith(",05 = 3,84; ,025 = 5,02; ,01 = 6,63; "
                                           ",005 = 7,88; ,001 = 10,83"));
  }

  void keyboard() {
    // Inputs that give d = 1, so any key that did press the button would leave a visible result.
    for (const auto& [name, text] : {std::pair{"Text1", "10"}, {"Text2", "8"}, {"Text3", "4"}}) {
      Find<QLineEdit>(name)->setText(text);
    }
    auto* command1 = Find<QPushButton>("Command1");
    command1->setFocus();
    QTest::keyClick(command1, Qt::Key_Return);
    QTest::keyClick(command1, Qt::Key_Enter);
    QTest::keyClick(command1, Qt::Key_Escape);
    // Return in a box must not set off a calculation either.
    QTest::keyClick(Find<QLineEdit>("Text3"), Qt::Key_Return);
    // One check for the four keys above; Space then shows that the button did have what it needed
    // to work.
    QCOMPARE(Text("Label6"), QString());
    QTest::keyClick(command1, Qt::Key_Space);
    QCOMPARE(Text("Label6"), QString("1"));
  }

  void accessibility() {
    QCOMPARE(Find<QLineEdit>("Text1")->accessibleName(), QString("mean1"));
    QCOMPARE(Find<QPushButton>("Command1")->accessibleName(),
             QString("compute d and r from means, between-groups"));
    // The name of a result label is the value it shows, so what the value means has to be in the
    // description.
    QCOMPARE(Find<QLabel>("Label6")->accessibleDescription(), QString("d, from means"));
  }

  // A result can be selected with the mouse and copied, and the label still never takes focus.
  void resultsCanBeSelected() {
    for (const auto& [name, text] : {std::pair{"Text6", "10"}, {"Text7", "40"}}) {
      Find<QLineEdit>(name)->setText(text);
    }
    // sqrt(10 / (10 + 40)) = 0.4472.
    Find<QPushButton>("Command7")->click();
    auto* label = Find<ResultLabel>("Label22");
    QCOMPARE(label->text(), QString("0.4472"));
    QWidget* focused = QApplication::focusWidget();
    const int y = label->height() / 2;
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(0, y));
    QTest::mouseMove(label, QPoint(label->width() - 1, y));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() - 1, y));
    QCOMPARE(label->Selection(), QString("0.4472"));
    // Part of it, from its second character on.
    const int second = QFontMetrics(label->font()).horizontalAdvance("0") + 1;
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(second, y));
    QTest::mouseMove(label, QPoint(label->width() - 1, y));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(label->width() - 1, y));
    QCOMPARE(label->Selection(), QString(".4472"));
    QCOMPARE(QApplication::focusWidget(), focused);
    QCOMPARE(label->focusPolicy(), Qt::NoFocus);
  }

  void picture() {
    const QImage image = CriticalValuesPicture(".").toImage();
    QCOMPARE(image.size(), QSize(305, 296));
    QCOMPARE(image.pixelColor(0, 0), QColor(255, 128, 0));
    // Counts pure black alone; the grey pixels at the edges of smoothed type are not included, so
    // the threshold stays well clear of a blank picture.
    int black = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) black += image.pixelColor(x, y) == Qt::black;
    }
    QVERIFY2(black > 2000, "the five lines of type are drawn");
  }

  // Every text against what is behind it, on a grab of the real widgets, under the desktop's
  // light, dark and high-contrast palettes: the layout brings its own text colours.
  void contrast_data() {
    QTest::addColumn<QPalette>("palette");
    // Created just for its standard palette; the application's own style is not changed.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QPalette light = fusion->standardPalette();
    QPalette dark;
    for (auto [role, colour] : {std::pair{QPalette::Window, QColor(53, 53, 53)},
                                {QPalette::WindowText, QColor(Qt::white)},
                                {QPalette::Base, QColor(42, 42, 42)},
                                {QPalette::Text, QColor(Qt::white)},
                                {QPalette::Button, QColor(53, 53, 53)},
                                {QPalette::ButtonText, QColor(Qt::white)},
                                {QPalette::Highlight, QColor(42, 130, 218)},
                                {QPalette::HighlightedText, QColor(Qt::black)}}) {
      // Without a colour group, setColor sets the role for the active, inactive and disabled
      // states alike.
      dark.setColor(role, colour);
    }
    QPalette high_contrast;
    for (auto [role, colour] : {std::pair{QPalette::Window, QColor(Qt::black)},
                                {QPalette::WindowText, QColor(Qt::white)},
                                {QPalette::Base, QColor(Qt::black)},
                                {QPalette::Text, QColor(Qt::yellow)},
                                {QPalette::Button, QColor(Qt::black)},
                                {QPalette::ButtonText, QColor(Qt::white)},
                                {QPalette::Highlight, QColor(Qt::cyan)},
                                {QPalette::HighlightedText, QColor(Qt::black)}}) {
      high_contrast.setColor(role, colour);
    }
    QTest::newRow("light") << light;
    QTest::newRow("dark") << dark;
    QTest::newRow("high contrast") << high_contrast;
  }

  void contrast() {
    QFETCH(QPalette, palette);
    const QPalette desktop = QApplication::palette();
    // Set before the window is built, as it would be on a desktop that already has this theme;
    // form_ was made under the old palette and is not measured.
    QApplication::setPalette(palette);
    auto form = CreateForm1([](QWidget*, const CalcError&) {});
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const auto find = [&](const char* name) { return form->findChild<QWidget*>(name); };
    // Every box and result label needs some text, or there would be nothing to measure.
    for (const char* box : kInputs) qobject_cast<QLineEdit*>(find(box))->setText("12.5");
    for (const char* name : kOutputs) qobject_cast<ResultLabel*>(find(name))->ShowResult("0.4472");
    // 21:1, black on white, is the highest contrast there is, so the first measurement can replace
    // it.
    double lowest = 21;
    QString lowest_at;
    const auto measure = [&](QWidget* w, const QImage& image, QRect area, const QString& what) {
      const test::TextContrast c = test::MeasureTextContrast(image, area);
      if (c.ratio < lowest) lowest = c.ratio, lowest_at = w->objectName() + " " + what;
      // 4.5:1 is what WCAG level AA asks of normal text. A failure leaves the lambda and not the
      // test, so the remaining controls are still measured and reported.
      QVERIFY2(c.ratio >= 4.5,
               qPrintable(QString("%1 %2: %3 on %4, %5:1")
                              .arg(w->objectName(), what, c.text.name(), c.background.name())
                              .arg(c.ratio, 0, 'f', 2)));
    };
    for (QWidget* w : form->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      measure(w, w->grab().toImage(), {}, "text");
      // Selected text: where the selection changed the pixels, the selection is what is behind.
      auto* box = qobject_cast<QLineEdit*>(w);
      auto* result = qobject_cast<ResultLabel*>(w);
      if (!box && !result) continue;
      // Grabbed before anything is selected, as the picture to compare the selected one with.
      const QImage plain = w->grab().toImage();
      if (box) box->selectAll();
      if (result) QTest::mouseDClick(result, Qt::LeftButton, {}, QPoint(2, 2));
      const QImage selected = w->grab().toImage();
      QRect changed;
      for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
          // Grows to the smallest rectangle around all changed pixels. Measuring inside it keeps
          // the control's ordinary background from being taken for the selection's.
          if (plain.pixel(x, y) != selected.pixel(x, y)) changed |= QRect(x, y, 1, 1);
        }
      }
      QVERIFY2(!changed.isEmpty(), qPrintable(w->objectName() + ": selection not shown"));
      measure(w, selected, changed, "selected");
    }
    qInfo("lowest contrast %.2f:1 (%s)", lowest, qPrintable(lowest_at));
    form.reset();
    QApplication::setPalette(desktop);
  }

  // Resizing and the zoom keys scale the whole layout by one factor, proportions kept.
  void zoom_data() {
    QTest::addColumn<QStringList>("steps");  // "WxH" resizes, "+", "-", "0" are Ctrl+key
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QSize>("size");
    QTest::newRow("resize to twice") << QStringList{"1536x782"} << 2.0 << QSize(1536, 782);
    // The smaller of the two ratios decides: 2000 / 768 is 2.6 but 782 / 391 is 2, so the layout
    // is doubled and the extra width stays empty.
    QTest::newRow("resize wider than the proportions")
        << QStringList{"2000x782"} << 2.0 << QSize(2000, 782);
    QTest::newRow("resize below the layout") << QStringList{"500x300"} << 1.0 << QSize(768, 391);
    QTest::newRow("resize then back")
        << QStringList{"1536x782", "768x391"} << 1.0 << QSize(768, 391);
    // Goes from 1 to 1.1 and then 1.25: 768 x 391 times 1.25 is 960 x 488.75, rounded to 489.
    QTest::newRow("Ctrl++ twice") << QStringList{"+", "+"} << 1.25 << QSize(960, 489);
    QTest::newRow("Ctrl++ then Ctrl+-") << QStringList{"+", "+", "-"} << 1.1 << QSize(845, 430);
    QTest::newRow("Ctrl+- at the layout size") << QStringList{"-"} << 1.0 << QSize(768, 391);
    QTest::newRow("Ctrl+0 after Ctrl++")
        << QStringList{"+", "+", "+", "0"} << 1.0 << QSize(768, 391);
    // 1200 x 700 is zoom 1.5625, between two steps. The key goes to the next step above, 1.75, and
    // gives the window the layout's proportions again.
    QTest::newRow("Ctrl++ from a resized window")
        << QStringList{"1200x700", "+"} << 1.75 << QSize(1344, 684);
  }

  void zoom() {
    QFETCH(QStringList, steps);
    QFETCH(double, zoom);
    QFETCH(QSize, size);
    for (const QString& step : steps) {
      QWidget* focused = QApplication::focusWidget();
      if (step == "+") {
        QTest::keyClick(focused, Qt::Key_Plus, Qt::ControlModifier);
      } else if (step == "-") {
        QTest::keyClick(focused, Qt::Key_Minus, Qt::ControlModifier);
      } else if (step == "0") {
        QTest::keyClick(focused, Qt::Key_0, Qt::ControlModifier);
      } else {
        form_->resize(step.section('x', 0, 0).toInt(), step.section('x', 1, 1).toInt());
      }
    }
    QCOMPARE(form_->size(), size);
    // Sizes are whole pixels, so 845 x 430 gives ratios of 1.1003 and 1.0997; it must still be
    // read as exactly 1.1, or the steps would drift.
    QCOMPARE(ZoomOf(form_->size()), zoom);
    // Spare room is split evenly: at 2000 x 782 the layout is 1536 wide, so it starts 232 pixels
    // from the left.
    const QPoint origin((size.width() - std::lround(768 * zoom)) / 2,
                        (size.height() - std::lround(391 * zoom)) / 2);
    for (const ControlSpec& c : kControls) {
      QWidget* w = Find<QWidget>(c.name);
      QCOMPARE(w->geometry(), Expected(c, zoom, origin));
      if (c.kind == ControlKind::Picture || kFallbackFace) continue;
      // A control whose entry gives no size has 8 points, scaled like the rest.
      const double points = (c.font.points > 0 ? c.font.points : 8.0) * zoom;
      // Buttons are left out here; nothingIsCut checks at each of its sizes that their captions
      // fit.
      if (!qobject_cast<QPushButton*>(w)) QCOMPARE(w->font().pointSizeF(), points);
    }
    QCOMPARE(Text("Text4"), QString(" "));  // zooming touches no text
  }

  // The window opens where the layout puts it when the whole window fits the screen, else
  // centred, at the zoom the desktop's text size asks for as far as the screen allows.
  void startPlacement_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<double>("text_ratio");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QRect>("client");
    // A text ratio below 1 does not shrink the window: the zoom stays at 1. With its frame it ends
    // at 790 x 655, well inside the screen.
    QTest::newRow("fits at the layout's place")
        << QRect(0, 0, 1920, 1040) << 0.9 << 1.0 << QRect(18, 260, 768, 391);
    QTest::newRow("desktop text 1.5 times")
        << QRect(0, 0, 1920, 1040) << 1.5 << 1.5 << QRect(18, 260, 1152, 587);
    // At y = 260 the window would end at 655, below the screen's 500, so it is centred with its
    // frame: (800 - 776) / 2 + 4 = 16 and, rounded down, (500 - 425) / 2 + 30 = 67.
    QTest::newRow("scale 2 on 1600 x 1000")
        << QRect(0, 0, 800, 500) << 1.0 << 1.0 << QRect(16, 67, 768, 391);
    // Twice the size does not fit. The width left inside the frame, 1016, allows 1.32, and the
    // step below that is 1.25; 489 high at y = 260 would still overrun the screen, so it is
    // centred.
    QTest::newRow("large text on a small screen")
        << QRect(0, 0, 1024, 700) << 2.0 << 1.25 << QRect(32, 118, 960, 489);
    // The zoom does not go below 1 even here. The window starts at the frame's margins, which
    // keeps its title bar and top left corner on the screen.
    QTest::newRow("screen smaller than the layout")
        << QRect(0, 0, 640, 400) << 1.0 << 1.0 << QRect(4, 30, 768, 391);
    // The layout's place is counted from the screen's corner and not from the panel's edge, so y
    // stays 260.
    QTest::newRow("panel at the top")
        << QRect(0, 32, 1024, 736) << 1.0 << 1.0 << QRect(18, 260, 768, 391);
  }

  void startPlacement() {
    QFETCH(QRect, available);
    QFETCH(double, text_ratio);
    QFETCH(double, zoom);
    QFETCH(QRect, client);
    // The margins are the frame around the client area: 4 pixels at the sides and below, 30 for
    // the title bar.
    const Placement start = StartPlacement(available, QMargins(4, 30, 4, 4), text_ratio);
    QCOMPARE(start.zoom, zoom);
    QCOMPARE(start.client, client);
  }

  // The real window on this screen, started with a desktop font 1.5 times the usual size.
  void startsAtTheDesktopTextSize() {
    const QFont desktop = QApplication::font();
    QFont large = desktop;
    large.setPointSizeF(15);
    QApplication::setFont(large);
    auto form = CreateForm1();
    // Put back before the checks, so that a failing one does not leave the large font to later
    // tests.
    QApplication::setFont(desktop);
    QCOMPARE(form->size(), QSize(1152, 587));
    QCOMPARE(form->findChild<QWidget*>("Text1")->font().pointSizeF(), 10.8 * 1.5);
  }

  // The one test that meets the real modal box: its text and title, one OK, and the window after.
  void realMessageBox() {
    // Made without an error handler, which is what brings up the real box; form_ has one and would
    // never show it.
    auto form = CreateForm1();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QString title, text;
    int buttons = 0;
    // The click below does not return until the box is closed. The timer is set beforehand and
    // fires inside the box's own event loop, where it reads the box and presses OK; without it the
    // test would wait forever.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      // Copied out now, because the box is looked at after it has been closed.
      title = box->windowTitle();
      text = box->text();
      buttons = box->buttons().size();
      QVERIFY(box->accessibleDescription().contains("Type mismatch"));
      box->button(QMessageBox::Ok)->click();
    });
    form->findChild<QPushButton*>("Command3")->click();
    QCOMPARE(title, QString("Quorvane"));
    QCOMPARE(text, QString("Run-time error '13':\n\nType mismatch"));
    QCOMPARE(buttons, 1);
    QVERIFY(form->isVisible());
    // The failed click left the blank that the box started with.
    QCOMPARE(form->findChild<QLineEdit*>("Text4")->text(), QString(" "));
  }
};

// Supplies main() with a QApplication and runs the slots. The include after it brings in the code
// moc generates, which a Q_OBJECT class defined in a .cpp file needs in order to link.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
