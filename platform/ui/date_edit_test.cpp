/*
 * Drives a real date edit in a shown window with simulated focus moves, keys and clicks, then
 * compares its text, the date it holds and the OnDateChange signals it raised. The tests build
 * their own window, so no date or focus carries over; only the regional settings, set once before
 * the first test, are shared. Refusals and the calendar run through the event loop, so those tests
 * process pending events or queue their input before the click that blocks.
 */
#include "platform/ui/date_edit.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/ui/cal_pop.h"
#include "platform/ui/message_service_double.h"

using bex::ui::DayNumber;
using bex::ui::TDateEdit;
using bex::ui::TfrmCalPop;

namespace {
DayNumber day(int y, int m, int d) { return bex::ui::toDayNumber({y, m, d}); }
QString todayText() { return QString::fromStdString(bex::ui::textOfDate(bex::ui::todayNumber())); }

// A window with the date edit and a second edit to move the focus to.
struct Window {
  // Declared first because the constructor hands its address to the layout and both edits, which
  // it then owns as their parent.
  QWidget widget;
  TDateEdit* edit;
  QLineEdit* other;
  Window() {
    auto* layout = new QVBoxLayout(&widget);
    // First in the focus chain, so that the window opens with the focus outside the date edit.
    other = new QLineEdit(&widget);
    edit = new TDateEdit(&widget);
    layout->addWidget(edit);
    layout->addWidget(other);
    // Showing lays the edit out, and its resizeEvent fills in today because it holds no date yet.
    // A test therefore starts with today held, not 0.
    widget.show();
    widget.activateWindow();
    // Focus events reach the edits only in an active window, so enter() and leave() depend on this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&widget));
  }
  // The Tab reason counts as really entering or leaving: the edit selects its first part on entry
  // and judges its text on exit. A window or popup reason would park the focus instead.
  void enter() { edit->setFocus(Qt::TabFocusReason); }
  void leave() { other->setFocus(Qt::TabFocusReason); }
};
}  // namespace

