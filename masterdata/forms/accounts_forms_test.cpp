// The account editor, the picker and the address and bank-data forms on the
// offscreen platform, over a year built from the shipped SKR 03 chart.
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/forms/form_registry.h"
#include "app/forms/hauptfenster.h"
#include "app/forms/program_start.h"
#include "masterdata/account_levels.h"
#include "masterdata/accounts_test_support.h"
#include "masterdata/forms/accounts_forms.h"
#include "masterdata/forms/adress_form.h"
#include "masterdata/forms/bank_form.h"
#include "masterdata/forms/konten_suche.h"
#include "masterdata/forms/kontenbearbeitung.h"
#include "platform/db/field.h"
#include "platform/db/table.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/message_service_double.h"

using bex::masterdata::AccountGroup;
using bex::masterdata::AccountLevels;
using bex::masterdata::ChartChoice;
using bex::masterdata::kLevelUnused;
using bex::masterdata::testing::YearFixture;
using Nav = bex::ui::DBNavigator::Button;
using Rows = std::map<std::int32_t, std::vector<bex::db::Value>>;

namespace {
// The year fixture made the working year, with a few debtors added.
struct WorkingYear {
  // Points the global context and the path holders at the fixture's year. The tests declare this
  // before Forms, so the forms are destroyed first, while the year they have open still exists.
  // With ChartChoice::None it returns early and the chart stays empty.
  explicit WorkingYear(ChartChoice chart = ChartChoice::Skr03) : year(chart) {
    bex::app::CurrentContext().ProgramDir = year.programDir();
    bex::app::CurrentContext().DataDir = year.yearDir();
    bex::app::SetDatabasePaths(year.yearDir());
    if (chart == ChartChoice::None) return;
    bex::db::Table t(year.yearDir(), "KONTEN.DB");
    t.open();
    // The second name contains double quotes on purpose: the search tests type one, which must be
    // taken as text.
    for (auto [number, name] : {std::pair{14000, "Kunde Meier"}, std::pair{14500, "Kunde \"Nord\" KG"}}) {
      t.insert();
      t.fieldByName("Kontonummer").setInteger(number);
      t.fieldByName("Kontobezeichnung").setText(name);
      // Class 4 marks a debtor; debtors have no deeper levels, so the other three are unused.
      bex::masterdata::writeAccountLevels(t, {4, kLevelUnused, kLevelUnused, kLevelUnused});
      t.post();
    }
  }
  YearFixture year;
};

// Takes a snapshot of a table for comparing before and after. Rows are keyed by their first field,
// so that field has to be unique: a second row with the same key would replace the first.
Rows allRows(const std::string& dir, const char* table) {
  Rows rows;
  bex::db::Table t(dir, table);
  t.open();
  for (t.first(); !t.eof(); t.next()) {
    std::vector<bex::db::Value> values;
    for (int i = 0; i < t.fieldCount(); ++i) values.push_back(t.field(i).value());
    rows[t.field(0).asInteger()] = values;
  }
  return rows;
}

AccountLevels storedLevels(const std::string& dir, std::int32_t account) {
  bex::db::Table t(dir, "KONTEN.DB");
  t.open();
  // A missing account gives four times -1, which matches no stored level, so the comparison fails
  // with a readable text instead of an exception.
  if (!t.findKey(bex::db::Value{std::int64_t{account}})) return {-1, -1, -1, -1};
  return bex::masterdata::readAccountLevels(t);
}

std::string storedText(const std::string& dir, const char* table, std::int32_t key, const char* field) {
  bex::db::Table t(dir, table);
  t.open();
  // Sets a missing row apart from a row whose field is empty.
  if (!t.findKey(bex::db::Value{std::int64_t{key}})) return "<fehlt>";
  return t.fieldByName(field).asText();
}

QList<int> listedNumbers(bex::db::Query& list) {
  QList<int> out;
  // Rows count from 1, columns from 0. Column 0 is the account number; std::get throws if it does
  // not arrive as a 64-bit integer.
  for (int r = 1; r <= list.recordCount(); ++r)
    out << static_cast<int>(std::get<std::int64_t>(list.valueAt(r, 0)));
  return out;
}

// What the user does: picks an entry of a drop-down, types into an edit.
void pick(QComboBox* combo, int index) {
  combo->setCurrentIndex(index);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
  // emitted by hand; a handler connected to it would otherwise miss the pick.
  emit combo->activated(index);
}

void type(QLineEdit* edit, const char* text) {
  edit->setFocus();
  // Selecting everything makes the first key replace the old content. The text goes in key by key,
  // so a search that follows the typing runs for each beginning, as it does for a user.
  edit->selectAll();
  for (QChar c : QString::fromUtf8(text)) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(edit, c.toLatin1());
    } else {  // QTest knows ASCII keys only; an umlaut comes as its text
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(edit, &press);
    }
  }
}

