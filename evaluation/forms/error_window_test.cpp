// The error window over the modal evaluation forms, as the program has it: the
// real progress window and error window under a main window, each form shown
// modally by the message double, a run that reports an unknown account.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "app/context.h"
#include "app/forms/fehler.h"
#include "app/forms/warten.h"
#include "evaluation/evaluation_state.h"
#include "evaluation/evaluation_test_support.h"
#include "evaluation/forms/bilanz.h"
#include "evaluation/forms/gv_rech.h"
#include "evaluation/forms/period_choice.h"
#include "evaluation/forms/saldenliste.h"
#include "evaluation/forms/ust_voranmeldung.h"
#include "evaluation/program_files.h"
#include "platform/ui/lending.h"
#include "platform/ui/message_service_double.h"
#include "platform/ui/user_click.h"

using namespace bex::evaluation;
using namespace bex::evaluation::testing;
using bex::ui::RecordingMessageService;
using bex::ui::testing::clickAsUser;

using FormMaker = std::function<std::unique_ptr<QDialog>(QWidget*)>;
using FormShower = std::function<int(QDialog&)>;
using FormRun = std::function<void(QDialog&)>;
Q_DECLARE_METATYPE(FormMaker)
Q_DECLARE_METATYPE(FormShower)
Q_DECLARE_METATYPE(FormRun)

namespace {
template <class Form>
FormMaker maker() {
  return [](QWidget* parent) { return std::make_unique<Form>(parent); };
}
template <class Form>
FormShower shower() {
  return [](QDialog& d) { return static_cast<Form&>(d).showModal(); };
}
// Another run as the user starts it: another period, or "neu berechnen".
FormRun periodClick() {
  return [](QDialog& d) { QTest::mouseClick(d.findChild<PeriodChoice*>()->RadioButtons[1], Qt::LeftButton); };
}
FormRun recalc() {
  return [](QDialog& d) { static_cast<TStatementForm&>(d).Recalc(); };
}
}  // namespace

class ErrorWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void closableAfterARunInsideEachModalForm_data() {
    QTest::addColumn<FormMaker>("make");
    QTest::addColumn<FormShower>("show");
    QTest::addColumn<FormRun>("runAgain");
    QTest::newRow("Saldenliste") << maker<TSaldenliste>() << shower<TPeriodForm>() << periodClick();
    QTest::newRow("Umsatzsteuer") << maker<TUSt_Voranmeldung>() << shower<TPeriodForm>() << periodClick();
    QTest::newRow("Bilanz") << maker<TBilanz_Form>() << shower<TStatementForm>() << recalc();
    QTest::newRow("GuV") << maker<TGV_Form>() << shower<TStatementForm>() << recalc();
  }
  void closableAfterARunInsideEachModalForm() {
    QFETCH(FormMaker, make);
    QFETCH(FormShower, show);
    QFETCH(FormRun, runAgain);
    RecordingMessageService messages;
    EvaluationFixture books;
    auto& context = bex::app::CurrentContext();
    context.ProgramDir = books.programDir();
    installTextTemplates(context.ProgramDir, shippedDataDir());
    context.DataDir = books.yearDir();
    context.ClientNo = 1;
    context.FiscalYear = 1997;
    bex::app::SetDatabasePaths(books.yearDir());
    CurrentEvaluation() = EvaluationState{};
    // A posting on an account the chart lacks, and a tax that finds no box.
    books.post({{99, kErloese19, 100.00, 100.00}, {kKasse, 99, 119.00, 100.00, 0, 99, 19.00}});

    QWidget home;
    home.show();
    bex::app::TWarten progress(&home);
    bex::app::Warten = &progress;
    auto* errors = new bex::app::TFehler(&home);
    QPointer<bex::app::TFehler> alive(errors);
    bex::app::Fehler = errors;

    std::unique_ptr<QDialog> form = make(&home);
    // After each run: shown above the form, taking input, a box above it, closable.
    struct AfterRun {
      bool reported = false;
      bool aboveTheForm = false;
      bool enabled = false;
      bool boxAbove = false;
      bool closed = false;
    };
    AfterRun first;
    AfterRun second;
    auto look = [&](QDialog& d, AfterRun& seen, bool close) {
      seen.reported = QTest::qWaitFor([&] { return errors->isVisible() && !progress.isVisible() && d.isEnabled(); }, 5000);
      QTest::qWait(20);
      seen.aboveTheForm = errors->isVisible() && errors->parentWidget() == &d;
      seen.enabled = errors->isEnabled();
      seen.boxAbove = bex::ui::windowAbove() == errors;
      if (!close) return;
      clickAsUser(errors->BitBtn1);
      seen.closed = !errors->isVisible();
    };
    messages.modalHandlers[form->objectName().toStdString()] = [&](QDialog& d) {
      QTimer::singleShot(0, &d, [&] {
        // The second run starts with the window still open over the form.
        look(d, first, false);
        runAgain(d);
        look(d, second, true);
        d.reject();
      });
      return d.exec();
    };
    show(*form);
    form.reset();
    bex::app::Warten = nullptr;
    bex::app::Fehler = nullptr;

    QVERIFY(errors->Error->toPlainText().contains("Kontonr:99 nicht gefunden"));
    for (const AfterRun* seen : {&first, &second}) {
      QVERIFY(seen->reported);
      QVERIFY(seen->aboveTheForm);
      QVERIFY(seen->enabled);
      QVERIFY(seen->boxAbove);
    }
    QVERIFY(second.closed);
    QVERIFY(alive);
    QCOMPARE(errors->parentWidget(), &home);
    delete errors;
  }
};

QTEST_MAIN(ErrorWindowTest)
#include "error_window_test.moc"
