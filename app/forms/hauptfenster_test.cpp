/*
 * Starts the real program in this process and checks the outcome: restored context, menus, closing
 * question and start errors. For each row init names a program directory through BEX_VODI_HOME and
 * creates a new message double and form registry. A test that needs the window calls start with a
 * ProgramSetup from setup, where the client list is replaced by a counter and the table check by a
 * fixed answer. Message boxes land in the double, where the tests compare them by kind and text.
 * At the end cleanup removes the window and resets the process-wide state.
 */
#include "app/forms/hauptfenster.h"

#include <QAction>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/config.h"
#include "app/context.h"
#include "app/engine_start.h"
#include "app/forms/bex_application.h"
#include "app/forms/fehler.h"
#include "app/forms/form_registry.h"
#include "app/forms/frage.h"
#include "app/forms/main_menu.h"
#include "app/forms/posting_layout.h"
#include "app/forms/program_start.h"
#include "app/forms/warten.h"
#include "app/forms/warten2.h"
#include "platform/base/error.h"
#include "platform/ui/message_service_double.h"

using bex::app::CurrentContext;
using bex::app::FormRegistry;
using bex::app::THauptfenster;
using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;

namespace {
// Binary mode keeps the CR LF line ends, which the closing test compares byte by byte. A file that
// cannot be opened gives an empty string.
std::string readFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// A saved context of client 4, year 1998 in the given program directory.
std::string savedConfig(const std::string& programDir) {
  std::string out = "4\r\n" + programDir + "/MAN4/1998\r\n1998\r\n" + programDir + "/MAN4\r\n/tmp/BEXFAKT\r\n0\r\n0\r\n0\r\n";
  for (int i = 0; i < 63; ++i) out += "0\r\n";
  return out;
}

// A posting form as the frame sees it: just the panel's place.
class FakePostingForm : public QDialog, public bex::app::PostingLayout {
 public:
  FakePostingForm(QWidget* parent, bool atBottom) : QDialog(parent), m_atBottom(atBottom) {}
  bool entryPanelAtBottom() const override { return m_atBottom; }
  void setEntryPanelAtBottom(bool atBottom) override { m_atBottom = atBottom; }

 private:
  bool m_atBottom;
};
}  // namespace

class HauptfensterTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir m_tmp;
  std::string m_programDir;
  std::unique_ptr<RecordingMessageService> m_messages;
  std::unique_ptr<FormRegistry> m_forms;
  std::unique_ptr<THauptfenster> m_main;
  int m_clientListShown = 0;
  bool m_clientListOverMaximisedWindow = false;

  // The frame's forms and a client list that only counts.
  bex::app::ProgramSetup setup(std::function<void(FormRegistry&)> more = {}) {
    bex::app::ProgramSetup s;
    // more is captured by copy, since startProgram calls this lambda after setup has returned. It
    // runs after the frame's forms and Mandant are registered, so it must not use those names
    // again: the registry throws on a duplicate.
    s.registerForms = [this, more](FormRegistry& forms) {
      bex::app::registerFrameForms(forms);
      forms.onMenuItem("Mandant", [this] {
        ++m_clientListShown;
        // The window's state is taken at the moment of the call, because the list must open over a
        // window already visible and maximised. Hauptfenster is tested first, as it is null until
        // the window exists.
        m_clientListOverMaximisedWindow = bex::app::Hauptfenster && bex::app::Hauptfenster->isVisible() &&
                                          bex::app::Hauptfenster->isMaximized();
      });
      if (more) more(forms);
    };
    // Only MWST in MAN4/1998 counts as present, so a context saved for another year is treated as
    // gone without a real database.
    s.tableExists = [this](const std::string& dir, const std::string& table) {
      return table == "MWST" && dir == m_programDir + "/MAN4/1998";
    };
    return s;
  }

  void start(const bex::app::ProgramSetup& s) {
    m_main = bex::app::startProgram(*m_forms, s);
    QVERIFY(m_main);
    QCoreApplication::processEvents();
  }

  QString cfgPath() const { return QString::fromStdString(m_programDir + "/VODI.CFG"); }

 private slots:
  void init() {
    m_programDir = m_tmp.path().toStdString() + "/bex-" + std::to_string(std::rand());
    // Must be set before startProgram, which asks for the program directory. The directory is only
    // named here, not made, so a test that writes no VODI.CFG gets a first start.
    setenv("BEX_VODI_HOME", m_programDir.c_str(), 1);
    m_messages = std::make_unique<RecordingMessageService>();
    m_forms = std::make_unique<FormRegistry>();
    m_clientListShown = 0;
    m_clientListOverMaximisedWindow = false;
  }
  void cleanup() {
    // The window goes before the registry, because it keeps a reference to it. The message double
    // goes last, so it outlives both.
    m_main.reset();
    m_forms.reset();
    m_messages.reset();
    // This check and the path holders below are process-wide. The check would keep a lambda bound
    // to this fixture, and restored paths would show up in a later row that expects empty ones.
    bex::app::setTableExistsCheck(nullptr);
    bex::app::PathHolders() = {};
  }

  void startRestoresTheContextOrOpensTheClientList_data() {
    QTest::addColumn<int>("file");  // 0 none, 1 saved year present, 2 year gone, 3 damaged
    QTest::addColumn<int>("clientList");
    QTest::addColumn<bool>("pathsSet");
    QTest::addColumn<QString>("stop");
    QTest::newRow("first start, no VODI.CFG") << 0 << 1 << false << QString();
    QTest::newRow("saved year present") << 1 << 0 << true << QString();
    QTest::newRow("saved year gone") << 2 << 1 << false << QString();
    QTest::newRow("damaged file") << 3 << 1 << false
                                  << QString::fromUtf8(" ist beschädigt: Zeile 1 ist keine ganze Zahl.\n"
                                                       "Bitte wählen Sie den Mandanten neu aus.");
  }
  void startRestoresTheContextOrOpensTheClientList() {
    QFETCH(int, file);
    QFETCH(int, clientList);
    QFETCH(bool, pathsSet);
    QFETCH(QString, stop);
    if (file > 0) {
      QVERIFY(QDir().mkpath(QString::fromStdString(m_programDir)));
      std::string content = savedConfig(m_programDir);
      if (file == 2) content.replace(content.find("1998\r\n"), 4, "1990");
      if (file == 3) content.replace(0, 1, "x");
      std::ofstream(cfgPath().toStdString(), std::ios::binary) << content;
    }
    start(setup());

    QCOMPARE(m_clientListShown, clientList);
    if (clientList) QVERIFY(m_clientListOverMaximisedWindow);
    const auto& holders = bex::app::PathHolders();
    // The three holders point at three levels: year, client and program directory. Without a
    // usable saved context all three must stay empty.
    QCOMPARE(holders.Tbl_Manandt.DatabaseName, pathsSet ? m_programDir + "/MAN4/1998" : std::string());
    QCOMPARE(holders.Tbl_Mandant_Echt.DatabaseName, pathsSet ? m_programDir + "/MAN4" : std::string());
    QCOMPARE(holders.Tbl_Vodi.DatabaseName, pathsSet ? m_programDir : std::string());
    std::vector<std::string> stops;
    if (!stop.isEmpty()) stops.push_back("Die Konfigurationsdatei " + cfgPath().toStdString() + stop.toStdString());
    QCOMPARE(m_messages->texts(Kind::Stop), stops);
  }

  void startBuildsTheWindowAndEveryFrameFormHidden() {
    start(setup());
    QVERIFY(QFileInfo(QString::fromStdString(m_programDir)).isDir());
    QCOMPARE(m_main->windowTitle(), QString::fromUtf8("Bex - Vodi 97 Release 1.2 für Windows"));
    QCOMPARE(QApplication::applicationName(), QString::fromUtf8("Bex-Vodi"));
    QVERIFY(m_main->isMaximized());
    QCOMPARE(m_main->Label3->text(), QString::fromUtf8("Bex - Vodi für Windows"));
    QVERIFY(m_main->Label3->font().bold() && m_main->Label3->font().italic());
    QCOMPARE(m_main->Label3->font().pixelSize(), 29);
    for (const char* name : {"TAboutBox", "TWarten2", "TFehler", "TFrage", "TWarten"}) {
      QWidget* form = m_forms->form(name);
      QVERIFY2(form, name);
      QVERIFY2(!form->isVisible(), name);
    }
    QCOMPARE(m_forms->form("TWarten"), static_cast<QWidget*>(bex::app::Warten));
    QCOMPARE(m_forms->form("TFrage"), static_cast<QWidget*>(bex::app::Frage));
  }

  void closeQuestion_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("answer");
    for (const char* way : {"window", "Beenden1", "ExitBtn"}) {
      QTest::addRow("%s, No", way) << QString(way) << false;
      QTest::addRow("%s, Yes", way) << QString(way) << true;
    }
  }
  void closeQuestion() {
    QFETCH(QString, way);
    QFETCH(bool, answer);
    start(setup());
    // Set after a start that had no VODI.CFG to restore, so the 12 found in the saved file can
    // only come from the context as it stands at closing.
    CurrentContext().ClientNo = 12;
    CurrentContext().FiscalYear = 2024;
    QSignalSpy closed(m_main.get(), &THauptfenster::closed);
    m_messages->answers = {answer};
    if (way == "window") {
      QCOMPARE(m_main->close(), answer);
    } else {
      m_main->menuItem(way.toStdString())->trigger();
    }
    QCOMPARE(m_messages->texts(Kind::Confirm),
             std::vector<std::string>{"Möchten Sie Bex - Vodi 97 Release 1.2 für Windows wirklich beenden ?"});
    QCOMPARE(m_main->isVisible(), !answer);
    QCOMPARE(closed.count(), answer ? 1 : 0);
    // No file existed before the question, so this shows that the context is written after Yes and
    // not after No.
    QCOMPARE(QFileInfo::exists(cfgPath()), answer);
    QCOMPARE(CurrentContext().ClientNo, 12);
    QVERIFY(bex::app::Warten && bex::app::Frage && bex::app::Fehler);
    if (answer) QCOMPARE(readFile(cfgPath()).substr(0, 4), std::string("12\r\n"));
  }

  void aFailedSaveAtCloseIsReportedAndTheProgramStillEnds() {
    start(setup());
    // With its directory gone, VODI.CFG cannot be written. The closing must report this in one
    // stop box and still go through, so close() has to return true.
    QVERIFY(QDir(QString::fromStdString(m_programDir)).removeRecursively());
    QVERIFY(m_main->close());
    const auto stops = m_messages->texts(Kind::Stop);
    QCOMPARE(stops.size(), std::size_t(1));
    QVERIFY2(stops[0].rfind("Die Konfigurationsdatei " + cfgPath().toStdString() + " kann nicht geschrieben werden", 0) == 0,
             stops[0].c_str());
  }

  void everyMenuItemIsThereAndSaysWhatItDoes() {
    start(setup());
    std::vector<std::string> acting;
    // A lambda cannot call itself by name, so it is passed to itself to walk the submenus. It
    // returns void because QVERIFY2 and QCOMPARE leave the function with a plain return on
    // failure.
    auto visit = [&](auto& self, const std::vector<bex::app::MenuItemSpec>& items) -> void {
      for (const auto& item : items) {
        if (item.name.empty()) continue;
        QAction* action = m_main->menuItem(item.name);
        QVERIFY2(action, std::string(item.name).c_str());
        QCOMPARE(action->text(), QString::fromUtf8(item.caption.data(), int(item.caption.size())));
        QCOMPARE(action->statusTip(), QString::fromUtf8(item.hint.data(), int(item.hint.size())));
        // Only items without a submenu count as acting: Saldenliste1 is checked and walked
        // through, but is not one of the 34.
        if (item.submenu.empty()) acting.emplace_back(item.name);
        self(self, item.submenu);
      }
    };
    for (const auto& menu : bex::app::mainMenu()) visit(visit, menu.items);
    QCOMPARE(acting.size(), std::size_t(34));
    QCOMPARE(m_main->MainMenu->actions().size(), 6);
    QCOMPARE(m_main->menuItem("Saldenliste1")->menu()->actions().size(), 4);

    for (const std::string& name : acting) {
      // Beenden1 would ask to close the window, and Mandant is wired to the counter in setup,
      // which records no message.
      if (name == "Beenden1" || name == "Mandant") continue;
      m_messages->entries.clear();
      m_main->menuItem(name)->trigger();
      QCOMPARE(m_messages->entries.size(), std::size_t(1));
      const auto& entry = m_messages->entries.front();
      if (name == "About1") {
        QCOMPARE(int(entry.kind), int(Kind::Modal));
        QCOMPARE(entry.text, std::string("AboutBox"));
      } else if (name == "Hilfe1") {
        QCOMPARE(entry.text, std::string("Die Hilfedatei Bex-VODI.HLP ist nicht vorhanden."));
      } else {
        QCOMPARE(int(entry.kind), int(Kind::Message));
        QCOMPARE(entry.text, std::string("Diese Funktion ist noch nicht verfügbar."));
      }
    }
  }

  void toolBarButtonsDoWhatTheirMenuItemDoes() {
    std::vector<std::string> ran;
    start(setup([&ran](FormRegistry& forms) {
      for (const auto& button : bex::app::toolBar()) {
        // setup has already wired Mandant, and a second action for it would throw. Beenden1 keeps
        // the frame's own action and is not triggered below, as it would ask to close.
        if (button.sameAs == "Beenden1" || button.sameAs == "Mandant") continue;
        std::string item(button.sameAs);
        forms.onMenuItem(item, [&ran, item] { ran.push_back(item); });
      }
    }));
    const QList<QAction*> buttons = m_main->SpeedPanel->actions();
    QCOMPARE(buttons.size(), 19);
    std::vector<std::string> expected;
    int index = 0;
    for (const auto& tool : bex::app::toolBar()) {
      // Buttons and specifications are paired by position, so the order on the bar is checked too.
      // A separator among the actions would shift the pairs.
      QAction* button = buttons[index++];
      QCOMPARE(button->objectName().toStdString(), std::string(tool.name));
      QCOMPARE(button->toolTip().toStdString(), std::string(tool.hint));
      QVERIFY(!button->icon().isNull());
      if (tool.sameAs == "Beenden1") continue;
      button->trigger();
      if (tool.sameAs != "Mandant") expected.emplace_back(tool.sameAs);
    }
    QCOMPARE(ran, expected);
    QCOMPARE(m_clientListShown, 2);  // the first start and the first button
  }

  void aButtonsHintIsShownInTheStatusBar() {
    start(setup());
    QAction* button = m_main->menuItem("SpeedButton15");
    QWidget* widget = m_main->SpeedPanel->widgetForAction(button);
    QVERIFY(widget);
    // The event is sent by hand, so no real pointer is needed. Qt answers it with the widget's
    // status tip, which travels up through the parents to the main window.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
    QCOMPARE(m_main->StatusBar->currentMessage(), QString::fromUtf8("Steuersätze festlegen"));
  }

  void swapPostingLayoutMovesEveryBuiltPostingForm_data() {
    QTest::addColumn<QStringList>("forms");
    QTest::addColumn<QList<bool>>("atBottom");
    QTest::addColumn<QList<bool>>("afterSwap");
    QTest::newRow("TBuchen at the bottom: all to the top")
        << QStringList{"TBuchen", "TDia_Buch", "TKassenbuch"} << QList<bool>{true, false, true}
        << QList<bool>{false, false, false};
    QTest::newRow("TBuchen at the top: all to the bottom")
        << QStringList{"TBuchen", "TMacros"} << QList<bool>{false, false} << QList<bool>{true, true};
    // TSplittform comes before TDia_Buch in kPostingForms, so its true decides and both panels end
    // at the top.
    QTest::newRow("without TBuchen the first built form decides")
        << QStringList{"TSplittform", "TDia_Buch"} << QList<bool>{true, false} << QList<bool>{false, false};
  }
  void swapPostingLayoutMovesEveryBuiltPostingForm() {
    QFETCH(QStringList, forms);
    QFETCH(QList<bool>, atBottom);
    QFETCH(QList<bool>, afterSwap);
    // Sized before start, because the factories write into made[i] by reference while the forms
    // are created. The pointers stay valid afterwards, as the forms are children of the main
    // window.
    std::vector<FakePostingForm*> made(forms.size(), nullptr);
    start(setup([&](FormRegistry& registry) {
      for (int i = 0; i < forms.size(); ++i) {
        registry.addForm(forms[i].toStdString(), [&made, i, bottom = atBottom[i]](THauptfenster& main) {
          made[i] = new FakePostingForm(&main, bottom);
          return made[i];
        });
      }
    }));
    bex::app::SwapPostingLayout();
    for (int i = 0; i < forms.size(); ++i) QCOMPARE(made[i]->entryPanelAtBottom(), afterSwap[i]);
    // After the first swap all panels agree, so the second must turn each of them to the other
    // side.
    bex::app::SwapPostingLayout();
    for (int i = 0; i < forms.size(); ++i) QCOMPARE(made[i]->entryPanelAtBottom(), !afterSwap[i]);
  }

  void formsAreCreatedInTheProgramsOrder() {
    std::vector<std::string> created;
    start(setup([&created](FormRegistry& forms) {
      // The names are registered in another order than the one expected below, so the result shows
      // that createForms follows its own list and not the order of the addForm calls.
      for (const char* name : {"TSaldenliste", "TBank_form", "TBuchen", "TMandant_be"}) {
        forms.addForm(name, [&created, name](THauptfenster& main) {
          created.emplace_back(name);
          return new QDialog(&main);
        });
      }
    }));
    QCOMPARE(created, (std::vector<std::string>{"TBank_form", "TMandant_be", "TBuchen", "TSaldenliste"}));
  }

  void registryRefusesUnknownNames_data() {
    QTest::addColumn<bool>("isForm");
    QTest::addColumn<QString>("name");
    QTest::newRow("form not of the program") << true << "TKunden";
    QTest::newRow("the main window") << true << "THauptfenster";
    QTest::newRow("form twice") << true << "TFrage";
    QTest::newRow("item not in the menu") << false << "Drucken1";
    QTest::newRow("the item that only opens the submenu") << false << "Saldenliste1";
    QTest::newRow("item twice") << false << "About1";
  }
  void registryRefusesUnknownNames() {
    QFETCH(bool, isForm);
    QFETCH(QString, name);
    FormRegistry forms;
    bex::app::registerFrameForms(forms);
    if (isForm) {
      QVERIFY_THROWS_EXCEPTION(std::logic_error, forms.addForm(name.toStdString(), {}));
    } else {
      QVERIFY_THROWS_EXCEPTION(std::logic_error, forms.onMenuItem(name.toStdString(), [] {}));
    }
  }

  void engineStartFailureIsReportedBeforeAnyWindow() {
    bex::app::ProgramSetup s = setup();
    // Begins as true, so the test also fails when startEngine is never called.
    bool windowBeforeReport = true;
    s.startEngine = [&windowBeforeReport] {
      windowBeforeReport = bex::app::Hauptfenster != nullptr;
      throw bex::app::EngineStartError(21);
    };
    QVERIFY(!bex::app::startProgram(*m_forms, s));
    QVERIFY(!windowBeforeReport);
    QVERIFY(!bex::app::Hauptfenster);
    QCOMPARE(m_messages->texts(Kind::Stop),
             std::vector<std::string>{"Die Datenbank-Engine konnte nicht gestartet werden (Fehlercode 21)."});
    // The engine starts before the program directory is prepared, so a failed engine start must
    // leave no directory behind.
    QVERIFY(!QFileInfo::exists(QString::fromStdString(m_programDir)));
    // Comes after the text comparison, because this second failing start reports a stop box of its
    // own.
    QCOMPARE(bex::app::runProgram(s), 1);
  }

  void programDirectoryTooLongForItsClientsIsRefusedAtStart() {
    std::string dir = m_tmp.path().toStdString() + "/";
    // Pads the path to exactly 176 characters: a prefix of 26 gets 150 more. The prefix must not
    // exceed 176, or the unsigned subtraction wraps to a huge length.
    dir += std::string(176 - dir.size(), 'p');
    setenv("BEX_VODI_HOME", dir.c_str(), 1);
    QVERIFY(!bex::app::startProgram(*m_forms, setup()));
    QVERIFY(!bex::app::Hauptfenster);
    const std::vector<std::string> stops = m_messages->texts(Kind::Stop);
    QCOMPARE(stops.size(), std::size_t{1});
    QVERIFY(stops[0].rfind("Das Programmverzeichnis " + dir + " ist zu lang", 0) == 0);
    QVERIFY(!QFileInfo::exists(QString::fromStdString(dir)));
  }

  void aProgramDirectoryThatCannotBeMadeIsRefusedInGerman() {
    const std::string file = m_tmp.path().toStdString() + "/eine-datei";
    // A regular file stands where a parent directory is needed, so creating the directory fails
    // whatever rights the user has.
    std::ofstream(file) << "x";
    const std::string dir = file + "/bex-vodi";
    setenv("BEX_VODI_HOME", dir.c_str(), 1);
    QVERIFY(!bex::app::startProgram(*m_forms, setup()));
    QVERIFY(!bex::app::Hauptfenster);
    QCOMPARE(m_messages->texts(Kind::Stop),
             std::vector<std::string>{"Das Programmverzeichnis " + dir +
                                      " kann nicht angelegt werden (ein Teil des Pfades ist kein Verzeichnis)."});
  }

  void anExceptionInASlotIsShownInAStopBox_data() {
    QTest::addColumn<int>("thrown");  // 0 bex::Error, 1 silent abort
    QTest::addColumn<QString>("stop");
    QTest::newRow("bex::Error") << 0 << QString::fromUtf8("Das Konto 1200 ist nicht im Kontenplan.");
    QTest::newRow("silent abort") << 1 << QString();
  }
  void anExceptionInASlotIsShownInAStopBox() {
    QFETCH(int, thrown);
    QFETCH(QString, stop);
    QPushButton button("Buchen");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks, thrown] {
      ++clicks;
      // The exception leaves the slot in the middle of event delivery, so the application object
      // has to catch it, or the second click would never arrive.
      if (thrown == 0) throw bex::Error("Das Konto 1200 ist nicht im Kontenplan.");
      throw bex::SilentAbort();
    });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);  // the loop goes on after the first
    QCOMPARE(clicks, 2);
    std::vector<std::string> stops;
    if (!stop.isEmpty()) stops = {stop.toStdString(), stop.toStdString()};
    QCOMPARE(m_messages->texts(Kind::Stop), stops);
    QCOMPARE(m_messages->entries.size(), stops.size());
  }
};

int main(int argc, char** argv) {
  // QTEST_MAIN would create a plain QApplication, but the slot test needs the application class
  // that turns exceptions into stop boxes.
  bex::app::BexApplication application(argc, argv);
  HauptfensterTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "hauptfenster_test.moc"
