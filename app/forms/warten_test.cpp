/*
 * Drives both progress windows with simulated input and watches the shared flag WaitCancelled. One
 * test runs once per way of cancelling, one lets a queued click arrive in the middle of a loop,
 * and one shows that the notice ignores Esc. The flag is global and outlives the windows, so a
 * test that needs a leftover value sets it first.
 */
#include "app/forms/warten.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "app/forms/warten2.h"
#include "app/progress.h"

using bex::app::TWarten;
using bex::app::WaitCancelled;

class WartenTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs the slot of the same name without _data once per row; QFETCH there reads the
  // column.
  void cancelSetsTheFlagAndLeavesTheWindowOpen_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Abbruch button") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("window's close button") << "close";
  }
  void cancelSetsTheFlagAndLeavesTheWindowOpen() {
    QFETCH(QString, way);
    TWarten warten;
    QCOMPARE(warten.windowTitle(), QString::fromUtf8("Das Programm arbeitet (bitte warten) ..."));
    QCOMPARE(warten.BitBtn1->text(), QString::fromUtf8("Abbruch"));
    WaitCancelled = true;  // left over from an earlier cancelled run
    warten.start("Datenexport ...");
    QVERIFY(warten.isVisible());
    QCOMPARE(warten.was->text(), QString::fromUtf8("Datenexport ..."));
    QCOMPARE(warten.Wait->value(), 0);
    QVERIFY(!WaitCancelled);
    QVERIFY(!warten.advance(40));
    QCOMPARE(warten.Wait->value(), 40);

    if (way == "button") QTest::mouseClick(warten.BitBtn1, Qt::LeftButton);
    if (way == "esc") QTest::keyClick(&warten, Qt::Key_Escape);
    if (way == "close") warten.close();

    QVERIFY(WaitCancelled);
    QVERIFY(warten.isVisible());
    // The gauge still moves after a cancel, and advance keeps returning true until the next start.
    QVERIFY(warten.advance(50));
    warten.end();
    QVERIFY(!warten.isVisible());

    warten.start("Datenexport ...");
    QVERIFY(!WaitCancelled);
    QCOMPARE(warten.Wait->value(), 0);
    warten.end();
  }

  void aClickDuringTheLoopStopsItAtTheNextStep() {
    TWarten warten;
    bex::app::ProgressScope progress(warten, "Saldenberechnung ...");
    int done = 0;
    for (int unit = 1; unit <= 100; ++unit) {
      // The zero timer fires only when messages run, which the following advance(3) does because
      // the gauge moves from 2 to 3. The click sets the flag there, so that same call ends the
      // loop with done at 3.
      if (unit == 3) QTimer::singleShot(0, warten.BitBtn1, &QPushButton::click);
      ++done;
      if (progress.advance(unit)) break;
    }
    QCOMPARE(done, 3);
  }

  void theNoticeCannotBeCancelledAndClearsTheFlag() {
    bex::app::TWarten2 notice;
    QCOMPARE(notice.windowTitle(), QString::fromUtf8("Das Programm arbeitet (bitte warten) ..."));
    QCOMPARE(notice.was->text(), QString::fromUtf8("das Programm arbeitet : bitte warten ...."));
    QVERIFY(notice.findChildren<QPushButton*>().isEmpty());
    WaitCancelled = true;
    notice.showNotice();
    QVERIFY(!WaitCancelled);
    QTest::keyClick(&notice, Qt::Key_Escape);
    QVERIFY(notice.isVisible());
    notice.hide();
  }
};

QTEST_MAIN(WartenTest)
#include "warten_test.moc"