// Qt Test runs the private slots one by one; a slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class DateEditTest : public QObject {
  Q_OBJECT
 private slots:
  // An edit copies the settings when it is created, so they must be in place before the first
  // window is built.
  void initTestCase() { bex::intl::setSettings(bex::intl::RegionalSettings{}); }

  void laidOutEditShowsToday() {
    Window w;
    QCOMPARE(w.edit->text(), todayText());
    QCOMPARE(w.edit->Date(), bex::ui::todayNumber());
    const int h = w.edit->height();
    QCOMPARE(w.edit->button()->geometry(), QRect(w.edit->width() - h, 0, h, h));
  }

  void typing_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::newRow("digits overtype the day") << "19.03.1997" << "25" << "25.03.1997";
    QTest::newRow("letters change nothing") << "19.03.1997" << "ab x" << "19.03.1997";
    QTest::newRow("separator is inserted") << "" << "1.2.1997" << "1.2.1997";
    // a, b, the slash, the minus and the comma are dropped, which leaves 1 . 2 . 19 97. The text
    // stays 1.2.1997 without leading zeros because the edit is not left.
    QTest::newRow("letters between are dropped") << "" << "1a.b2/-.19,97" << "1.2.1997";
  }
  void typing() {
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    Window w;
    // Changes only the text; the date held is still today. Entering then selects the day part of
    // this text.
    w.edit->setText(before);
    w.enter();
    QTest::keyClicks(w.edit, typed);
    QCOMPARE(w.edit->text(), after);
  }

  void backspaceClearsTheSelectedDay() {
    Window w;
    w.edit->SetDate(day(1997, 3, 19));
    w.enter();
    QCOMPARE(w.edit->selectedText(), QString("19"));
    QTest::keyClick(w.edit, Qt::Key_Backspace);
    QCOMPARE(w.edit->text(), QString(".03.1997"));
  }

  void clickIntoTheYearReplacesOnlyTheYear() {
    Window w;
    w.edit->SetDate(day(1997, 3, 19));
    w.enter();
    const int y = w.edit->height() / 2;
    // Walks right until the caret would land at position 8 of "19.03.1997", in the middle of the
    // year (positions 6 to 10), whatever the font's width.
    int x = 0;
    while (x < w.edit->width() && w.edit->cursorPositionAt(QPoint(x, y)) < 8) ++x;
    QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(x, y));
    QCOMPARE(w.edit->CurrentPart(), 3);
    QCOMPARE(w.edit->selectedText(), QString("1997"));
    QTest::keyClicks(w.edit, "1998");
    QCOMPARE(w.edit->text(), QString("19.03.1998"));
  }

  void leaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("date");     // held afterwards
    QTest::addColumn<bool>("refused");  // message, focus back, text selected
    // A refused text leaves this date in place, while the text on screen stays as typed.
    const int held = day(1997, 3, 19);
    QTest::newRow("empty shows today") << "" << todayText() << int(bex::ui::todayNumber()) << false;
    QTest::newRow("a date is shown in the short format") << "1.3.97" << "01.03.1997" << int(day(1997, 3, 1)) << false;
    QTest::newRow("impossible day") << "31.02.2027" << "31.02.2027" << held << true;
    QTest::newRow("a date typed into a date") << "04.02.01.2027.2027" << "04.02.01.2027.2027" << held << true;
    QTest::newRow("half a date") << "31.02" << "31.02" << held << true;
  }
  void leaving() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, date);
    QFETCH(bool, refused);
    bex::ui::RecordingMessageService messages;
    Window w;
    w.edit->SetDate(day(1997, 3, 19));
    w.enter();
    // setText bypasses the key filter, so a row may hold a text whatever the filter would do with
    // it.
    w.edit->setText(typed);
    w.leave();
    // The refusal waits in a zero timer until the focus has finished moving; this runs it, so the
    // message and the returned focus can be checked.
    QCoreApplication::processEvents();
    QCOMPARE(w.edit->text(), shown);
    QCOMPARE(int(w.edit->Date()), date);
    const std::vector<std::string> expected =
        refused ? std::vector<std::string>{"'" + typed.toStdString() + "' ist kein gültiges Datum"}
                : std::vector<std::string>{};
    QCOMPARE(messages.texts(bex::ui::RecordingMessageService::Kind::Message), expected);
    QCOMPARE(w.edit->hasFocus(), refused);
    if (refused) QCOMPARE(w.edit->selectedText(), typed);
  }

  void ctrlASelectsTheWholeText() {
    Window w;
    w.edit->SetDate(day(1997, 3, 19));
    w.enter();
    QCOMPARE(w.edit->selectedText(), QString("19"));
    QTest::keyClick(w.edit, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.edit->selectedText(), QString("19.03.1997"));
    QTest::keyClicks(w.edit, "01.04.2027");
    QCOMPARE(w.edit->text(), QString("01.04.2027"));
  }

  // Holding today, the fallback to today changes no date: the text must still come back.
  void leavingAnEditHoldingToday_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("cleared") << "";
  }
  void leavingAnEditHoldingToday() {
    QFETCH(QString, typed);
    Window w;
    QCOMPARE(w.edit->Date(), bex::ui::todayNumber());
    // Created after the window is laid out, so the change to today made there is not counted.
    QSignalSpy spy(w.edit, &TDateEdit::OnDateChange);
    w.enter();
    w.edit->setText(typed);
    w.leave();
    QCOMPARE(w.edit->text(), todayText());
    QCOMPARE(spy.count(), 0);
  }

  void setDateRaisesOnDateChangeOnlyOnAChange() {
    Window w;
    QSignalSpy spy(w.edit, &TDateEdit::OnDateChange);
    // Filling in today during layout set the flag; it is cleared so that the check below shows the
    // effect of SetDate.
    w.edit->setModified(false);
    w.edit->SetDate(day(1997, 3, 19));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<TDateEdit*>(), w.edit);
    QVERIFY(w.edit->isModified());
    w.edit->setModified(false);
    // Same date and same text: SetDate returns early, with no signal and the flag untouched.
    w.edit->SetDate(day(1997, 3, 19));
    QCOMPARE(spy.count(), 1);
    QVERIFY(!w.edit->isModified());
    w.edit->SetDate(0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(w.edit->text(), QString());
  }

  void markedDates() {
    Window w;
    w.edit->MarkedDates().push_back(day(1997, 3, 19));
    QVERIFY(w.edit->IsMarkedDate(day(1997, 3, 19)));
    QVERIFY(!w.edit->IsMarkedDate(day(1997, 3, 20)));
    w.edit->ClearMarkedDates();
    QVERIFY(!w.edit->IsMarkedDate(day(1997, 3, 19)));
  }

  void calendarFromTheButton_data() {
    QTest::addColumn<QString>("typed");  // into the focused edit before the click; empty: not focused
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("changes");
    QTest::newRow("Enter takes the day") << "" << QList<int>{Qt::Key_Right, Qt::Key_Return} << "20.03.1997" << 1;
    QTest::newRow("Enter after a year") << "" << QList<int>{Qt::Key_Home, Qt::Key_Enter} << "19.03.1998" << 1;
    QTest::newRow("Esc keeps the date") << "" << QList<int>{Qt::Key_Down, Qt::Key_Escape} << "19.03.1997" << 0;
    QTest::newRow("Esc keeps a text being typed") << "1.4" << QList<int>{Qt::Key_Escape} << "1.4" << 0;
    // The calendar opens on the typed 1.4.1997 while the edit still holds 19.03.1997, so Enter
    // counts as one change.
    QTest::newRow("Enter takes the typed date") << "1.4.1997" << QList<int>{Qt::Key_Return} << "01.04.1997" << 1;

  }
  void calendarFromTheButton() {
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, shown);
    QFETCH(int, changes);
    Window w;
    w.edit->SetDate(day(1997, 3, 19));
    if (!typed.isEmpty()) {
      w.enter();
      // Entering selects the day alone; without this the typed text would replace only "19".
      w.edit->selectAll();
      QTest::keyClicks(w.edit, typed);
    }
    QSignalSpy spy(w.edit, &TDateEdit::OnDateChange);
    bool opened = false;
    // The click blocks in the calendar's exec(), so the keys are queued beforehand and delivered
    // by the calendar's own event loop. The last key of each row must close it, or the click would
    // not return.
    QTimer::singleShot(0, [&] {
      auto* calendar = qobject_cast<TfrmCalPop*>(QApplication::activeModalWidget());
      QVERIFY(calendar);
      // A failed QVERIFY leaves only the lambda, so this flag tells the test itself that the
      // calendar was found.
      opened = true;
      QCOMPARE(calendar->OwnerEdit(), w.edit);
      for (int key : keys) QTest::keyClick(calendar, Qt::Key(key));
    });
    QTest::mouseClick(w.edit->button(), Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(w.edit->text(), shown);
    QCOMPARE(spy.count(), changes);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(w.edit->findChildren<TfrmCalPop*>().size(), 0);
  }

  // An unreadable text opens the calendar on today; taking today, the date held, restores its text.
  void choosingTheHeldDateOverAHalfTypedText() {
    Window w;
    w.enter();
    w.edit->selectAll();
    QTest::keyClicks(w.edit, "1.");
    QSignalSpy spy(w.edit, &TDateEdit::OnDateChange);
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return); });
    QTest::mouseClick(w.edit->button(), Qt::LeftButton);
    QCOMPARE(w.edit->text(), todayText());
    // Today is already held, so SetDate rewrites the text without raising the signal.
    QCOMPARE(spy.count(), 0);
  }
};

QTEST_MAIN(DateEditTest)
#include "date_edit_test.moc"