// Compared as text, a mismatch prints all four levels at once, for example 0;0;7;53.
QString levelsText(const AccountLevels& l) {
  return QString("%1;%2;%3;%4").arg(l.ebene0).arg(l.ebene1).arg(l.ebene2).arg(l.ebene3);
}
}  // namespace

Q_DECLARE_METATYPE(AccountGroup)

class AccountsFormsTest : public QObject {
  Q_OBJECT

 private:
  // The program's four forms, built as the frame builds them.
  struct Forms {
    // The members are complete before this body runs, and the destructor clears the pointers
    // before the members go, so the globals never point at a form that is half built or destroyed.
    Forms() {
      bex::masterdata::Bank_form = &bank;
      bex::masterdata::Kontenbearbeitung = &editor;
      bex::masterdata::Konten_suche = &picker;
      bex::masterdata::Adress_form = &address;
    }
    ~Forms() {
      bex::masterdata::Bank_form = nullptr;
      bex::masterdata::Kontenbearbeitung = nullptr;
      bex::masterdata::Konten_suche = nullptr;
      bex::masterdata::Adress_form = nullptr;
    }
    bex::masterdata::TBank_form bank;
    bex::masterdata::TKontenbearbeitung editor;
    bex::masterdata::TKonten_suche picker;
    bex::masterdata::TAdress_form address;
  };

  // Runs the account editor for a group; inside calls what the user does.
  void runEditor(bex::ui::RecordingMessageService& messages, int group,
                 const std::function<void(bex::masterdata::TKontenbearbeitung&)>& inside) {
    // Replaces the handler of an earlier call. It holds inside by reference, which is valid only
    // while ShowAccountEditor below is running. A check that fails in inside leaves just that
    // function; the editor is still closed by the click that follows.
    messages.modalHandlers["Kontenbearbeitung"] = [&inside](QDialog& form) {
      auto& editor = dynamic_cast<bex::masterdata::TKontenbearbeitung&>(form);
      inside(editor);
      editor.BitBtn1->click();
      return editor.result();
    };
    bex::masterdata::ShowAccountEditor(group);
  }

  // Finds the account by typing its number on the list page and opens the edit page.
  static void openAccount(bex::masterdata::TKontenbearbeitung& editor, const char* number) {
    // The same button leads from the edit page back to the list and from the list to the edit
    // page. From an open edit page it is therefore clicked twice, with the search in between.
    if (editor.editPageShown()) editor.CancelBtn->click();
    // The search goes by prefix and the account opened is the one the list then stands on, so
    // number must be the first match in the group shown.
    type(editor.Edit1, number);
    editor.CancelBtn->click();
  }

