/*
 * Checks the real Qt boxes by driving them while they block, and the abort and reporting functions
 * through a recording double. For the real boxes a zero timer is set first; it fires inside the
 * box's own event loop, notes what is shown and presses a button, after which the call returns and
 * the notes are compared. Tests that use the double install it as a local object, so the Qt boxes
 * are in force again when the test ends.
 */
#include "platform/ui/message_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <stdexcept>

#include "platform/base/error.h"
#include "platform/ui/message_service_double.h"

using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;

// addColumn and QFETCH handle these types through Qt's meta type system, which needs them
// declared.
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

namespace {
// What the box looked like while open; the box itself is gone by the time the test compares.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QStringList buttonTexts;
};

// Looks at the box once it is up, then presses the given button.
void pressWhenShown(SeenBox& seen, QMessageBox::StandardButton press) {
  // seen is captured by reference and written later, so it must outlive the blocking call that
  // runs the timer.
  QTimer::singleShot(0, [&seen, press] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), {}};
    // A fixed order of lookup keeps the expected texts independent of how the platform arranges
    // the buttons.
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok}) {
      if (QAbstractButton* button = box->button(b)) seen.buttonTexts << button->text();
    }
    box->button(press)->click();
  });
}
}  // namespace

class MessageServiceTest : public QObject {
  Q_OBJECT
 private slots:
  void qtBoxes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("press");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("texts");
    const QMessageBox::StandardButtons ok(QMessageBox::Ok);
    const QMessageBox::StandardButtons yesNo(QMessageBox::Yes | QMessageBox::No);
    // kind picks the call: 0 showMessage, 1 confirm, 2 showStop. Only confirm returns something,
    // so the other rows expect the initial false.
    QTest::newRow("message: OK, no icon") << 0 << int(QMessageBox::Ok) << QMessageBox::NoIcon << ok << false << QStringList{"OK"};
    QTest::newRow("confirm: Yes") << 1 << int(QMessageBox::Yes) << QMessageBox::Information << yesNo << true << QStringList{"&Ja", "&Nein"};
    QTest::newRow("confirm: No") << 1 << int(QMessageBox::No) << QMessageBox::Information << yesNo << false << QStringList{"&Ja", "&Nein"};
    QTest::newRow("stop: OK, critical") << 2 << int(QMessageBox::Ok) << QMessageBox::Critical << ok << false << QStringList{"OK"};
  }
  void qtBoxes() {
    QFETCH(int, kind);
    QFETCH(int, press);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(bool, answer);
    QFETCH(QStringList, texts);
    SeenBox seen;
    // Must come before the call that opens the box, which does not return until a button is
    // pressed.
    pressWhenShown(seen, QMessageBox::StandardButton(press));
    const std::string text = "Möchten Sie die Buchung speichern ?";
    bool got = false;
    if (kind == 0) bex::ui::messages().showMessage(text);
    if (kind == 1) got = bex::ui::messages().confirm(text);
    if (kind == 2) bex::ui::messages().showStop(text);
    QCOMPARE(seen.title, QString::fromUtf8("Bex-Vodi"));
    QCOMPARE(seen.text, QString::fromStdString(text));
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(got, answer);
    QCOMPARE(seen.buttonTexts, texts);
  }

  // The library's alerts bring their own buttons; Esc counts as the last (the cancelling) one.
  void choiceBoxes_data() {
    QTest::addColumn<int>("press");  // 0-based button to click, -1: Esc
    QTest::addColumn<int>("answer");
    QTest::newRow("first") << 0 << 1;
    QTest::newRow("second") << 1 << 2;
    QTest::newRow("Esc") << -1 << 3;
  }
  void choiceBoxes() {
    QFETCH(int, press);
    QFETCH(int, answer);
    QStringList captions;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // pressWhenShown finds buttons by their standard value, which these captions do not have, so
    // here they are clicked by position.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      title = box->windowTitle();
      icon = box->icon();
      for (QAbstractButton* b : box->buttons()) captions << b->text();
      // Esc goes through the escape button choose() has set, so the answer is 3, the last of
      // three.
      if (press < 0) QTest::keyClick(box, Qt::Key_Escape);
      else box->buttons().at(press)->click();
    });
    const int got = bex::ui::messages().choose("Datensatz gesperrt.", bex::ui::MessageService::Icon::Stop,
                                               {"&Wiederholen", "&Ignorieren", "&Abbrechen"});
    QCOMPARE(got, answer);
    QCOMPARE(title, QString::fromUtf8("Bex-Vodi"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(captions, (QStringList{"&Wiederholen", "&Ignorieren", "&Abbrechen"}));
  }

  void refuseShowsTheMessageThenAbortsSilently() {
    RecordingMessageService double_;
    QVERIFY_THROWS_EXCEPTION(bex::SilentAbort, bex::ui::refuse("Der Betrag darf nicht 0 sein."));
    QCOMPARE(double_.texts(Kind::Message), std::vector<std::string>{"Der Betrag darf nicht 0 sein."});
  }

  void reportCurrentException_data() {
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("stop");
    QTest::newRow("bex::Error") << 0 << QString::fromUtf8("Konto fehlt.");
    QTest::newRow("other std::exception") << 1 << QString::fromUtf8("kaputt");
    // An empty text stands for no box at all.
    QTest::newRow("silent abort") << 2 << QString();
    QTest::newRow("not an exception class") << 3 << QString::fromUtf8("Ein unbekannter Fehler ist aufgetreten.");
    QTest::newRow("memory ran out")
        << 4
        << QString::fromUtf8(
               "Der Arbeitsspeicher reicht nicht aus. Schließen Sie andere Programme und wiederholen Sie den Vorgang.");
    QTest::newRow("size past a container's bound")
        << 5
        << QString::fromUtf8(
               "Der Arbeitsspeicher reicht nicht aus. Schließen Sie andere Programme und wiederholen Sie den Vorgang.");
  }
  void reportCurrentException() {
    QFETCH(int, thrown);
    QFETCH(QString, stop);
    // Installed before the throw, so that the report in the catch block is recorded instead of
    // blocking.
    RecordingMessageService double_;
    try {
      if (thrown == 0) throw bex::Error("Konto fehlt.");
      if (thrown == 1) throw std::runtime_error("kaputt");
      if (thrown == 2) throw bex::SilentAbort();
      if (thrown == 4) throw std::bad_alloc();
      // One past max_size() makes reserve() itself throw std::length_error, which has to end in
      // the same text as bad_alloc.
      if (thrown == 5) std::string().reserve(std::string().max_size() + 1);
      // Reached with 3, the case of a thrown value that is no std::exception.
      throw 42;
    } catch (...) {
      bex::ui::reportCurrentException();
    }
    std::vector<std::string> expected;
    if (!stop.isEmpty()) expected.push_back(stop.toStdString());
    QCOMPARE(double_.texts(Kind::Stop), expected);
    // Counts entries of every kind, so an additional message or question would fail the test too.
    QCOMPARE(double_.entries.size(), expected.size());
  }

  void doubleRestoresTheServiceBeforeIt() {
    RecordingMessageService outer;
    {
      RecordingMessageService inner;
      bex::ui::messages().showMessage("innen");
    }
    // inner is destroyed by now and has put outer back; "innen" went to inner alone, so outer
    // holds one text.
    bex::ui::messages().showMessage("außen");
    QCOMPARE(outer.texts(Kind::Message), std::vector<std::string>{"außen"});
  }
};

// Supplies a main() with a QApplication, which the real boxes need.
QTEST_MAIN(MessageServiceTest)
#include "message_service_test.moc"
