/*
 * Checks the report dialogs from a button press down to the engine calls it causes, and prints the
 * shipped report projects into PDF files. init installs a factory whose recording engine notes
 * calls, fields and variables, which are then compared with expected lists; the PDF test swaps in
 * the real engine. Modal dialogs are worked by handlers registered under the dialog's name, so a
 * handler must be set before its dialog opens. The factory and the value source outlive a single
 * test, so changes to them have to be undone.
 */
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "evaluation/forms/druckeinstellung.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/report_data_layer.h"
#include "evaluation/report_print_settings.h"
#include "evaluation/report_test_support.h"
#include "platform/db/day_number.h"
#include "platform/db/query.h"
#include "platform/report/qt/qt_engine.h"
#include "platform/ui/message_service_double.h"

#include <cstdlib>
#include <filesystem>

using namespace bex::evaluation;
using bex::ui::RecordingMessageService;

class ReportFormsTest : public QObject {
  Q_OBJECT
  testing::RecordingEngine* engine = nullptr;

  // The factory hands the engine over to its caller and keeps a bare pointer in the member, so
  // engine is valid just as long as that owner keeps the object. It stays null until an engine is
  // asked for; a second request makes it point to the newer one.
  void useRecordingEngines() {
    setReportEngineFactory([this]() -> std::unique_ptr<bex::report::IEngine> {
      auto e = std::make_unique<testing::RecordingEngine>();
      engine = e.get();
      return e;
    });
  }
  // rfind with position 0 can match at the start alone, so this drops the calls that begin with
  // prefix: for "load", "load x" goes and "preload" stays. engine must not be null.
  std::vector<std::string> without(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : engine->calls)
      if (c.rfind(prefix, 0) != 0) out.push_back(c);
    return out;
  }

 private slots:
  void init() { useRecordingEngines(); }
  void cleanup() { setReportEngineFactory(nullptr); }

  void printDialogButtons_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("target");
    QTest::addColumn<QStringList>("calls");
    // The @ stands for the fixture's folder, known only at run time. The target is preset to 512
    // before the press, so 256 here proves that the button wrote it.
    QTest::newRow("Drucken") << "SALDEN.LST" << "Button1" << 256 << QStringList{"start 2 @SALDEN.LST 256", "options Drucken", "print", "end"};
    QTest::newRow("Druckvorschau") << "UST_FIN1.CRD" << "Button2" << 512
                                   << QStringList{"start 3 @UST_FIN1.CRD 512", "print", "end", "preview", "delete"};
    QTest::newRow("Abbruch keeps the target") << "SALDEN.LST" << "BitBtn2" << 512 << QStringList{};
    QTest::newRow("a label prints nothing") << "ETIKETT.LBL" << "Button1" << 256 << QStringList{};
    QTest::newRow("set-up twice, the dialog stays open") << "SALDEN.LST" << "Button3" << 512
                                                         << QStringList{"setup 2 @SALDEN.LST", "setup 2 @SALDEN.LST"};
  }
  void printDialogButtons() {
    QFETCH(QString, file);
    QFETCH(QString, press);
    QFETCH(int, target);
    QFETCH(QStringList, calls);
    testing::ReportFixture f;
    RecordingMessageService messages;
    TDruckerausgabe dialog;
    QCOMPARE(int(PrintSettings().PrintTarget), 256);
    PrintSettings().PrintTarget = 512;
    bool stillOpen = false;
    messages.modalHandlers["Druckerausgabe"] = [&](QDialog& d) {
      auto* b = d.findChild<QPushButton*>(press);
      b->click();
      if (press == "Button3") {
        b->click();
        // result() is 0 until the dialog is finished with another value, so 0 after two presses
        // shows that Button3 did not accept it.
        stillOpen = d.result() == 0;
      }
      return d.result();
    };
    const std::string path = f.dir.path() + "/" + file.toStdString();
    dialog.PrintReport(2, path, nullptr, {{"KONTO_Saldo", "-1,00"}});
    QCOMPARE(int(PrintSettings().PrintTarget), target);
    QStringList got;
    if (engine) {
      for (const std::string& c : without("load")) got << QString::fromStdString(c);
    }
    QStringList expected;
    for (QString c : calls) expected << c.replace("@", QString::fromStdString(f.dir.path() + "/"));
    QCOMPARE(got, expected);
    if (press == "Button3") QVERIFY(stillOpen);
    if (!calls.isEmpty() && press != "Button3") QCOMPARE(*engine->variables.find("KONTO_Saldo"), std::string("-1,00"));
    if (file.endsWith("LBL")) QCOMPARE(int(PrintSettings().PrintKind), 1);
    // The member outlives the data row; left set, it would let a next row that creates no engine
    // read the calls of this one, or of a destroyed engine.
    engine = nullptr;
    setReportEngineFactory(nullptr);
    useRecordingEngines();
  }

  // Every shipped project through the real engine into PDF files, without a window.
  // The folder is the caller's BEX_VODI_PRINT_TO when set (to look at the pages), else a fresh one.
  void shippedProjectsPrintToPdf() {
    testing::ReportFixture f;
    f.addClient("Muster GmbH", "12/345/67890");
    const int day = bex::db::toDayNumber({1997, 3, 19});
    // The numbers agree with each other: 120 postings of 119 give the bank balance 14280, 120
    // times 100 net gives 12000 and 120 times 19 tax gives 2280. i % 40 spreads them over 40 days,
    // from day (i = 40) to day + 39 (i = 39).
    for (int i = 1; i <= 120; ++i)
      f.addPosting(i, day + i % 40, "Buchung " + std::to_string(i), 1200, 8400, 119, 100, 19);
    f.addAccount(1200, "Bank", 14280);
    f.addAccount(8400, "Erlöse 19 % USt", -12000);
    const char* given = std::getenv("BEX_VODI_PRINT_TO");
    const std::string out = given && *given ? given : f.dir.sub("pdf");
    if (!given || !*given) ::setenv("BEX_VODI_PRINT_TO", out.c_str(), 1);
    testing::FixedValues values{{{"UST.50N", "     12000"},
                                 {"UST.50S", "   2280.00"},
                                 {"UST.84S", "   2280.00"},
                                 {"UST.83S", "   2280.00"},
                                 {"UST.66S", "      0.00"}}};
    // values is local, so the earlier source is kept and set again before the function ends.
    ReportValueSource* before = setReportValueSource(&values);
    RecordingMessageService messages;
    setReportEngineFactory([] { return bex::report::createEngine(); });
    const std::string reports = testing::templateDataDirectory() + "/reports/";
    bex::db::Query postings(f.year);
    postings.setSql("SELECT * FROM BUCHUNG");
    postings.open();
    bex::db::Query accounts(f.year);
    accounts.setSql("SELECT * FROM KONTEN");
    accounts.open();
    auto& engine = ReportComponent(ReportOwner::Druckerausgabe);
    PrintListReport(1, reports + "BU_JOUR.LST", &postings, engine, 512, nullptr, messages);
    PrintListReport(1, reports + "KO_JOUR.LST", &postings, engine, 256, nullptr, messages,
                    {{"KONTO_Kontonummer", "8400"}, {"KONTO_Kontobezeichnung", "Erlöse 19 % USt"},
                     {"KONTO_Sollsumme", "0,00"}, {"KONTO_Habensumme", "12000,00"}, {"KONTO_Saldo", "-12000,00"}});
    PrintListReport(2, reports + "SALDEN.LST", &accounts, engine, 256, nullptr, messages);
    for (const char* card : {"UST_BEX1.CRD", "UST_BEX2.CRD", "UST_FIN1.CRD", "UST_FIN2.CRD"})
      PrintCardReport(10, reports + card, nullptr, engine, 256, nullptr, messages);
    if (!given || !*given) ::unsetenv("BEX_VODI_PRINT_TO");
    setReportValueSource(before);
    // The checks come after the environment and the value source are put back, since a failing
    // QVERIFY returns from the function at once.
    QVERIFY(messages.entries.empty());
    for (const char* name : {"BU_JOUR", "KO_JOUR", "SALDEN", "UST_BEX1", "UST_BEX2", "UST_FIN1", "UST_FIN2"}) {
      // Finds the last file of an unbroken series: with BU_JOUR-1.pdf to BU_JOUR-3.pdf present,
      // base ends in -3. A given folder may hold earlier prints, and the highest number is taken
      // as the newest.
      std::string base = out + "/" + name + "-1";
      for (int n = 2; std::filesystem::exists(out + "/" + name + "-" + std::to_string(n) + ".pdf"); ++n)
        base = out + "/" + name + "-" + std::to_string(n);
      const std::string pdf = bex::testing::readFile(base + ".pdf");
      QVERIFY2(pdf.rfind("%PDF-", 0) == 0, name);
      const std::string dump = bex::testing::readFile(base + ".txt");
      const bool list = std::string(name).find("JOUR") != std::string::npos;
      QVERIFY2(dump.find(list ? "PAGE 3 2970x2100" : "PAGE 1 2100x2970") != std::string::npos, name);
    }
  }

  void designerChoice() {
    testing::ReportFixture f;
    RecordingMessageService messages;
    TDruckeinstellung form;
    QCOMPARE(form.windowTitle(), QString::fromUtf8("Druckerlayout definieren"));
    QCOMPARE(form.GroupBox1->title(), QString::fromUtf8("was möchten Sie ändern"));
    QVERIFY(form.RadioButtons[0]->isChecked());
    QCOMPARE(form.RadioButtons[6]->text(), QString::fromUtf8("Kontensaldenliste"));
    QCOMPARE(form.RadioButtons[4]->text(),
             QString::fromUtf8("1. Seite Umsatzsteuervoranmeldung (Originalformular des Finanzamts)"));
    messages.modalHandlers["Druckeinstellung"] = [&](QDialog& d) {
      form.RadioButtons[6]->setChecked(true);
      form.BitBtn1->click();
      return d.result();
    };
    form.showModal();
    QVERIFY(engine);
    QCOMPARE(QString::fromStdString(engine->calls.back()),
             QString::fromStdString("design Kontensaltenliste entwerfen 2 " + f.dir.path() + "/SALDEN.LST"));
    QVERIFY(engine->fields.find("KONTO_Kontonummer"));
    QVERIFY(!form.Query1.isOpen());
  }
};

// QTEST_MAIN supplies main with an application object, needed for widgets; the .moc include is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(ReportFormsTest)
#include "report_forms_test.moc"