 private slots:
  void editorListsTheGroupAndSearchesByPrefix() {
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    runEditor(messages, 2, [](auto& e) {
      // 10000 comes with the shipped chart, the other two are added by WorkingYear.
      QCOMPARE(listedNumbers(e.Q_Kontoliste), (QList<int>{10000, 14000, 14500}));
      type(e.Edit1, "14");
      QCOMPARE(listedNumbers(e.Q_Kontoliste), (QList<int>{14000, 14500}));
      e.RadioButton2->click();
      // Changing between number and name empties the search text, since the beginning of a number
      // means nothing among names.
      QVERIFY(e.Edit1->text().isEmpty());
      // Now ordered by name: the double quote sorts before the M of Meier, so 14500 leads.
      QCOMPARE(listedNumbers(e.Q_Kontoliste), (QList<int>{14500, 14000, 10000}));
      type(e.Edit1, "Kunde \"N");
      // A quote that ended the search text early would break the query or list the wrong accounts.
      QCOMPARE(listedNumbers(e.Q_Kontoliste), (QList<int>{14500}));
      e.CancelBtn->click();
      QVERIFY(e.editPageShown());
      QCOMPARE(e.Tbl_Konto.fieldByName("Kontonummer").asInteger(), 14500);
      // Entry 4 is the debtor class: no deeper levels to choose, an address button and no bank
      // button.
      QCOMPARE(e.ComboBox1->currentIndex(), 4);
      QVERIFY(e.TPEbene1->isHidden());
      QVERIFY(!e.AnschriftBtn->isHidden());
      QVERIFY(e.BankBtn->isHidden());
    });
    // Search failures are shown and not thrown, so only an empty message list proves that none of
    // the keystrokes failed.
    QCOMPARE(messages.texts(bex::ui::RecordingMessageService::Kind::Message), std::vector<std::string>{});
    QCOMPARE(messages.texts(bex::ui::RecordingMessageService::Kind::Stop), std::vector<std::string>{});
  }

  // Walking the whole chart with the navigator, both ways, stores nothing.
  void editorBrowsingChangesNothing() {
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    {
      // Codes the hierarchy does not know stay as they are, too.
      bex::db::Table t(y.year.yearDir(), "KONTEN.DB");
      t.open();
      QVERIFY(t.findKey(bex::db::Value{std::int64_t{4200}}));
      // 99 and 1234 belong to no entry of the hierarchy, so the drop-downs cannot show them as
      // they are.
      bex::masterdata::writeAccountLevels(t, {0, 0, 99, 1234});
      t.post();
    }
    // Taken after the odd codes are written, so they are part of what has to survive.
    const Rows before = allRows(y.year.yearDir(), "KONTEN.DB");
    runEditor(messages, 0, [](auto& e) {
      openAccount(e, "4200");
      // The drop-down falls back to its first entry for the unknown code 99, while the row keeps
      // 99, as the comparison at the end shows.
      QCOMPARE(e.ComboBox3->currentIndex(), 0);
      openAccount(e, "1000");
      QCOMPARE(e.ComboBox1->currentIndex(), 1);
      QCOMPARE(e.ComboBox2->currentText(), QString::fromUtf8("B. Umlaufvermögen"));
      QCOMPARE(e.ComboBox3->currentText(),
               QString::fromUtf8("IV. Kassenbestand, Guthaben bei Kreditinstituten, Schecks"));
      QVERIFY(!e.TPEbene2->isHidden());
      QVERIFY(e.TPEbene3->isHidden());
      QVERIFY(!e.BankBtn->isHidden());
      QVERIFY(e.AnschriftBtn->isHidden());
      e.DBNavigator2->click(Nav::First);
      int steps = 0;
      // The bound of 1000 ends the walk should eof never come; the check for more than 400 steps
      // shows that it did not stop near the start.
      while (!e.Tbl_Konto.eof() && steps < 1000) {
        e.DBNavigator2->click(Nav::Next);
        // Moving to a row fills the drop-downs. If that put the row into Edit, the next move would
        // store it and change the chart by mere looking.
        QCOMPARE(e.Tbl_Konto.state(), bex::db::DatasetState::Browse);
        ++steps;
      }
      QVERIFY(steps > 400);
      for (int i = 0; i < 50; ++i) e.DBNavigator2->click(Nav::Prior);
      e.DBNavigator2->click(Nav::Last);
    });
    QCOMPARE(allRows(y.year.yearDir(), "KONTEN.DB"), before);
  }

