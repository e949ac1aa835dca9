#include "masterdata/forms/kontenbearbeitung.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/context.h"
#include "masterdata/forms/account_list_view.h"
#include "masterdata/forms/adress_form.h"
#include "masterdata/forms/bank_form.h"
#include "platform/db/field.h"
#include "platform/ui/data_source.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"
#include "platform/ui/write_guard.h"

namespace bex::masterdata {
TKontenbearbeitung* Kontenbearbeitung = nullptr;

namespace {
using bex::ui::u;
using bex::ui::setHint;
using bex::ui::button;

// Replaces the entries of a drop-down and selects one without emitting signals. The index comes
// last because adding to an empty combo box selects entry 0 by itself; an index of -1 leaves
// nothing selected.
void fill(QComboBox& combo, const std::vector<LevelChoice>& list, int index) {
  const QSignalBlocker block(combo);
  combo.clear();
  for (const LevelChoice& c : list) combo.addItem(QString::fromStdString(c.text));
  combo.setCurrentIndex(index);
}

// A panel with a label over its drop-down, shown or hidden as a whole.
QWidget* levelPanel(QWidget* parent, const char* name, const char* caption, QComboBox*& combo,
                    const char* comboName) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(name);
  combo = new QComboBox(panel);
  combo->setObjectName(comboName);
  auto* layout = new QVBoxLayout(panel);
  // Without margins the drop-down lines up with ComboBox1, which lies in the group's layout
  // without a panel of its own.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(u(caption), panel));
  layout->addWidget(combo);
  return panel;
}
}  // namespace

TKontenbearbeitung::TKontenbearbeitung(QWidget* parent) : QDialog(parent) {
  setObjectName("Kontenbearbeitung");
  setWindowTitle(u("Kontenbearbeitung"));
  Tbl_Konto.setTableName("KONTEN.DB");
  Tbl_Konto.setIndexFieldNames("Kontonummer");
  Tbl_Konto.beforePost = [this](db::Table& t) { classifyNewAccount(t, Levels); };
  Tbl_MwSt.setTableName("MWST.DB");
  DS_Konto = new bex::ui::DataSource(&Tbl_Konto, this);
  DS_MwSt = new bex::ui::DataSource(&Tbl_MwSt, this);
  DS_Liste = new bex::ui::DataSource(&Q_Kontoliste, this);

  Notebook1 = new QTabWidget(this);
  Notebook1->setObjectName("Notebook1");
  Notebook1->setTabPosition(QTabWidget::South);
  auto* listPage = new QWidget;
  auto* editPage = new QWidget;
  buildListPage(listPage);
  buildEditPage(editPage);
  Notebook1->addTab(listPage, u("Kontoübersicht"));
  Notebook1->addTab(editPage, u("Kontobearbeitung"));

  BitBtn1 = button(this, "BitBtn1", "&Zurück");
  CancelBtn = button(this, "CancelBtn", "&Bearbeiten");
  AnschriftBtn = button(this, "AnschriftBtn", "&Anschrift");
  BankBtn = button(this, "BankBtn", "&Bankverbindung");
  AnschriftBtn->hide();
  BankBtn->hide();
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(BitBtn1);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(AnschriftBtn);
  buttons->addWidget(BankBtn);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(Notebook1, 1);
  layout->addLayout(buttons);

  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, [this] {
    if (editPageShown()) ShowListPage();
    else ShowEditPage();
  });
  connect(AnschriftBtn, &QPushButton::clicked, this, [this] { EditAddress(); });
  connect(BankBtn, &QPushButton::clicked, this, [this] { EditBankData(); });
  connect(Notebook1, &QTabWidget::currentChanged, this, [this](int page) { NotebookChange(page); });
  connect(DS_Konto, &bex::ui::DataSource::rowChanged, this, [this] { DBWechselChange(); });
  connect(DS_Konto, &bex::ui::DataSource::fieldChanged, this, [this](int fieldIndex) {
    const db::Field* number = Tbl_Konto.isOpen() ? Tbl_Konto.findField("Kontonummer") : nullptr;
    if (number && number->index() == fieldIndex) DBWechselChange();
  });
  ui::designedSize(*this, 640, 440);
}

