/*
 * Drives the question box with clicks, a key press and a window close, and checks the returned
 * number, the text on show and that the box is hidden afterwards. A second test asks while the
 * global pointer is null.
 */
#include "app/forms/frage.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using bex::app::TFrage;

class FrageTest : public QObject {
  Q_OBJECT
 private slots:
  void answer_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("answer");
    QTest::newRow("&OK") << "ok" << 1;
    QTest::newRow("&Abbruch") << "cancel" << 0;
    QTest::newRow("Esc") << "esc" << 0;
    QTest::newRow("window closed") << "close" << 0;
  }
  void answer() {
    QFETCH(QString, way);
    QFETCH(int, answer);
    TFrage frage;
    QCOMPARE(frage.windowTitle(), QString::fromUtf8("wie ist Ihre Antwort ??"));
    QCOMPARE(frage.GroupBox1->title(), QString::fromUtf8("Frage / Anweisung ?!"));
    bex::app::QuestionAnswer = 1;  // the answer of an earlier question
    QString shownText;
    // Queued before the call because AskQuestion blocks until the box is closed; the zero timer
    // fires inside the modal loop, when the box is already active.
    QTimer::singleShot(0, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      QCOMPARE(modal, static_cast<QWidget*>(&frage));
      shownText = frage.was->text();
      if (way == "ok") QTest::mouseClick(frage.BitBtn1, Qt::LeftButton);
      if (way == "cancel") QTest::mouseClick(frage.BitBtn2, Qt::LeftButton);
      if (way == "esc") QTest::keyClick(&frage, Qt::Key_Escape);
      if (way == "close") frage.close();
    });
    const int got = frage.AskQuestion("Möchten Sie die Voranmeldung drucken?");
    QCOMPARE(got, answer);
    QCOMPARE(shownText, QString::fromUtf8("Möchten Sie die Voranmeldung drucken?"));
    QVERIFY(!frage.isVisible());
  }

  // Holds because answer() builds its box on the stack and the TFrage constructor leaves the
  // global pointer alone.
  void withoutTheFormTheAnswerIsNo() {
    QVERIFY(!bex::app::Frage);
    QCOMPARE(int(bex::app::AskQuestion("Weiter?")), 0);
  }
};

QTEST_MAIN(FrageTest)
#include "frage_test.moc"