  // Enter in the list opens the account; Enter elsewhere only moves the focus on.
  void editorEnterKey() {
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    runEditor(messages, 0, [](auto& e) {
      e.show();
      // This test is about where the focus goes, so the form is really shown and activated before
      // keys are sent.
      QVERIFY(QTest::qWaitForWindowExposed(&e));
      e.activateWindow();
      type(e.Edit1, "1200");
      QTest::keyClick(e.Edit1, Qt::Key_Return);
      // Return in the search field must not open the account yet; it only leaves the field.
      QVERIFY(!e.editPageShown());
      QVERIFY(e.focusWidget() != e.Edit1);
      e.DBGrid1->setFocus();
      QTest::keyClick(e.DBGrid1, Qt::Key_Return);
      QVERIFY(e.editPageShown());
      QCOMPARE(e.Tbl_Konto.fieldByName("Kontonummer").asInteger(), 1200);
      e.DBEdit2->setFocus();
      QTest::keyClick(e.DBEdit2, Qt::Key_Return);
      QVERIFY(e.isVisible());
      QVERIFY(e.focusWidget() != e.DBEdit2);
      // Leaving a data field with Return changes nothing in it, so the row must not have entered
      // Edit.
      QCOMPARE(e.Tbl_Konto.state(), bex::db::DatasetState::Browse);
    });
  }

  void editorStoresTheLevelsTheUserPicks() {
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    runEditor(messages, 0, [](auto& e) {
      openAccount(e, "4200");
      QCOMPARE(e.ComboBox4->currentText(), QString::fromUtf8("Raumkosten"));
      pick(e.ComboBox4, 3);
      // Unlike browsing, a pick by the user starts an edit at once, without a separate edit
      // button.
      QCOMPARE(e.Tbl_Konto.state(), bex::db::DatasetState::Edit);
      e.DBNavigator2->click(Nav::Next);  // leaving the row stores it
      QCOMPARE(e.Tbl_Konto.fieldByName("Kontonummer").asInteger(), 4210);
      pick(e.ComboBox1, 4);
      // A debtor has no deeper levels, so their choices vanish and the address button appears as
      // soon as the class is picked.
      QVERIFY(e.TPEbene1->isHidden());
      QVERIFY(!e.AnschriftBtn->isHidden());
      e.DBNavigator3->click(Nav::Post);
      e.DBNavigator2->click(Nav::Next);
      // The first entry has no level below it, which hides the last drop-down. Cancel must bring
      // back both the old entry and that drop-down.
      pick(e.ComboBox3, 0);
      QVERIFY(e.TPEbene3->isHidden());
      e.DBNavigator3->click(Nav::Cancel);
      QCOMPARE(e.ComboBox3->currentIndex(), 5);
      QVERIFY(!e.TPEbene3->isHidden());
    });
    // The drop-downs deal in positions, the table in codes: entry 3 of the last one is stored as
    // 53.
    QCOMPARE(levelsText(storedLevels(y.year.yearDir(), 4200)), QString("0;0;7;53"));
    // Picking class 4 also overwrites the three deeper levels that the account had before with
    // 9999.
    QCOMPARE(levelsText(storedLevels(y.year.yearDir(), 4210)), QString("4;9999;9999;9999"));
    bex::db::Table t(y.year.yearDir(), "KONTEN.DB");
    t.open();
    QVERIFY(t.findKey(bex::db::Value{std::int64_t{4210}}));
    // The account after 4210 is the one whose change was cancelled. Its number is read from the
    // table, so the test does not depend on which account the chart has there.
    t.next();
    const std::int32_t third = t.fieldByName("Kontonummer").asInteger();
    QCOMPARE(levelsText(storedLevels(y.year.yearDir(), third)), QString("0;0;7;50"));
  }

