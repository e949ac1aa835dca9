#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "evaluation/forms/druckeinstellung.h"
#include "evaluation/forms/druckerausgabe.h"
#include "evaluation/report_data_layer.h"
#include "evaluation/report_print_settings.h"
#include "evaluation/report_test_support.h"
#include "platform/ui/message_service_double.h"

using namespace bex::evaluation;
using bex::ui::RecordingMessageService;

class ReportFormsTest : public QObject {
  Q_OBJECT
  testing::RecordingEngine* engine = nullptr;

  void useRecordingEngines() {
    setReportEngineFactory([this]() -> std::unique_ptr<bex::report::IEngine> {
      auto e = std::make_unique<testing::RecordingEngine>();
      engine = e.get();
      return e;
    });
  }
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
        stillOpen = d.result() == 0;
      }
      return d.result();
    };
    const std::string path = f.dir.path() + "/" + file.toStdString();
    dialog.PrintReport(2, path, nullptr);
    QCOMPARE(int(PrintSettings().PrintTarget), target);
    QStringList got;
    if (engine) {
      for (const std::string& c : without("load")) got << QString::fromStdString(c);
    }
    QStringList expected;
    for (QString c : calls) expected << c.replace("@", QString::fromStdString(f.dir.path() + "/"));
    QCOMPARE(got, expected);
    if (press == "Button3") QVERIFY(stillOpen);
    if (file.endsWith("LBL")) QCOMPARE(int(PrintSettings().PrintKind), 1);
    engine = nullptr;
    setReportEngineFactory(nullptr);
    useRecordingEngines();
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

QTEST_MAIN(ReportFormsTest)
#include "report_forms_test.moc"