// Covers an editor destroyed while its tables are open, for instance after an exception skipped
// the closing in showModal.
TKontenbearbeitung::~TKontenbearbeitung() {
  Q_Kontoliste.close();
  Tbl_Konto.close();
  Tbl_MwSt.close();
}

void TKontenbearbeitung::buildListPage(QWidget* page) {
  RadioButton1 = new QRadioButton(u(" suche nach Nummern"), page);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(u(" suche nach Kontobezeichnung"), page);
  RadioButton2->setObjectName("RadioButton2");
  Edit1 = new QLineEdit(page);
  Edit1->setObjectName("Edit1");
  AlleBtn = button(page, "AlleBtn", "alle Konten in der Liste ausgeben");
  buildAccountList(page, DS_Liste, DBNavigator1, DBGrid1);

  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(u("Suchbegriff"), page));
  search->addWidget(Edit1, 1);
  search->addWidget(AlleBtn);
  auto* radios = new QHBoxLayout;
  radios->addWidget(RadioButton1);
  radios->addWidget(RadioButton2);
  radios->addStretch();
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(radios);
  layout->addLayout(search);
  layout->addWidget(DBNavigator1);
  layout->addWidget(DBGrid1, 1);

  // Starts the search afresh in the order of the checked radio button. The explicit RunList is
  // needed because clear() emits nothing when Edit1 is already empty, and the blocker prevents a
  // second run when it is not.
  auto restart = [this] {
    {
      const QSignalBlocker block(Edit1);
      Edit1->clear();
    }
    RunList();
  };
  connect(RadioButton1, &QRadioButton::clicked, this, restart);
  connect(RadioButton2, &QRadioButton::clicked, this, restart);
  connect(AlleBtn, &QPushButton::clicked, this, restart);
  connect(Edit1, &QLineEdit::textChanged, this, [this] { RunList(); });
  // Double click and Enter only switch the tab. The account is looked up in NotebookChange, so a
  // click on the tab itself has the same effect.
  connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { ShowEditPage(); });
  connect(DBGrid1, &bex::ui::DBGrid::enterPressed, this, [this] { ShowEditPage(); });
}

void TKontenbearbeitung::buildEditPage(QWidget* page) {
  DBNavigator2 = ui::browseNavigator(page, "DBNavigator2", DS_Konto);
  DBNavigator3 = ui::editNavigator(page, "DBNavigator3", DS_Konto);

  auto edit = [this, page](const char* name, const char* field) {
    auto* e = new bex::ui::DBEdit(page);
    e->setObjectName(name);
    e->setDataSource(DS_Konto);
    e->setFieldName(field);
    return e;
  };
  DBEdit1 = edit("DBEdit1", "Kontonummer");
  setHint(*DBEdit1, "Nummer des Kontos, es sind nur Zahlen erlaubt!");
  DBEdit2 = edit("DBEdit2", "Kontobezeichnung");
  DBEdit3 = edit("DBEdit3", "UST-POS");
  DBLookupCombo1 = new bex::ui::DBLookupCombo(page);
  DBLookupCombo1->setObjectName("DBLookupCombo1");
  DBLookupCombo1->setDataSource(DS_Konto);
  DBLookupCombo1->setFieldName("Steuersatz");
  DBLookupCombo1->setLookupSource(DS_MwSt);
  DBLookupCombo1->setLookupField("MwSt_Satz");
  DBLookupCombo1->setLookupDisplay("Name");

  auto* group = new QGroupBox(u("Art des Kontos und dessen Position in der Bilanz und G+V"), page);
  group->setObjectName("GroupBox1");
  ComboBox1 = new QComboBox(group);
  ComboBox1->setObjectName("ComboBox1");
  for (const char* text : kAccountClassTexts) ComboBox1->addItem(u(text));
  TPEbene1 = levelPanel(group, "TPEbene1", "Kontoart (2.Ebene)", ComboBox2, "ComboBox2");
  TPEbene2 = levelPanel(group, "TPEbene2", "Unterteilung (3.Ebene)", ComboBox3, "ComboBox3");
  TPEbene3 = levelPanel(group, "TPEbene3", "Freinstruktur (4.Ebene)", ComboBox4, "ComboBox4");
  auto* levels = new QVBoxLayout(group);
  levels->addWidget(new QLabel(u("Kontoeinteilung"), group));
  levels->addWidget(ComboBox1);
  levels->addWidget(TPEbene1);
  levels->addWidget(TPEbene2);
  levels->addWidget(TPEbene3);
  levels->addStretch();

  auto* navigators = new QHBoxLayout;
  navigators->addWidget(DBNavigator2);
  navigators->addWidget(DBNavigator3);
  navigators->addStretch();
  auto* fields = new QFormLayout;
  fields->addRow(u("Kontonummer"), DBEdit1);
  fields->addRow(u("Kontobezeichnung"), DBEdit2);
  fields->addRow(u("USt bzw. MwSt Steuersatz"), DBLookupCombo1);
  fields->addRow(u("Position in der USt-Vor.An."), DBEdit3);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(navigators);
  layout->addLayout(fields);
  layout->addWidget(group, 1);

  // activated: only the user's choice, never the filling of a list.
  connect(ComboBox1, &QComboBox::activated, this, [this](int i) { ComboChange(0, i); });
  connect(ComboBox2, &QComboBox::activated, this, [this](int i) { ComboChange(1, i); });
  connect(ComboBox3, &QComboBox::activated, this, [this](int i) { ComboChange(2, i); });
  connect(ComboBox4, &QComboBox::activated, this, [this](int i) { ComboChange(3, i); });
}

