#pragma once
// What the profit-and-loss form and the balance-sheet form share: the level
// radio buttons and account check boxes above the statement memo, the result
// below it, printing the memo's lines as printer text. Each showing recomputes
// the statement; a change of levels or check boxes rebuilds the text from the
// balances already computed. Nothing happens in either until the form has been
// shown (the shown flag, cleared again on close).
#include <QDialog>

#include <functional>
#include <memory>
#include <string>

#include "evaluation/statements.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace bex::report {
class TextLineDevice;
}

namespace bex::evaluation {

class TStatementForm : public QDialog {
  Q_OBJECT
 public:
  // Opens the printer text job (PrintDialog1): nullptr when the choice is
  // cancelled. Tests replace it with a recording device.
  using PrinterChoice =
      std::function<std::unique_ptr<report::TextLineDevice>(QWidget*, const std::string& jobName, const QFont&)>;

  // Shows the form modally on the year of Tbl_Manandt; the statement is
  // recomputed as it opens.
  int showModal();

  // ShownLevels by the radio buttons: 3, 2 or 1.
  int shownLevels() const;
  bool shown() const { return m_shown; }
  const StatementText& statement() const { return m_text; }
  void setPrinterChoice(PrinterChoice choice) { m_printerChoice = std::move(choice); }
  // The windows of the balance run; by default the program's TWarten and TFehler.
  void setRunWindows(app::ProgressReporter* progress, app::ErrorList* errors) {
    m_progress = progress;
    m_errors = errors;
  }

  QFrame* Panel1;
  QToolButton* SpeedButton2;  // print
  QRadioButton* RadioButton1;
  QRadioButton* RadioButton2;
  QRadioButton* RadioButton3;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QFrame* Bevel2;
  QStackedWidget* Notebook2;
  QPlainTextEdit* Bilanz;
  // Hidden line buffers of the walk; M_Ebene2's font is the print font.
  QPlainTextEdit* M_Ebene1;
  QPlainTextEdit* M_Ebene2;
  QPlainTextEdit* M_Ebene3;
  QPlainTextEdit* Buffer;
  QFrame* Panel2;
  QLabel* Label3;
  QLabel* Bilanz_Summe;
  QPushButton* BitBtn1;  // "&Weiter"

  // The statement anew: balances, then text. Does nothing before the first showing.
  void Recalc();
  // The text anew from the balances in KONTEN.
  void BuildText();
  void SpeedButton2Click();

 protected:
  TStatementForm(const QString& caption, const QString& printHint, const QString& totalLabel, const char* jobName,
                 QWidget* parent);
  // Where a subclass puts its own panel, between Panel1 and the memo.
  QVBoxLayout* mainLayout() { return m_layout; }

  virtual StatementText recalcStatement(const StatementOptions& options, StatementRun& run) = 0;
  virtual StatementText buildStatement(const StatementOptions& options, const StatementRun& run) = 0;
  // The cursor of the memo while the statement is made (the balance sheet keeps the normal one).
  virtual bool busyCursor() const { return false; }

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  StatementOptions options() const;
  // Runs step under the form's busy state and shows what it ends with.
  void produce(const std::function<StatementText(StatementRun&)>& step);
  void showStatement(const StatementText& text);
  void RadioButton1Click();
  void RadioButton2Click();
  void CheckBox1Click();
  void CheckBox2Click();

  std::string m_jobName;
  std::string m_dataDir;
  bool m_shown = false;
  bool m_toggledByKey = false;  // a check box is being toggled by the keyboard
  StatementText m_text;
  PrinterChoice m_printerChoice;
  app::ProgressReporter* m_progress = nullptr;
  app::ErrorList* m_errors = nullptr;
  QVBoxLayout* m_layout;
};

}  // namespace bex::evaluation
