/*
 * Drives the calendar through real Qt events and checks the state, the dialog result and the text
 * left in the edit, then samples pixels of the painted image. Most tests start from an edit
 * showing 19 March 1997. That month begins on a Saturday, in cell 7, so a day's cell is its number
 * plus 6, which is how the cell numbers used below come about.
 */
#include "platform/ui/cal_pop.h"

#include <QApplication>
#include <QScreen>
#include <QtTest>

#include "platform/ui/date_edit.h"

using bex::ui::CellRect;
using bex::ui::DayNumber;
using bex::ui::TDateEdit;
using bex::ui::TfrmCalPop;

namespace {
DayNumber day(int y, int m, int d) { return bex::ui::toDayNumber({y, m, d}); }

QPoint centreOf(const CellRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A top-level date edit at a place on the screen.
struct Edit {
  TDateEdit edit;
  // Waits until the window is exposed, because the calendar takes its place from the edit's
  // position on the screen.
  explicit Edit(QPoint at = {100, 100}) {
    edit.resize(120, 24);
    edit.move(at);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.SetDate(day(1997, 3, 19));
  }
};
}  // namespace

class CalPopTest : public QObject {
  Q_OBJECT
 private slots:
  // Dates are typed and compared as texts such as 19.03.1997, so the regional settings are set to
  // their defaults rather than left to the machine.
  void initTestCase() { bex::intl::setSettings(bex::intl::RegionalSettings{}); }

  void opensOn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("shown");
    QTest::newRow("the edit's date") << "19.03.1997" << day(1997, 3, 19);
    QTest::newRow("today for an empty edit") << "" << bex::ui::todayNumber();
    QTest::newRow("today for a text that is no date") << "12.34" << bex::ui::todayNumber();
  }
  void opensOn() {
    QFETCH(QString, text);
    QFETCH(int, shown);
    Edit e;
    e.edit.setText(text);
    TfrmCalPop calendar(&e.edit);
    QCOMPARE(calendar.state().ShownDate, shown);
    // No cell has been left yet, so there is no old selection to clear when painting.
    QCOMPARE(calendar.state().PreviousCell, 0);
    const auto& g = calendar.cellGeometry();
    QCOMPARE(calendar.size(), QSize(g.formWidth(), g.formHeight()));
    QVERIFY(calendar.windowFlags() & Qt::FramelessWindowHint);
  }

  // Below the edit the calendar keeps one pixel of distance to the right and downwards. The second
  // edit is 24 pixels high and starts 40 above the screen's last row, which leaves too little
  // room, so the calendar's lower edge meets the edit's top.
  void placement() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    Edit below({100, 100});
    TfrmCalPop under(&below.edit);
    const QPoint at = below.edit.mapToGlobal(QPoint(0, 0));
    QCOMPARE(under.pos(), QPoint(at.x() + 1, at.y() + below.edit.height() + 1));

