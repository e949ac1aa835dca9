#include "exchange/forms/dia_import.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "app/context.h"
#include "exchange/dbase_test_file.h"
#include "exchange/forms/daten_zu.h"
#include "masterdata/accounts_test_support.h"
#include "platform/base/test_files.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/message_service_double.h"

using bex::exchange::TDaten_zu;
using bex::exchange::TDia_Import;
using bex::ui::RecordingMessageService;

namespace {
void writeChart(const std::string& path, const std::vector<std::vector<std::string>>& rows) {
  bex::exchange::testing::writeDbfValues(path, {{"KONTO", 'N', 6}, {"NAME", 'C', 20}}, rows);
}
}  // namespace

class DiaImportTest : public QObject {
  Q_OBJECT
 private slots:
  void theBoxesExcludeEachOtherAndCancelOpensNothing() {
    RecordingMessageService messages;
    TDia_Import form;
    QVERIFY(form.TKontenrahmen->isChecked());
    QVERIFY(form.TDBase->isChecked());
    form.TBuchung->click();
    QVERIFY(!form.TKontenrahmen->isChecked());
    QString title;
    // Stands in for Qt's file dialog, which would wait for a user. The empty result means
    // cancelled, so the mapping form is never started.
    form.OpenDialog1 = [&](const QString& t, const QString&) {
      title = t;
      return std::string();
    };
    form.BitBtn1->click();
    QCOMPARE(title, QString("Stapelbuchungen importieren"));
    QVERIFY(messages.entries.empty());
  }

  void pairsAreRecordedOnceAndTheChartIsImported() {
    bex::masterdata::testing::YearFixture year;
    bex::testing::TempDir dir;
    bex::app::PathHolders().Tbl_Manandt.DatabaseName = year.yearDir();
    writeChart(dir.path() + "/ALT.DBF", {{"4711", "Spenden"}});
    RecordingMessageService messages;
    TDaten_zu form;
    form.ImportFileName = dir.path() + "/ALT.DBF";
    form.FormShow();
    QCOMPARE(form.ListBox2->count(), 2);
    form.BitBtn1->click();  // nothing chosen: nothing happens
    QCOMPARE(form.ListBox3->count(), 0);
    form.BitBtn2->click();
    QCOMPARE(QString::fromStdString(messages.entries.back().text),
             QString::fromUtf8("Sie haben noch keine Verknüfung festgelegt!"));
    auto choose = [](QListWidget* list, const char* text) {
      list->setCurrentItem(list->findItems(text, Qt::MatchExactly).value(0));
    };
    const int before = form.ListBox1->count();
    choose(form.ListBox1, "Kontonummer");
    choose(form.ListBox2, "KONTO");
    form.BitBtn1->click();
    choose(form.ListBox1, "Kontobezeichnung");
    form.Edit1->setText("Altbestand");
    form.BitBtn1->click();
    QCOMPARE(form.ListBox1->count(), before - 2);
    QCOMPARE(form.ListBox3->item(0)->text(), QString("Kontonummer --> Zuordnung --> KONTO"));
    QCOMPARE(form.ListBox3->item(1)->text(), QString("Kontobezeichnung --> feste Vorgabe --> Altbestand"));
    form.BitBtn2->click();
    bex::db::Query q(year.yearDir());
    q.setSql("SELECT Kontobezeichnung FROM KONTEN WHERE Kontonummer = 4711");
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(QString::fromStdString(q.fieldByName("Kontobezeichnung").asText()), QString("Altbestand"));
    QCOMPARE(QString::fromStdString(messages.entries.back().text), QString::fromUtf8("1 Datensatz wurde importiert."));
    bex::app::PathHolders() = bex::app::TPathHolders{};
  }
};

QTEST_MAIN(DiaImportTest)
#include "dia_import_test.moc"
