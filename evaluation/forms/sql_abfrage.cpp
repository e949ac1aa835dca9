/*
 * Runs a statement typed by the user and shows its rows in a grid. BitBtn2Click drops the former
 * result, opens Query1 under a run guard and a progress scope, and hands the query to the model
 * only once opening has succeeded; the model reports failed fetches and reached limits by signals.
 * The model lets go of Query1 before the query is closed, which happens on showing, on closing and
 * before each new statement.
 */
#include "evaluation/forms/sql_abfrage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "app/context.h"
#include "app/numbers.h"
#include "app/progress.h"
#include "evaluation/forms/run_guard.h"
#include "platform/base/error.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"
#include "platform/ui/user_query_model.h"

namespace bex::evaluation {
TSQL_Abfrage* SQL_Abfrage = nullptr;

TSQL_Abfrage::TSQL_Abfrage(QWidget* parent) : QDialog(parent) {
  setObjectName("SQL_Abfrage");
  setWindowTitle(QString::fromUtf8("eigene SQL-Abfrage durchführen"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Memo1 = new QPlainTextEdit("SELECT * FROM BUCHUNG", this);
  Memo1->setObjectName("Memo1");
  top->addWidget(Memo1, 1);
  auto* buttons = new QVBoxLayout;
  BitBtn2 = new QPushButton("&SQL-Abfrage starten", this);
  BitBtn2->setObjectName("BitBtn2");
  BitBtn3 = new QPushButton("&neue Abfrage", this);
  BitBtn3->setObjectName("BitBtn3");
  BitBtn1 = new QPushButton("&OK", this);
  BitBtn1->setObjectName("BitBtn1");
  for (auto* b : {BitBtn2, BitBtn3, BitBtn1}) buttons->addWidget(b);
  buttons->addStretch();
  top->addLayout(buttons);
  layout->addLayout(top);
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName("DBGrid1");
  m_model = new ui::UserQueryModel(DBGrid1);
  DBGrid1->setModel(m_model);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 4);
  layout->addWidget(DBGrid1, 1);

  ui::designedSize(*this, 640, 480);

  connect(BitBtn2, &QPushButton::clicked, this, &TSQL_Abfrage::BitBtn2Click);
  connect(BitBtn3, &QPushButton::clicked, this, &TSQL_Abfrage::BitBtn3Click);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_model, &ui::UserQueryModel::fetchFailed, this,
          [](const QString& message) { ui::messages().showStop(message.toStdString()); });
  connect(m_model, &ui::UserQueryModel::capReached, this, [this] {
    // However often the signal comes, the user sees one note per statement; BitBtn2Click clears
    // the flag.
    if (m_capNoted) return;
    m_capNoted = true;
    ui::messages().showMessage(Query1.bytesCapped() ? kByteCapNote : kRowCapNote);
  });
}

int TSQL_Abfrage::showModal() { return ui::messages().execModal(*this); }

void TSQL_Abfrage::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  closeQuery();
  Memo1->setFocus();
}

void TSQL_Abfrage::done(int result) {
  closeQuery();
  QDialog::done(result);
}

void TSQL_Abfrage::closeQuery() {
  // The model is detached first, otherwise the grid could ask a closed query for rows.
  m_model->setQuery(nullptr);
  Query1.close();
}

void TSQL_Abfrage::BitBtn2Click() {
  // A disabled form takes no clicks, but a direct call could still start a second run inside the
  // first.
  if (EvaluationRunGuard::running(*this)) return;
  closeQuery();
  m_capNoted = false;
  const std::string statement = Memo1->toPlainText().toStdString();
  // Stands outside the try block, so the form is still disabled while the handler shows its error
  // message; the progress scope has already ended by then.
  EvaluationRunGuard guard(*this);
  app::ProgressReporter& progress = m_windows.progress();
  try {
    app::ProgressScope scope(progress, "Abfrage wird ausgeführt ...");
    // Once this is false again, a late call of the callback answers false and leaves the progress
    // alone.
    m_running = true;
    // The engine calls this while it works; the progress window's "Abbruch"
    // is the only input the form takes meanwhile.
    Query1.open(app::ChosenYearDir(app::CurrentContext().DataDir), statement,
                [this, &progress] { return m_running && progress.advance(0); });
    m_running = false;
  } catch (const Error& e) {
    m_running = false;
    Query1.close();
    ui::messages().showStop(e.what());
    return;
  }
  // Reached only after a successful open; after an error the model keeps no query and the grid
  // stays empty.
  m_model->setQuery(&Query1);
}

void TSQL_Abfrage::BitBtn3Click() { Memo1->clear(); }
}  // namespace bex::evaluation