void TKontenbearbeitung::FormShow() {
  {
    const QSignalBlocker block(Notebook1);
    Notebook1->setCurrentIndex(0);
  }
  m_levelsShown = false;
  CancelBtn->setText(u("&Bearbeiten"));
  // They belong to the account shown last time; the tables open on another one.
  AnschriftBtn->hide();
  BankBtn->hide();
  const std::string& dir = bex::app::ChosenYearDir(bex::app::PathHolders().Tbl_Manandt.DatabaseName);
  Q_Kontoliste.close();
  Tbl_Konto.close();
  Tbl_MwSt.close();
  Q_Kontoliste.setDirectory(dir);
  Tbl_Konto.setDirectory(dir);
  Tbl_MwSt.setDirectory(dir);
  Levels.setDirectory(dir);
  Tbl_Konto.open();
  Tbl_MwSt.open();
  {
    const QSignalBlocker block(Edit1);
    Edit1->clear();
  }
  RunList();
}

int TKontenbearbeitung::showModal(AccountGroup group) {
  m_group = group;
  FormShow();
  ui::openCentred(*this);
  const int result = bex::ui::messages().execModal(*this);
  m_levelsShown = false;
  Q_Kontoliste.close();
  Tbl_Konto.close();
  Tbl_MwSt.close();
  return result;
}

bool TKontenbearbeitung::FormClose() {
  if (!Tbl_Konto.isOpen()) return true;
  return ui::runGuarded([&] {
    DS_Konto->updateRecord();
    if (Tbl_Konto.modified()) Tbl_Konto.post();
    else Tbl_Konto.cancel();
  });
}

// The accept of BitBtn1 and the reject of Escape or the close box both arrive here, so this one
// check covers each way out.
void TKontenbearbeitung::done(int result) {
  if (FormClose()) QDialog::done(result);
}

void TKontenbearbeitung::RunList() {
  rerunAccountList(Q_Kontoliste, m_group,
                   RadioButton1->isChecked() ? AccountSearch::ByNumber : AccountSearch::ByName, Edit1->text());
}

bool TKontenbearbeitung::editPageShown() const { return Notebook1->currentIndex() == 1; }

void TKontenbearbeitung::ShowEditPage() { Notebook1->setCurrentIndex(1); }

void TKontenbearbeitung::ShowListPage() { Notebook1->setCurrentIndex(0); }