    Edit nearBottom({100, screen.bottom() - 40});
    TfrmCalPop over(&nearBottom.edit);
    const QPoint top = nearBottom.edit.mapToGlobal(QPoint(0, 0));
    QCOMPARE(over.pos().y(), top.y() - over.height());
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("Enter sets the edit") << int(Qt::Key_Return) << 1 << "18.03.1997";
    QTest::newRow("Esc keeps it") << int(Qt::Key_Escape) << -1 << "19.03.1997";
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(QString, text);
    Edit e;
    TfrmCalPop calendar(&e.edit);
    calendar.show();
    // Moves to the 18th first, so that Enter and Esc lead to different texts: Enter writes the
    // 18th, Esc leaves the 19th. Moving alone must not close the calendar.
    QTest::keyClick(&calendar, Qt::Key_Left);
    QCOMPARE(calendar.state().ShownDate, day(1997, 3, 18));
    QVERIFY(calendar.isVisible());
    QTest::keyClick(&calendar, Qt::Key(key));
    QCOMPARE(calendar.result(), result);
    QVERIFY(!calendar.isVisible());
    QCOMPARE(e.edit.text(), text);
  }

  void clickOnADayChoosesIt() {
    Edit e;
    TfrmCalPop calendar(&e.edit);
    calendar.show();
    // March 1997 starts on a Saturday: the 4th is in cell 10.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, centreOf(calendar.cellGeometry().cell(10)));
    QCOMPARE(calendar.result(), 1);
    QCOMPARE(e.edit.text(), QString("04.03.1997"));
  }

  // Turning the page keeps the day of the month: one step back gives 19 February, two steps
  // forward 19 April. The edit keeps its text because no date was chosen.
  void monthButtonsTurnThePage() {
    Edit e;
    TfrmCalPop calendar(&e.edit);
    calendar.show();
    // This point lies inside the button for the previous month.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(calendar.state().ShownDate, day(1997, 2, 19));
    QVERIFY(calendar.isVisible());
    const CellRect next = calendar.cellGeometry().nextButton();
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(next.left + 2, next.top + 2));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, QPoint(next.left + 2, next.top + 2));
    QCOMPARE(calendar.state().ShownDate, day(1997, 4, 19));
    QCOMPARE(e.edit.text(), QString("19.03.1997"));
  }

  void painting() {
    Edit e;
    // Marked before the calendar is painted, since each day asks the edit for its mark while it is
    // drawn.
    e.edit.MarkedDates().push_back(day(1997, 3, 10));
    TfrmCalPop calendar(&e.edit);
    // Renders the widget into an image without showing it on the screen.
    const QImage image = calendar.grab().toImage();
    const int w = image.width();
    const int h = image.height();
    const QColor silver(0xC0, 0xC0, 0xC0), grey(0x80, 0x80, 0x80);
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
    QCOMPARE(image.pixelColor(w - 1, h - 1), QColor(Qt::black));
    // The frame is sampled at the middle of each side, away from the corners where white and grey
    // lines meet.
    QCOMPARE(image.pixelColor(1, h / 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(w / 2, 1), QColor(Qt::white));
    QCOMPARE(image.pixelColor(w - 2, h / 2), grey);
    QCOMPARE(image.pixelColor(w / 2, h - 2), grey);
    const auto& g = calendar.cellGeometry();
    // The selected 19th (cell 25) sits in a sunken box.
    const CellRect selected = g.cell(25);
    QCOMPARE(image.pixelColor(selected.left, selected.top + 2), grey);
    QCOMPARE(image.pixelColor(selected.left + 2, selected.top), grey);
    QCOMPARE(image.pixelColor(selected.right - 1, selected.top + 2), QColor(Qt::white));
    QCOMPARE(image.pixelColor(selected.left + 2, selected.bottom - 1), QColor(Qt::white));
    // A blank cell is plain silver.
    const CellRect blank = g.cell(1);
    QCOMPARE(image.pixelColor(blank.left + 3, blank.top + 3), silver);
    // The marked 10th (cell 16) is written in blue, the 11th in black.
    auto inks = [&](int cell) {
      // Leaves out the cell's outermost pixels, so a box line cannot be counted as ink.
      const CellRect r = g.cell(cell);
      int blue = 0, black = 0;
      for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x) {
          const QColor c = image.pixelColor(x, y);
          // Both limits are strict enough to pass over the silver ground, whose three channels are
          // all 192, and the paler pixels at the edges of smoothed letters.
          if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++blue;
          if (c.blue() < 60 && c.red() < 60 && c.green() < 60) ++black;
        }
      return std::pair{blue, black};
    };
    QVERIFY(inks(16).first > 0);
    // No black at all shows that the marked number was drawn in its own colour and not over a
    // black one.
    QCOMPARE(inks(16).second, 0);
    QCOMPARE(inks(17).first, 0);
    QVERIFY(inks(17).second > 0);
  }
};

// Supplies a main with the QApplication that widgets need; the moc output is included below
// because the test class is declared in a source file.
QTEST_MAIN(CalPopTest)
#include "cal_pop_test.moc"
