#include "exchange/forms/export_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <fstream>

#include "app/context.h"
#include "app/progress_double.h"
#include "platform/base/test_files.h"
#include "platform/db/db_test_support.h"
#include "platform/ui/message_service_double.h"

using bex::exchange::TExport_Form;
using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;

class ExportFormTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<bex::testing::TempDir> m_dir;
  std::string m_year;
  std::string m_program;

  // One row with Nr 1 is enough: the text differs for each table, so the exported line tells which
  // table was read.
  void makeTable(const std::string& dir, const std::string& table, const std::string& text) {
    using bex::db::FieldType;
    bex::db::createTable(dir, {table,
                               {bex::db::testing::fieldDef("Nr", FieldType::Integer),
                                bex::db::testing::fieldDef("Text", FieldType::Text, 20)},
                               {bex::db::testing::primaryIndex({"Nr"})}});
    bex::db::testing::appendRows(dir, table, {{bex::db::Value(1), bex::db::Value(text)}});
  }

 private slots:
  void init() {
    m_dir = std::make_unique<bex::testing::TempDir>();
    m_program = m_dir->sub("vodi");
    m_year = m_dir->sub("vodi/MAN1/1997");
    makeTable(m_year, "BUCHUNG", "Buchung");
    makeTable(m_year, "STAPEL", "Stapel");
    makeTable(m_year, "KONTEN", "Konto");
    makeTable(m_program, "MANDANT", "Müller");
    // The year tables are looked up through Tbl_Manandt and MANDANT through Tbl_Vodi, so the two
    // get different folders here and a mixed-up choice fails.
    bex::app::PathHolders().Tbl_Manandt.DatabaseName = m_year;
    bex::app::PathHolders().Tbl_Vodi.DatabaseName = m_program;
  }
  void cleanup() {
    // The holders outlive the folder, so they are blanked before it goes and the next test starts
    // from fresh paths.
    bex::app::PathHolders() = bex::app::TPathHolders{};
    m_dir.reset();
  }

  void opensWithItsDesign() {
    RecordingMessageService messages;
    TExport_Form form;
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Datenexport"));
    QVERIFY(form.RadioButton1->isChecked());
    QCOMPARE(form.Edit1->text(), QString(";"));
    QVERIFY(form.OKBtn->isDefault());
    // Two blanks count as an emptied separator: showModal has to put the ";" back.
    form.Edit1->setText("  ");
    form.showModal();
    QCOMPARE(form.Edit1->text(), QString(";"));
    QCOMPARE(messages.texts(Kind::Modal), std::vector<std::string>{"Export_Form"});
  }

  void eachChoiceWritesItsTable_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("charset");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("Buchungen") << 0 << 0 << ";" << QByteArray("Nr;Text;\r\n1;Buchung;\r\n");
    QTest::newRow("Buchungsstapel") << 1 << 0 << ";" << QByteArray("Nr;Text;\r\n1;Stapel;\r\n");
    QTest::newRow("Kontenrahmen") << 2 << 0 << ";" << QByteArray("Nr;Text;\r\n1;Konto;\r\n");
    QTest::newRow("Mandanten, Windows-1252") << 3 << 0 << ";" << QByteArray("Nr;Text;\r\n1;M\xFCller;\r\n");
    QTest::newRow("Mandanten, UTF-8") << 3 << 1 << ";" << QByteArray("Nr;Text;\r\n1;Müller;\r\n");
    QTest::newRow("a tab as separator") << 0 << 0 << "\t" << QByteArray("Nr\tText\t\r\n1\tBuchung\t\r\n");
  }
  void eachChoiceWritesItsTable() {
    QFETCH(int, button);
    QFETCH(int, charset);
    QFETCH(QString, separator);
    QFETCH(QByteArray, expected);
    RecordingMessageService messages;
    bex::app::RecordingProgress progress;
    TExport_Form form;
    form.progress = &progress;
    const std::string file = m_dir->path() + "/out.txt";
    form.SaveDialog1 = [&] { return file; };
    QRadioButton* buttons[] = {form.RadioButton1, form.RadioButton2, form.RadioButton3, form.RadioButton4};
    buttons[button]->setChecked(true);
    form.CB_Zeichensatz->setCurrentIndex(charset);
    form.Edit1->setText(separator);
    form.showModal();  // showing again keeps what was typed
    QCOMPARE(form.Edit1->text(), separator);
    form.show();
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    QCOMPARE(QByteArray::fromStdString(bex::testing::readFile(file)), expected);
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(form.OKBtn->isEnabled());
    QCOMPARE(messages.texts(Kind::Modal), std::vector<std::string>{"Export_Form"});
  }

  void aCancelledSaveDialogKeepsTheFormOpen() {
    RecordingMessageService messages;
    bex::app::RecordingProgress progress;
    TExport_Form form;
    form.progress = &progress;
    form.SaveDialog1 = [] { return std::string(); };
    form.show();
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    QVERIFY(form.isVisible());
    QVERIFY(progress.titles.empty());
  }

  void aCancelledExportSaysSoAndWritesNothing() {
    RecordingMessageService messages;
    bex::app::RecordingProgress progress(2);
    TExport_Form form;
    form.progress = &progress;
    const std::string file = m_dir->path() + "/out.txt";
    form.SaveDialog1 = [&] { return file; };
    form.show();
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    QCOMPARE(messages.texts(Kind::Message), std::vector<std::string>{"Der Export wurde abgebrochen."});
    // A cancelled run must leave no half-written file behind, yet it closes the form.
    QVERIFY(!std::filesystem::exists(file));
    QVERIFY(!form.isVisible());
  }

  void withoutAClientTheYearTablesAreRefused() {
    RecordingMessageService messages;
    bex::app::PathHolders().Tbl_Manandt.DatabaseName.clear();
    TExport_Form form;
    bool asked = false;
    form.SaveDialog1 = [&] {
      asked = true;
      return std::string();
    };
    // Called directly and not through a click, so the SilentAbort arrives in this catch; by then
    // one message has been shown and the save dialog has not been reached.
    bool aborted = false;
    try {
      form.OKBtnClick();
    } catch (const bex::SilentAbort&) {
      aborted = true;
    }
    QVERIFY(aborted);
    QVERIFY(!asked);
    QCOMPARE(messages.texts(Kind::Message).size(), size_t(1));
  }
};

QTEST_MAIN(ExportFormTest)
#include "export_form_test.moc"
