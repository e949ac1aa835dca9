/*
 * Drives PeriodChoice through widget events and checks what a form reads from it: the condition,
 * the caption and the number of periodChanged signals. Conditions hold day numbers, with 1 January
 * 1997 as 729025, and are expected either as literals or through days(). The fiscal year sits in
 * the application context that the cases share, so it is set anew before each of them. The last
 * case puts the selector beside a start button and checks that EvaluationRunGuard keeps clicks
 * away from both during a run.
 */
#include "evaluation/forms/period_choice.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

#include <cstdlib>

#include "app/context.h"
#include "app/forms/warten.h"
#include "evaluation/forms/run_guard.h"
#include "platform/db/day_number.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service_double.h"

using bex::evaluation::EvaluationRunGuard;
using bex::evaluation::PeriodChoice;
using bex::evaluation::PeriodPrefix;
using bex::ui::RecordingMessageService;

namespace {
using bex::ui::u;
// Builds the two bounds of a BETWEEN condition, both inclusive: days(1997, 1, 1, 1997, 1, 31)
// gives "729025 AND 729055", which is 31 days.
std::string days(int y1, int m1, int d1, int y2, int m2, int d2) {
  return std::to_string(bex::db::toDayNumber({y1, m1, d1})) + " AND " + std::to_string(bex::db::toDayNumber({y2, m2, d2}));
}
}  // namespace

class PeriodChoiceTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before each test function, so the year 2023 that monthsFollowTheFiscalYear
  // leaves behind cannot reach the cases after it.
  void init() { bex::app::CurrentContext().FiscalYear = 1997; }

  // No show() here: texts, pages and the 1997 dates are expected right after construction. The
  // page order must match the button order, since button i turns to page i, and the whole year
  // (index 2) is in force with an empty condition.
  void textsHintsAndInitialState() {
    PeriodChoice choice;
    const char* names[] = {"RadioButton1", "RadioButton2", "RadioButton3", "RadioButton4"};
    const char* captions[] = {"&Monat", "&Quartal", "&Buchungsjahr", "freier &Zeitraum"};
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(choice.RadioButtons[i]->objectName(), QString(names[i]));
      QCOMPARE(choice.RadioButtons[i]->text(), u(captions[i]));
    }
    QVERIFY(choice.RadioButtons[2]->isChecked());
    QCOMPARE(choice.Notebook1->count(), 4);
    const char* pages[] = {"Monat", "Quartal", "Jahr", "Datum"};
    for (int i = 0; i < 4; ++i) QCOMPARE(choice.Notebook1->widget(i)->objectName(), QString(pages[i]));
    QCOMPARE(choice.Notebook1->currentIndex(), 2);
    QCOMPARE(choice.CB_Monat->count(), 12);
    QCOMPARE(choice.CB_Monat->itemText(2), u("März"));
    QCOMPARE(choice.CB_Monat->itemText(11), u("Dezember"));
    QCOMPARE(choice.CB_Monat->currentIndex(), 0);
    QCOMPARE(choice.CB_Quartal->count(), 4);
    QCOMPARE(choice.CB_Quartal->itemText(3), u("IV. Quartal"));
    QCOMPARE(choice.CB_Quartal->currentIndex(), 0);
    QCOMPARE(choice.toolTip(), u("Zeitraum wählen"));
    QCOMPARE(choice.CB_Monat->statusTip(), u("gewünschten Monat wählen"));
    QCOMPARE(choice.CB_Quartal->statusTip(), u("gewünschtes Quartal wählen"));
    QCOMPARE(choice.D_Von->statusTip(), u("Anfangsdatum wählen"));
    QCOMPARE(choice.D_Bis->statusTip(), u("Enddatum wählen"));
    QCOMPARE(choice.Label_Von->text(), u("von :"));
    QCOMPARE(choice.Label_Bis->text(), u("bis :"));
    QCOMPARE(choice.D_Von->text(), u("01.01.1997"));
    QCOMPARE(choice.D_Bis->text(), u("31.12.1997"));
    QCOMPARE(choice.PeriodWhere(), std::string());
    QCOMPARE(choice.caption(), std::string("Gesamtjahr 1997"));

    // The second argument is the first number: index 0 gives 8 + 0 = 8, index 3 gives 8 + 3 = 11.
    PeriodChoice profitAndLoss(PeriodPrefix::Where, 8);
    QCOMPARE(profitAndLoss.RadioButtons[0]->objectName(), QString("RadioButton8"));
    QCOMPARE(profitAndLoss.RadioButtons[3]->objectName(), QString("RadioButton11"));
  }

  // The signals add up step by step: month button 1, February 2, quarter button 3, fourth quarter
  // 4, free range 5, new end date 6, whole year 7. A rule that signalled twice, or not at all,
  // would shift the total checked at the end.
  void eachRulePicksItsPageAndTellsTheForm() {
    PeriodChoice choice;
    choice.show();
    QSignalSpy changed(&choice, &PeriodChoice::periodChanged);

    QTest::mouseClick(choice.RadioButtons[0], Qt::LeftButton);
    QCOMPARE(choice.Notebook1->currentIndex(), 0);
    // The literal pins the day numbering itself; conditions built with days() go through
    // toDayNumber and would move along with it.
    QCOMPARE(choice.PeriodWhere(), std::string("WHERE Datum BETWEEN 729025 AND 729055"));
    QCOMPARE(choice.caption(), std::string("Januar 1997"));
    choice.CB_Monat->setCurrentIndex(1);
    QCOMPARE(choice.PeriodWhere(), "WHERE Datum BETWEEN " + days(1997, 2, 1, 1997, 2, 28));
    QCOMPARE(changed.count(), 2);

    QTest::mouseClick(choice.RadioButtons[1], Qt::LeftButton);
    QCOMPARE(choice.Notebook1->currentIndex(), 1);
    choice.CB_Quartal->setCurrentIndex(3);
    QCOMPARE(choice.PeriodWhere(), "WHERE Datum BETWEEN " + days(1997, 10, 1, 1997, 12, 31));
    QCOMPARE(choice.caption(), std::string("IV. Quartal 1997"));

    QTest::mouseClick(choice.RadioButtons[3], Qt::LeftButton);
    QCOMPARE(choice.Notebook1->currentIndex(), 3);
    QCOMPARE(choice.PeriodWhere(), "WHERE Datum BETWEEN " + days(1997, 1, 1, 1997, 12, 31));
    QCOMPARE(choice.caption(), std::string("von: 01.01.1997 bis: 31.12.1997"));
    // A range of one day is accepted: the same day number then stands on both sides of AND.
    choice.D_Bis->SetDate(bex::db::toDayNumber({1997, 1, 1}));
    QCOMPARE(choice.PeriodWhere(), "WHERE Datum BETWEEN " + days(1997, 1, 1, 1997, 1, 1));

    QTest::mouseClick(choice.RadioButtons[2], Qt::LeftButton);
    QCOMPARE(choice.Notebook1->currentIndex(), 2);
    QCOMPARE(choice.PeriodWhere(), std::string());
    QCOMPARE(choice.caption(), std::string("Gesamtjahr 1997"));
    QCOMPARE(changed.count(), 7);
  }

  void theAccountJournalsConditionHasNoWhere() {
    PeriodChoice choice(PeriodPrefix::Plain);
    choice.show();
    QTest::mouseClick(choice.RadioButtons[0], Qt::LeftButton);
    QCOMPARE(choice.PeriodWhere(), std::string("Datum BETWEEN 729025 AND 729055"));
  }

  void dateChangesCountOnlyForTheFreeRange() {
    PeriodChoice choice;
    choice.show();
    QSignalSpy changed(&choice, &PeriodChoice::periodChanged);
    QTest::mouseClick(choice.RadioButtons[0], Qt::LeftButton);
    choice.D_Von->SetDate(bex::db::toDayNumber({1997, 6, 1}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(choice.caption(), std::string("Januar 1997"));
  }

  // The expected list has one entry, so entering the bad text and then choosing the free range
  // give one message together. The condition afterwards is still January to March, although the
  // button clicked last was the free range.
  void anUnreadableDateKeepsTheFormerConditionAndCaption() {
    RecordingMessageService messages;
    PeriodChoice choice;
    choice.show();
    QTest::mouseClick(choice.RadioButtons[1], Qt::LeftButton);
    choice.D_Von->setText("32.13.1997");
    QTest::mouseClick(choice.RadioButtons[3], Qt::LeftButton);
    QCOMPARE(messages.texts(RecordingMessageService::Kind::Message),
             std::vector<std::string>{"'32.13.1997' ist kein gültiges Datum"});
    QCOMPARE(choice.PeriodWhere(), "WHERE Datum BETWEEN " + days(1997, 1, 1, 1997, 3, 31));
    QCOMPARE(choice.caption(), std::string("I. Quartal 1997"));
  }

  // February shows the year at work: 28 days in 1997, 29 in 2024. The step to 2023 comes without a
  // click, so caption() has to follow the context when it is asked, and a selector built
  // afterwards starts with the dates of 2023.
  void monthsFollowTheFiscalYear() {
    PeriodChoice choice;
    choice.show();
    QTest::mouseClick(choice.RadioButtons[0], Qt::LeftButton);
    bex::app::CurrentContext().FiscalYear = 2024;
    choice.CB_Monat->setCurrentIndex(1);
    QCOMPARE(choice.PeriodWhere(), "WHERE Datum BETWEEN " + days(2024, 2, 1, 2024, 2, 29));
    QCOMPARE(choice.caption(), std::string("Februar 2024"));
    bex::app::CurrentContext().FiscalYear = 2023;
    QCOMPARE(choice.caption(), std::string("Februar 2023"));

    PeriodChoice later;
    QCOMPARE(later.D_Von->text(), u("01.01.2023"));
  }

  // A picture to look at: BEX_SCREENSHOT_DIR names where it goes.
  void screenshot() {
    QWidget window;
    window.setWindowTitle("Zeitraum");
    auto* layout = new QVBoxLayout(&window);
    auto* choice = new PeriodChoice(PeriodPrefix::Where, 1, &window);
    layout->addWidget(choice);
    window.resize(420, 150);
    window.show();
    QTest::mouseClick(choice->RadioButtons[3], Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPixmap picture = window.grab();
    QVERIFY(!picture.isNull());
    if (const char* dir = std::getenv("BEX_SCREENSHOT_DIR"); dir && *dir)
      QVERIFY(picture.save(QString::fromUtf8(dir) + "/period_choice.png"));
  }

  // The start handler clicks its own button and the month button in each step. With the form
  // disabled by the guard these clicks reach nothing, so runs stays 1 and periodEvents 0. The
  // cancel button belongs to a window of its own and still works: pressed at step 50, it makes
  // advance(50) return true and ends the loop there.
  void aClickDuringARunReEntersNothing() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* choice = new PeriodChoice(PeriodPrefix::Where, 1, &form);
    auto* start = new QPushButton("Start", &form);
    layout->addWidget(choice);
    layout->addWidget(start);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    bex::app::TWarten warten;
    int runs = 0;
    int periodEvents = 0;
    bool cancelled = false;
    QObject::connect(choice, &PeriodChoice::periodChanged, [&] { ++periodEvents; });
    QObject::connect(start, &QPushButton::clicked, [&] {
      ++runs;
      EvaluationRunGuard guard(form);
      QVERIFY(EvaluationRunGuard::running(form));
      bex::app::ProgressScope progress(warten, "Kontosalden werden berechnet ...");
      for (int step = 1; step <= 100; ++step) {
        QTest::mouseClick(start, Qt::LeftButton);
        QTest::mouseClick(choice->RadioButtons[0], Qt::LeftButton);
        if (step == 50) QTest::mouseClick(warten.BitBtn1, Qt::LeftButton);
        if (progress.advance(step)) {
          cancelled = true;
          break;
        }
      }
    });
    QTest::mouseClick(start, Qt::LeftButton);
    QCOMPARE(runs, 1);
    QCOMPARE(periodEvents, 0);
    QVERIFY(cancelled);
    QVERIFY(form.isEnabled());
    QVERIFY(!EvaluationRunGuard::running(form));
    // The guard went with the handler's scope, so the same click now counts.
    QTest::mouseClick(choice->RadioButtons[0], Qt::LeftButton);
    QCOMPARE(periodEvents, 1);
  }
};

// QTEST_MAIN creates the application object that widgets need and runs the private slots. The
// class with Q_OBJECT stands in a .cpp, so its moc output has to be included below.
QTEST_MAIN(PeriodChoiceTest)
#include "period_choice_test.moc"
