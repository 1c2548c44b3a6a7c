// A monkey at the window: random focus changes, nasty texts typed and pasted, random buttons
// clicked, under two locales, from a fixed seed. After every click the window must be alive, no
// input changed, only the clicked button's labels changed, and every label readable as a number
// or left as it was, and shown whole in its label.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>

#include "form1.h"
#include "result_label.h"
#include "wiring.h"

using namespace quorvane;
using namespace quorvane::form;
using namespace quorvane::ui;

class MonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { QLocale::setDefault(QLocale::c()); }

  void monkey() {
    // Plain numbers most of the time, so that clicks also succeed; the nasty ones in between.
    const QStringList plain = {"1",  "2",  "3",  "4",   "5",   "8",   "9",    "10",  "12",  "20",
                               "28", "30", "40", "100", "0.5", "2.5", "4.25", "0,5", "2,5", "9,7"};
    const QStringList nasty = {
        "",
        " ",
        "   ",
        "0",
        "-0",
        "-4",
        "0.0001",
        "1.5",
        "1,5",
        "12abc",
        "abc",
        "-",
        ".",
        ",",
        "1e39",
        "-1e39",
        "1E-50",
        "3.4028235e38",
        "1e308",
        "-1e308",
        "1e999999999",
        "1e-999999999",
        "NaN",
        "inf",
        "1 2",
        "+.5e1",
        QString::fromUtf8("\xd9\xa3"),      // ARABIC-INDIC DIGIT THREE
        QString::fromUtf8("\xef\xbc\x91"),  // FULLWIDTH DIGIT ONE
        QString::fromUtf8("2\xd9\xab"
                          "5"),  // with the Arabic decimal separator
        QString(1000, '7'),
        "0." + QString(400, '0') + "1",
        QString(100 * 1024, '9'),  // a 100 kB paste
        "\t1",
        "1\n2",
        QString("3") + QChar(0) + "4",
    };
    QStringList errors;
    auto form =
        CreateForm1([&](QWidget*, const CalcError& e) { errors << QString::number(e.number()); });
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    const auto boxes = form->findChildren<QLineEdit*>();
    const auto buttons = form->findChildren<QPushButton*>();
    QList<QLabel*> outputs;
    for (const Wire& wire : kWiring) {
      for (const char* name : wire.outputs) {
        if (name) outputs << form->findChild<QLabel*>(name);
      }
    }
    const auto texts = [&] {
      QStringList all;
      for (QLineEdit* box : boxes) all << box->text();
      for (QLabel* label : outputs) all << label->text();
      return all;
    };

    QRandomGenerator random(20261213);
    int clicks = 0, failures = 0;
    constexpr int kEvents = 5000;
    for (int event = 0; event < kEvents; ++event) {
      if (event == kEvents / 2) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
      const int action = random.bounded(100);
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused);
      if (action < 25) {  // move the focus
        if (random.bounded(2)) {
          QTest::keyClick(focused, random.bounded(2) ? Qt::Key_Tab : Qt::Key_Backtab);
        } else {
          boxes[random.bounded(boxes.size())]->setFocus();
        }
      } else if (action < 60) {  // type or paste into the focused box
        auto* box = qobject_cast<QLineEdit*>(focused);
        if (!box) continue;
        const QStringList& pool = random.bounded(3) ? plain : nasty;
        const QString text = pool[random.bounded(pool.size())];
        if (random.bounded(2)) box->selectAll();
        // Key clicks carry printable ASCII only; anything else arrives as a paste.
        const bool typeable =
            text.size() <= 40 && std::all_of(text.begin(), text.end(), [](QChar c) {
              return c.unicode() >= 0x20 && c.unicode() < 0x7f;
            });
        if (!typeable || random.bounded(4) == 0) {
          QApplication::clipboard()->setText(text);
          QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
          QTest::keyClicks(box, text);
        }
      } else {  // press a button, with the mouse or with Space
        QPushButton* button = buttons[random.bounded(buttons.size())];
        const Wire* wire = nullptr;
        for (const Wire& w : kWiring) {
          if (button->objectName() == w.button) wire = &w;
        }
        QVERIFY(wire);
        const QStringList before = texts();
        const qsizetype errors_before = errors.size();
        if (random.bounded(2)) {
          QTest::mouseClick(button, Qt::LeftButton);
        } else {
          button->setFocus();
          QTest::keyClick(button, Qt::Key_Space);
        }
        ++clicks;
        failures += errors.size() > errors_before;
        QVERIFY(form->isVisible());
        const QStringList after = texts();
        for (int i = 0; i < boxes.size(); ++i) {
          QVERIFY2(after[i] == before[i], "a click changed an input");
        }
        const DecimalSeparator separator = SeparatorOfLocale();
        for (int i = 0; i < outputs.size(); ++i) {
          const QString now = after[boxes.size() + i];
          if (now == before[boxes.size() + i]) continue;
          const QString name = outputs[i]->objectName();
          QVERIFY2(
              std::find(wire->outputs.begin(), wire->outputs.end(), name) != wire->outputs.end(),
              qPrintable(name + " changed on a click of " + button->objectName()));
          if (now.isEmpty() && name == "Label14") continue;  // an F with no d clears the d
          auto* label = qobject_cast<ResultLabel*>(outputs[i]);
          const int flags = Qt::AlignLeft | Qt::AlignTop |
                            (label->Wrapped() ? Qt::TextWrapAnywhere : Qt::TextSingleLine);
          const QRect needed = QFontMetrics(label->font())
                                   .boundingRect(QRect(0, 0, label->width(), 10000), flags, now);
          QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                   qPrintable(name + " cuts " + now));
          const QByteArray utf8 = now.toUtf8();
          try {
            ToDouble(std::string_view(utf8.constData(), utf8.size()), separator);
          } catch (const CalcError&) {
            QFAIL(qPrintable(name + " shows a text that is not a number: " + now.left(80)));
          }
        }
      }
    }
    qInfo("%d events, %d clicks, %d of them raised an error", kEvents, clicks, failures);
    QVERIFY(clicks > 1000 && failures > 0 && failures < clicks);  // the monkey reached both paths
  }
};

QTEST_MAIN(MonkeyTest)
#include "monkey_test.moc"