void TKontenbearbeitung::NotebookChange(int page) {
  if (page != 1) {
    m_levelsShown = false;
    CancelBtn->setText(u("&Bearbeiten"));
    return;
  }
  CancelBtn->setText(u("&Übersicht"));
  ui::runGuarded([&] {
    if (Tbl_Konto.isOpen() && Q_Kontoliste.isOpen() && !Q_Kontoliste.isEmpty()) {
      DS_Konto->updateRecord();
      Tbl_Konto.findKey(Q_Kontoliste.fieldByName("kontonummer").value());
    }
  });
  m_levelsShown = true;
  DBWechselChange();
}

void TKontenbearbeitung::DBWechselChange() {
  if (!m_levelsShown || m_writingLevels || !Tbl_Konto.isOpen()) return;
  ui::runGuarded([&] { Levels.showStored(readAccountLevels(Tbl_Konto)); });
  showLevels();
}

void TKontenbearbeitung::showLevels() {
  {
    const QSignalBlocker block(ComboBox1);
    ComboBox1->setCurrentIndex(Levels.classIndex());
  }
  // The lists are refilled even when their panel is about to be hidden, so list and index match
  // Levels at any time.
  fill(*ComboBox2, Levels.positions(), Levels.positionIndex());
  fill(*ComboBox3, Levels.kinds(), Levels.kindIndex());
  fill(*ComboBox4, Levels.subKinds(), Levels.subKindIndex());
  TPEbene1->setVisible(Levels.positionShown());
  TPEbene2->setVisible(Levels.kindShown());
  TPEbene3->setVisible(Levels.subKindShown());
  // Both buttons depend on the levels, so picking another class can make them appear or vanish at
  // once.
  AnschriftBtn->setVisible(Levels.addressOffered());
  BankBtn->setVisible(Levels.bankOffered());
}

void TKontenbearbeitung::ComboChange(int level, int index) {
  if (!Tbl_Konto.isOpen()) return;
  switch (level) {
    case 0:
      Levels.chooseClass(index);
      break;
    case 1:
      Levels.choosePosition(index);
      break;
    case 2:
      Levels.chooseKind(index);
      break;
    default:
      Levels.chooseSubKind(index);
      break;
  }
  const AccountLevels chosen = Levels.levels();
  ui::runGuarded([&] {
    const ui::WriteGuard writing(m_writingLevels);
    writeAccountLevels(Tbl_Konto, chosen);
  });
  // What the row now holds, which is the choice unless the row refused it.
  DBWechselChange();
}

void TKontenbearbeitung::EditAddress() {
  ui::runGuarded([&] {
    if (!Tbl_Konto.isOpen()) return;
    DS_Konto->updateRecord();
    // A new row without number is refused by its post ("Feld 'Kontonummer' muß einen Wert haben.").
    EditAccountAddress(Tbl_Konto, Tbl_Konto.fieldByName("Kontonummer").asInteger());
  });
  DBWechselChange();
}

void TKontenbearbeitung::EditBankData() {
  ui::runGuarded([&] {
    if (!Tbl_Konto.isOpen() || !Bank_form) return;
    DS_Konto->updateRecord();
    Bank_form->showFor(Tbl_Konto);
  });
}

// Makes Enter step from field to field as Tab does. Both Enter keys are consumed here, so they do
// not reach QDialog, which would look for a default button to click.
void TKontenbearbeitung::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The grid's Enter opens the edit page (its own signal); everywhere else it moves on.
    QWidget* focus = focusWidget();
    // The ancestor test also covers the grid's inner widgets, which can hold the focus in place of
    // the grid.
    if (!(focus && (focus == DBGrid1 || DBGrid1->isAncestorOf(focus)))) focusNextChild();
    event->accept();
    return;
  }
  // Escape goes this way and so still ends in done() through reject().
  QDialog::keyPressEvent(event);
}

// Ignored while no editor exists.
void ShowAccountEditor(int group) {
  if (Kontenbearbeitung) Kontenbearbeitung->showModal(accountGroupOf(group));
}

}  // namespace bex::masterdata
