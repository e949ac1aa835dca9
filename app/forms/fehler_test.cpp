/*
 * Checks the error window through its ErrorList interface, first alone and then above a modal
 * dialog. The first test follows the text, visibility and scroll position; the second follows the
 * parent as the window is lent and returned.
 */
#include "app/forms/fehler.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

using bex::app::TFehler;

class FehlerTest : public QObject {
  Q_OBJECT
 private slots:
  void linesAreWrittenWithoutShowingTheWindow() {
    TFehler fehler;
    QCOMPARE(fehler.windowTitle(), QString::fromUtf8("Fehlerfenster"));
    QCOMPARE(fehler.Error->toPlainText(), QString::fromUtf8("keine Fehler aufgetreten!"));
    QVERIFY(fehler.Error->isReadOnly());
    QVERIFY(fehler.windowFlags() & Qt::WindowStaysOnTopHint);

    bex::app::ErrorList& errors = fehler;
    errors.clear();
    QVERIFY(!fehler.isVisible());
    QCOMPARE(fehler.Error->toPlainText(), QString());
    errors.addLine("Saldenliste");
    errors.addLine("===========");
    QVERIFY(!fehler.isVisible());
    errors.addLine("Konto 4711: keine Kontenart zugeordnet");
    errors.show();
    QVERIFY(fehler.isVisible());
    QCOMPARE(fehler.Error->toPlainText(),
             QString::fromUtf8("Saldenliste\n===========\nKonto 4711: keine Kontenart zugeordnet"));

    errors.clear();
    // Lines of more than 300 characters are wider than the view, so it would scroll right if the
    // cursor stayed at the end of a line.
    for (int i = 0; i < 40; ++i) errors.addLine("Auftrag 50" + std::to_string(i) + ": " + std::string(300, 'x'));
    errors.show();
    // Gives pending layout and paint events time to run, since they could still move the scroll
    // bar.
    QTest::qWait(50);
    QCOMPARE(fehler.Error->horizontalScrollBar()->value(), 0);

    QTest::mouseClick(fehler.BitBtn1, Qt::LeftButton);
    QVERIFY(!fehler.isVisible());
  }

  // Shown during a modal form, the window must take input there and survive the form.
  void aboveAModalFormTheWindowIsLentToItAndComesBack() {
    QWidget home;
    auto* fehler = new TFehler(&home);
    // Turns null if the window is deleted along with the dialog.
    QPointer<TFehler> alive(fehler);
    {
      QDialog modal(&home);
      bool lentToModal = false;
      bool closesByItsButton = false;
      // exec() blocks, so the steps run from a timer inside its loop. The results go into flags
      // because a failing QVERIFY would only leave the lambda.
      QTimer::singleShot(0, [&] {
        bex::app::ErrorList& errors = *fehler;
        errors.addLine("Konto 4711 nicht gefunden");
        errors.show();
        lentToModal = fehler->isVisible() && fehler->parentWidget() == &modal;
        QTest::mouseClick(fehler->BitBtn1, Qt::LeftButton);
        closesByItsButton = !fehler->isVisible();
        // Shown again so that the window is still lent when the dialog closes.
        errors.show();
        modal.accept();
      });
      modal.exec();
      QVERIFY(lentToModal);
      QVERIFY(closesByItsButton);
      QCOMPARE(fehler->parentWidget(), &home);
    }
    QVERIFY(alive);
  }
};

QTEST_MAIN(FehlerTest)
#include "fehler_test.moc"
