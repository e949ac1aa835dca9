// The error window over the modal evaluation forms, as the program has it: the
// real progress window and error window under a main window, each form shown
// modally by the message double, a run that reports an unknown account.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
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
Q_DECLARE_METATYPE(FormMaker)
Q_DECLARE_METATYPE(FormShower)

namespace {
template <class Form>
FormMaker maker() {
  return [](QWidget* parent) { return std::make_unique<Form>(parent); };
}
template <class Form>
FormShower shower() {
  return [](QDialog& d) { return static_cast<Form&>(d).showModal(); };
}
}  // namespace

class ErrorWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void closableAfterARunInsideEachModalForm_data() {
    QTest::addColumn<FormMaker>("make");
    QTest::addColumn<FormShower>("show");
    QTest::newRow("Saldenliste") << maker<TSaldenliste>() << shower<TPeriodForm>();
    QTest::newRow("Umsatzsteuer") << maker<TUSt_Voranmeldung>() << shower<TPeriodForm>();
    QTest::newRow("Bilanz") << maker<TBilanz_Form>() << shower<TStatementForm>();
    QTest::newRow("GuV") << maker<TGV_Form>() << shower<TStatementForm>();
  }
  void closableAfterARunInsideEachModalForm() {
    QFETCH(FormMaker, make);
    QFETCH(FormShower, show);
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
    bool ranAndReported = false;
    bool aboveTheForm = false;
    bool boxAbove = false;
    bool closed = false;
    messages.modalHandlers[form->objectName().toStdString()] = [&](QDialog& d) {
      QTimer::singleShot(0, &d, [&] {
        ranAndReported = QTest::qWaitFor([&] { return errors->isVisible() && !progress.isVisible(); }, 5000);
        QTest::qWait(20);
        aboveTheForm = errors->isVisible() && errors->parentWidget() == &d;
        boxAbove = bex::ui::windowAbove() == errors;
        clickAsUser(errors->BitBtn1);
        closed = !errors->isVisible();
        d.reject();
      });
      return d.exec();
    };
    show(*form);
    form.reset();
    bex::app::Warten = nullptr;
    bex::app::Fehler = nullptr;

    QVERIFY(ranAndReported);
    QVERIFY(errors->Error->toPlainText().contains("Kontonr:99 nicht gefunden"));
    QVERIFY(aboveTheForm);
    QVERIFY(boxAbove);
    QVERIFY(closed);
    QVERIFY(alive);
    QCOMPARE(errors->parentWidget(), &home);
    delete errors;
  }
};

QTEST_MAIN(ErrorWindowTest)
#include "error_window_test.moc"