  void editorClassifiesTheFirstAccountOfAnEmptyChart() {
    WorkingYear y(ChartChoice::None);
    Forms forms;
    bex::ui::RecordingMessageService messages;
    runEditor(messages, 0, [](auto& e) {
      // The edit page opens even with no account in the list; the first one is inserted from
      // there.
      e.CancelBtn->click();
      e.DBNavigator3->click(Nav::Insert);
      type(e.DBEdit1, "1200");
      type(e.DBEdit2, "Bank");
      pick(e.ComboBox1, 1);
      pick(e.ComboBox2, 1);
      pick(e.ComboBox3, 3);
      QVERIFY(!e.BankBtn->isHidden());
      e.DBNavigator3->click(Nav::Post);
      e.DBNavigator3->click(Nav::Insert);
      type(e.DBEdit1, "4200");
      type(e.DBEdit2, "Raumkosten");
      e.DBNavigator3->click(Nav::Post);
    });
    // The picked positions 1, 1 and 3 become the codes 1, 3 and 17; the last level was not offered
    // and is stored as unused.
    QCOMPARE(levelsText(storedLevels(y.year.yearDir(), 1200)), QString("1;3;17;9999"));
    // Nothing was picked for the second account. It gets levels of its own and does not take over
    // 1;3;17 from the account entered just before.
    QCOMPARE(levelsText(storedLevels(y.year.yearDir(), 4200)), QString("0;0;1;9999"));
  }

  void addressOfADebtorIsStoredWithItsLink() {
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    // The address form opens while the editor's handler is still running, so its handler must be
    // registered before runEditor is called.
    messages.modalHandlers["Adress_form"] = [](QDialog& form) {
      auto& a = dynamic_cast<bex::masterdata::TAdress_form&>(form);
      type(a.findChild<QLineEdit*>("DBEdit_Firma1"), "Meier GmbH");
      type(a.findChild<QLineEdit*>("DBEdit_ORT"), "Köln");
      type(a.findChild<QLineEdit*>("DBEdit_Bankleitzahl"), "37050198");
      a.BitBtn1->click();
      return a.result();
    };
    runEditor(messages, 2, [](auto& e) {
      openAccount(e, "14000");
      e.AnschriftBtn->click();
    });
    const std::string dir = y.year.yearDir();
    QCOMPARE(storedText(dir, "KONTEN.DB", 14000, "Adresse"), std::string("1"));
    // The bank code is typed into the address form but belongs to the account, so it is looked up
    // in KONTEN and not in ADRESSEN.
    QCOMPARE(storedText(dir, "KONTEN.DB", 14000, "Bankleitzahl"), std::string("37050198"));
    QCOMPARE(storedText(dir, "ADRESSEN.DB", 1, "Firma1"), std::string("Meier GmbH"));
    QCOMPARE(storedText(dir, "ADRESSEN.DB", 1, "ORT"), std::string("Köln"));

    // Opened again: the same row; "Verwerfen" leaves both tables as they are.
    const Rows addresses = allRows(dir, "ADRESSEN.DB");
    const Rows accounts = allRows(dir, "KONTEN.DB");
    messages.modalHandlers["Adress_form"] = [](QDialog& form) {
      auto& a = dynamic_cast<bex::masterdata::TAdress_form&>(form);
      // QCOMPARE leaves its function with a plain return, which a handler returning int does not
      // allow; the inner lambda returning nothing makes it usable here.
      [&] { QCOMPARE(a.EditedAddressNo, 1); }();
      type(a.findChild<QLineEdit*>("DBEdit_Firma1"), "Verworfen");
      type(a.findChild<QLineEdit*>("DBEdit_Bank"), "Verworfen");
      a.BitBtn2->click();
      return a.result();
    };
    runEditor(messages, 2, [](auto& e) {
      openAccount(e, "14000");
      e.AnschriftBtn->click();
    });
    QCOMPARE(allRows(dir, "ADRESSEN.DB"), addresses);
    QCOMPARE(allRows(dir, "KONTEN.DB"), accounts);
    // A second debtor gets the next number.
    messages.modalHandlers["Adress_form"] = [](QDialog& form) {
      auto& a = dynamic_cast<bex::masterdata::TAdress_form&>(form);
      type(a.findChild<QLineEdit*>("DBEdit_Firma1"), "Nord KG");
      a.BitBtn1->click();
      return a.result();
    };
    runEditor(messages, 2, [](auto& e) {
      openAccount(e, "14500");
      e.AnschriftBtn->click();
    });
    // Numbers are given out in sequence: the first address had 1, and the discarded visit in
    // between used none up.
    QCOMPARE(storedText(dir, "KONTEN.DB", 14500, "Adresse"), std::string("2"));
    QCOMPARE(storedText(dir, "ADRESSEN.DB", 2, "Firma1"), std::string("Nord KG"));
  }

