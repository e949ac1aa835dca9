/*
 * Drives the import dialog against a fake order library, a recording message service and a fresh
 * bookkeeping year, and checks both what the window shows and what ends up in the STAPEL table.
 * The tests share the process-wide path holder and context: init() fills them before a test, the
 * form reads and changes them, and cleanup() puts the defaults back. One test books through to the
 * end, one has an input refused, and one opens the dialog while the library state forbids it.
 */
#include "exchange/forms/fakt_im_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/context.h"
#include "app/progress_double.h"
#include "exchange/fake_order_data.h"
#include "masterdata/accounts_test_support.h"
#include "platform/base/error.h"
#include "platform/base/test_files.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/message_service_double.h"

using bex::exchange::TFakt_Im_Form;
using bex::exchange::testing::FakeOrder;
using bex::exchange::testing::FakeOrderData;
using bex::ui::RecordingMessageService;

class FaktImFormTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<bex::masterdata::testing::YearFixture> m_year;
  std::unique_ptr<bex::testing::TempDir> m_folder;

  // Callers pass the account number with its trailing blank, so "8400 " cannot match an entry such
  // as "84001 ...". Without a match the result is -1, which a combo box takes as no selection.
  int positionIn(QComboBox* box, const QString& prefix) {
    for (int i = 0; i < box->count(); ++i)
      if (box->itemText(i).startsWith(prefix)) return i;
    return -1;
  }

 private slots:
  void init() {
    m_year = std::make_unique<bex::masterdata::testing::YearFixture>();
    m_folder = std::make_unique<bex::testing::TempDir>();
    bex::app::PathHolders().Tbl_Manandt.DatabaseName = m_year->yearDir();
    auto& c = bex::app::CurrentContext();
    // The context is global: starting from defaults keeps a setting made by one test out of the
    // next. The year 1997 matches the order date used below, since orders of another year are not
    // due.
    c = bex::app::TCurrentContext{};
    c.FiscalYear = 1997;
    c.OrderDllState = 1;
  }
  void cleanup() {
    // The globals still name the year's folder, so they are reset before the fixture behind it
    // goes.
    bex::app::PathHolders() = bex::app::TPathHolders{};
    bex::app::CurrentContext() = bex::app::TCurrentContext{};
    m_year.reset();
    m_folder.reset();
  }

  void opensWithItsListsAndBooksThroughTheRun() {
    RecordingMessageService messages;
    bex::app::RecordingProgress progress;
    bex::app::RecordingErrorList errors;
    TFakt_Im_Form form;
    auto fake = std::make_unique<FakeOrderData>();
    // The reference outlives the move below: ownership changes, the object's address does not. It
    // is good as long as form.library holds the fake.
    FakeOrderData& dll = *fake;
    form.library = std::move(fake);
    form.progress = &progress;
    form.errors = &errors;
    FakeOrder o;
    o.number = "7001";
    o.status = bex::exchange::testing::kPrinted;
    o.date = "15.03.1997";
    o.gross[0] = 119.0;
    o.tax[0] = 19.0;
    // A copy of the good order, so the missing customer is the one thing that keeps 7002 from
    // being booked.
    FakeOrder lost = o;
    lost.number = "7002";
    lost.customer = -1;
    dll.orders = {o, lost};
    dll.customers = {{"501", "Müller GmbH", "Hans", "Berlin"}};

    form.OpenImportDialog(m_folder->path(), bex::exchange::kInvoicingSales);
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Daten aus einem anderen Bex-Programm einbuchen"));
    QVERIFY(form.isVisible());
    QVERIFY(form.RadioButton1->isChecked());
    QCOMPARE(form.TMWST->count(), 5);
    QCOMPARE(form.TMWST->itemText(0), QString("19"));
    QCOMPARE(form.TZArt->count(), 11);
    QCOMPARE(form.TZArt->itemText(10), QString("sonstiges"));
    QCOMPARE(form.DirButton->text(), QString::fromStdString(m_folder->path()));
    QVERIFY(form.TBank->itemText(0).startsWith("1000 "));

    // Choosing an account for the selected class is a setting at once.
    const int erloese19 = positionIn(form.TKonto, "8400 ");
    form.TKonto->setCurrentIndex(erloese19);
    QCOMPARE(bex::app::CurrentContext().SalesAccountMap[0], erloese19);
    // The account belongs to the VAT class: choosing 8300 for class 1 must not replace the 8400
    // remembered for class 0.
    form.TMWST->setCurrentIndex(1);
    form.TKonto->setCurrentIndex(positionIn(form.TKonto, "8300 "));
    form.TMWST->setCurrentIndex(0);
    QCOMPARE(form.TKonto->currentIndex(), erloese19);

    form.BitBtn1->click();
    QVERIFY(!form.isVisible());
    QVERIFY(errors.shown);
    QCOMPARE(QString::fromStdString(errors.lines.back()),
             QString::fromUtf8("Auftrag 7002: dem Auftrag ist kein Kunde zugeordnet"));
    bex::db::Query q(m_year->yearDir());
    q.setSql("SELECT Haben, USTHabenKonto FROM STAPEL");
    q.open();
    // One row: 7001 has an amount in a single class, and 7002 went to the error list instead. The
    // 119.00 gross is credited to 8400, its 19.00 tax to 1776.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName("Haben").asInteger(), 8400);
    QCOMPARE(q.fieldByName("USTHabenKonto").asInteger(), 1776);
    // The order is printed but not closed, so its sale is marked and no payment is due.
    QCOMPARE(dll.orders[0].vodi, bex::exchange::testing::kSaleBit);
  }

  void refusalsLeaveTheDialogOpen() {
    RecordingMessageService messages;
    bex::app::RecordingProgress progress;
    TFakt_Im_Form form;
    form.library = std::make_unique<FakeOrderData>();
    form.progress = &progress;
    form.OpenImportDialog(m_folder->path(), bex::exchange::kInvoicingSales);
    form.RadioButton2->setChecked(true);
    form.TKunden->setText("4711");
    form.BitBtn1->click();
    QVERIFY(form.isVisible());
    QCOMPARE(QString::fromStdString(messages.entries.back().text),
             QString::fromUtf8("Das angegebene Kunden/Lieferranten-Konto existiert nicht!"));
    QVERIFY(messages.entries.back().kind == RecordingMessageService::Kind::Message);
    // Closing stores the settings even though the import refused the account, as the next two
    // checks show.
    form.close();
    QCOMPARE(bex::app::CurrentContext().UseCollectiveAccounts, 1);
    QCOMPARE(bex::app::CurrentContext().CollectiveCustomerAccount, 4711);
  }

  void refusedLibraryIsToldOnTheNextOpening() {
    RecordingMessageService messages;
    TFakt_Im_Form form;
    bex::app::CurrentContext().OrderDllState = 0;
    // A SilentAbort that escaped would fail the test; what counts here is the hidden window and
    // the recorded message.
    try {
      form.OpenImportDialog(m_folder->path(), bex::exchange::kInvoicingSales);
    } catch (const bex::SilentAbort&) {
    }
    QVERIFY(!form.isVisible());
    QCOMPARE(QString::fromStdString(messages.entries.back().text),
             QString::fromUtf8("Kein Zugriff möglich, DLL veraltet!"));
  }
};

QTEST_MAIN(FaktImFormTest)
#include "fakt_im_form_test.moc"
