#include "app/forms/lock_wait_window.h"

#include <QtTest>

using bex::app::LockWaitWindow;

// The window comes with the wait, says where and how long, and goes once the
// event loop runs again (the wait is over then), without a call of its own.
class LockWaitWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void showsWhileTheWaitLastsAndClosesWhenTheLoopRunsAgain() {
    LockWaitWindow window;
    window.waiting("/daten/MAN1/2026/bex-vodi.sqlite", 0);
    window.waiting("/daten/MAN1/2026/bex-vodi.sqlite", 3);
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowTitle(),
             QString::fromUtf8("Bitte warten (3 s): ein anderer Arbeitsplatz schreibt gerade in die Datenbank "
                               "/daten/MAN1/2026/bex-vodi.sqlite"));
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 3000);
  }
};

QTEST_MAIN(LockWaitWindowTest)
#include "lock_wait_window_test.moc"