  // Esc and the close button leave the address form as "&Verwerfen" does:
  // neither the new address nor the bank data typed beside it are stored.
  void addressLeftWithoutSavingStoresNothing_data() {
    QTest::addColumn<QString>("leave");
    QTest::newRow("Verwerfen") << "Verwerfen";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close button") << "close";
  }

  void addressLeftWithoutSavingStoresNothing() {
    QFETCH(QString, leave);
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    const std::string dir = y.year.yearDir();
    const Rows addresses = allRows(dir, "ADRESSEN.DB");
    const Rows accounts = allRows(dir, "KONTEN.DB");
    messages.modalHandlers["Adress_form"] = [leave](QDialog& form) {
      auto& a = dynamic_cast<bex::masterdata::TAdress_form&>(form);
      // Shown explicitly, so that the later look at isVisible can tell whether leaving really
      // closed the form.
      a.show();
      type(a.findChild<QLineEdit*>("DBEdit_Firma1"), "Meier GmbH");
      type(a.findChild<QLineEdit*>("DBEdit_Bank"), "Sparkasse");
      type(a.findChild<QLineEdit*>("DBEdit_Bankleitzahl"), "37050198");
      if (leave == "Esc") QTest::keyClick(a.findChild<QLineEdit*>("DBEdit_Bankleitzahl"), Qt::Key_Escape);
      else if (leave == "close") a.close();
      else a.BitBtn2->click();
      return a.result();
    };
    // Starts as true, so the check below also fails if the editor's steps end before the form is
    // looked at.
    bool shown = true;
    runEditor(messages, 2, [&shown](auto& e) {
      openAccount(e, "14000");
      e.AnschriftBtn->click();
      shown = bex::masterdata::Adress_form->isVisible();
      // The next move would store a pending row of the account.
      e.DBNavigator2->click(Nav::Next);
      e.DBNavigator2->click(Nav::Prior);
    });
    QVERIFY(!shown);
    QCOMPARE(allRows(dir, "ADRESSEN.DB"), addresses);
    QCOMPARE(allRows(dir, "KONTEN.DB"), accounts);
    QCOMPARE(messages.texts(bex::ui::RecordingMessageService::Kind::Stop), std::vector<std::string>{});
  }

  // An account that postings or a rate name keeps its number: the refusal is
  // shown and the chart stays as it was.
  void editorRefusesToDeleteOrRenumberAnAccountInUse() {
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    const std::string dir = y.year.yearDir();
    {
      bex::db::Table t(dir, "BUCHUNG.DB");
      t.open();
      t.append();
      t.fieldByName("BuchNr").setInteger(1);
      // One posting is enough to keep both accounts in use; the test tries the debit side, 1200.
      t.fieldByName("Soll").setInteger(1200);
      t.fieldByName("Haben").setInteger(8400);
      t.post();
    }
    const Rows before = allRows(dir, "KONTEN.DB");
    messages.defaultAnswer = true;  // "Datensatz löschen?" answered yes
    runEditor(messages, 0, [](auto& e) {
      openAccount(e, "1200");
      e.DBNavigator3->click(Nav::Delete);
      // The refused deletion leaves the editor standing on the same account.
      QCOMPARE(e.Tbl_Konto.fieldByName("Kontonummer").asInteger(), 1200);
      type(e.DBEdit1, "1201");
      e.DBNavigator3->click(Nav::Post);
      // A refused post keeps the typed 1201 in the row and the row in Edit. It has to be cancelled
      // before the next account is opened, or that move would try to store it again.
      QCOMPARE(e.Tbl_Konto.state(), bex::db::DatasetState::Edit);
      e.DBNavigator3->click(Nav::Cancel);
      openAccount(e, "1776");  // the tax account of "19 % USt"
      e.DBNavigator3->click(Nav::Delete);
    });
    // Covers all three attempts at once: the two on 1200 and the deletion of the tax account.
    QCOMPARE(allRows(dir, "KONTEN.DB"), before);
    QCOMPARE(
        messages.texts(bex::ui::RecordingMessageService::Kind::Stop),
        (std::vector<std::string>{
            "Das Konto kann nicht gelöscht werden, da es noch in Buchungen verwendet wird!",
            "Die Kontonummer kann nicht geändert werden, da das Konto noch in Buchungen verwendet wird!",
            "Das Konto kann nicht gelöscht werden, da es noch als Steuerkonto eines Steuersatzes eingetragen ist!"}));
  }

