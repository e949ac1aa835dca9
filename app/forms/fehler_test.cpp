#include "app/forms/fehler.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using bex::app::TFehler;

class FehlerTest : public QObject {
  Q_OBJECT
 private slots:
  void theWindowShowsItselfFromTheFirstLineOn() {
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
    QVERIFY(fehler.isVisible());
    errors.addLine("===========");
    errors.addLine("Konto 4711: keine Kontenart zugeordnet");
    QCOMPARE(fehler.Error->toPlainText(),
             QString::fromUtf8("Saldenliste\n===========\nKonto 4711: keine Kontenart zugeordnet"));

    QTest::mouseClick(fehler.BitBtn1, Qt::LeftButton);
    QVERIFY(!fehler.isVisible());
  }
};

QTEST_MAIN(FehlerTest)
#include "fehler_test.moc"