  void bankDataOfABankAccount_data() {
    QTest::addColumn<bool>("save");
    QTest::newRow("Speichern") << true;
    QTest::newRow("Verwerfen keeps what was typed") << false;
  }

  void bankDataOfABankAccount() {
    QFETCH(bool, save);
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    messages.modalHandlers["Bank_form"] = [save](QDialog& form) {
      auto& b = dynamic_cast<bex::masterdata::TBank_form&>(form);
      type(b.DBEdit1, "Sparkasse");
      type(b.DBEdit2, "37050198");
      (save ? b.BitBtn1 : b.BitBtn2)->click();
      return b.result();
    };
    runEditor(messages, 1, [](auto& e) {
      openAccount(e, "1200");
      QVERIFY(!e.BankBtn->isHidden());
      e.BankBtn->click();
    });
    // Expected for both buttons: unlike the address form, this one keeps the typed bank data when
    // left with the second button.
    QCOMPARE(storedText(y.year.yearDir(), "KONTEN.DB", 1200, "Bank"), std::string("Sparkasse"));
    QCOMPARE(storedText(y.year.yearDir(), "KONTEN.DB", 1200, "Bankleitzahl"), std::string("37050198"));
  }

  void pickerReturnsTheChosenNumber_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("expected");
    // The action column is a small script split at the bars: choose, cancel, close, name and next
    // are steps, and other words are typed into the search field. Here 84 finds 840 first, and
    // that is returned.
    QTest::newRow("number typed, Auswählen") << "84|choose" << "840";
    // Typing 840 narrows the list to numbers beginning with it, so one step on from 840 is 8400.
    QTest::newRow("moved in the list") << "840|next|choose" << "8400";
    QTest::newRow("name with a quote") << "name|Kunde \"N|choose" << "14500";
    // Choosing with an empty list gives an empty string, the same answer as leaving the picker by
    // its other ways out.
    QTest::newRow("nothing found") << "999999|choose" << "";
    QTest::newRow("Abbruch") << "84|cancel" << "";
    QTest::newRow("closed by the window") << "84|close" << "";
  }

  void pickerReturnsTheChosenNumber() {
    QFETCH(QString, action);
    QFETCH(QString, expected);
    WorkingYear y;
    Forms forms;
    bex::ui::RecordingMessageService messages;
    messages.modalHandlers["Konten_suche"] = [action](QDialog& form) {
      auto& p = dynamic_cast<bex::masterdata::TKonten_suche&>(form);
      for (const QString& step : action.split('|')) {
        if (step == "choose") p.BitBtn1->click();
        else if (step == "cancel") p.BitBtn2->click();
        else if (step == "close") p.reject();
        else if (step == "name") p.RadioButton2->click();
        else if (step == "next") p.DBNavigator1->click(Nav::Next);
        else type(p.Edit1, step.toUtf8().constData());
      }
      return p.result();
    };
    QCOMPARE(QString::fromStdString(bex::masterdata::ChooseAccount()), expected);
    QCOMPARE(messages.texts(bex::ui::RecordingMessageService::Kind::Stop), std::vector<std::string>{});
  }

  void pickerOnAnEmptyChartReturnsNothing() {
    WorkingYear y(ChartChoice::None);
    Forms forms;
    bex::ui::RecordingMessageService messages;
    messages.modalHandlers["Konten_suche"] = [](QDialog& form) {
      auto& p = dynamic_cast<bex::masterdata::TKonten_suche&>(form);
      // Wrapped for the same reason as in the address test: the check returns nothing, the handler
      // an int.
      [&] { QCOMPARE(p.Q_Kontoliste.recordCount(), 0); }();
      p.BitBtn1->click();
      return p.result();
    };
    QCOMPARE(bex::masterdata::ChooseAccount(), std::string());
  }

  // The menu items and tool-bar buttons open the editor with their group.
  void menuItemsOpenTheEditorForTheirGroup_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QList<int>>("classes");
    // The expected classes tell the groups apart: 0 to 3 are general ledger accounts, 4 debtors, 5
    // creditors, and the first menu item shows them all.
    QTest::newRow("alle Konten") << "Kontenbararbeiten1" << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("Sachkonten") << "Sachkonten1" << QList<int>{0, 1, 2, 3};
    QTest::newRow("Debitoren") << "DebitorenKunden1" << QList<int>{4};
    QTest::newRow("Kreditoren") << "KreditorenLieferanten1" << QList<int>{5};
    QTest::newRow("tool-bar Sachkonten") << "SpeedButton12" << QList<int>{0, 1, 2, 3};
    QTest::newRow("tool-bar Debitoren") << "SpeedButton13" << QList<int>{4};
    QTest::newRow("tool-bar Kreditoren") << "SpeedButton14" << QList<int>{5};
  }

  void menuItemsOpenTheEditorForTheirGroup() {
    QFETCH(QString, item);
    QFETCH(QList<int>, classes);
    WorkingYear y;
    bex::ui::RecordingMessageService messages;
    ::setenv("BEX_VODI_HOME", y.year.programDir().c_str(), 1);
    bex::app::FormRegistry registry;
    bex::app::ProgramSetup setup;
    setup.registerForms = [](bex::app::FormRegistry& f) {
      bex::app::registerFrameForms(f);
      bex::masterdata::registerAccountForms(f);
    };
    setup.tableExists = [](const std::string&, const std::string&) { return false; };
    auto main = bex::app::startProgram(registry, setup);
    QVERIFY(main);
    QCoreApplication::processEvents();
    // Set after the start, so that the editor opened from the menu reads the fixture's year
    // whatever paths the start has set.
    bex::app::SetDatabasePaths(y.year.yearDir());

    QList<int> seen;
    messages.modalHandlers["Kontenbearbeitung"] = [&seen](QDialog& form) {
      auto& e = dynamic_cast<bex::masterdata::TKontenbearbeitung&>(form);
      bex::db::Table t(e.Tbl_Konto.directory(), "KONTEN.DB");
      t.open();
      for (int r = 1; r <= e.Q_Kontoliste.recordCount(); ++r) {
        // The list carries no class, so each listed number is looked up in the table to read its
        // Ebene0.
        t.findKey(e.Q_Kontoliste.valueAt(r, 0));
        const int c = t.fieldByName("Ebene0").asInteger();
        // Collects each class once, however many accounts have it.
        if (!seen.contains(c)) seen << c;
      }
      return 0;
    };
    if (item.startsWith("SpeedButton")) {
      // A tool-bar button is looked up as an action and triggered itself, which tests its own
      // wiring and not just that of the menu item.
      QAction* button = main->menuItem(item.toStdString());
      QVERIFY(button);
      button->trigger();
    } else {
      main->runMenuItem(item.toStdString());
    }
    // The classes were met in the order of the list, the expected ones are ascending.
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, classes);
    QVERIFY(bex::masterdata::Kontenbearbeitung);
    QVERIFY(bex::masterdata::Konten_suche && bex::masterdata::Adress_form && bex::masterdata::Bank_form);
    // Destroyed here and not at the end of the scope, so the test can still check that the global
    // pointer is cleared along with the forms.
    main.reset();
    QVERIFY(!bex::masterdata::Kontenbearbeitung);
  }
};

QTEST_MAIN(AccountsFormsTest)
#include "accounts_forms_test.moc"
