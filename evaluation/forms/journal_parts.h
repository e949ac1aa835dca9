#pragma once
// What the journal, balance-list and VAT forms share: the tool buttons and
// drop-downs of their top panel, the grid over a query, the windows of a run
// and the frame that runs one step at a time.
#include <QString>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QDialog;
class QPushButton;
class QToolButton;
class QWidget;

namespace bex::app {
class ErrorList;
class ProgressReporter;
}  // namespace bex::app

namespace bex::db {
class Dataset;
}

namespace bex::ui {
class DBGrid;
}

namespace bex::evaluation {
QToolButton* printButton(QWidget* parent, const char* name, const char* hint);
QComboBox* sortBox(QWidget* parent, const std::vector<const char*>& items);
// "&Weiter" (hint "zurück zum Programm"), closing the form.
QPushButton* continueButton(QDialog& form);
// A read-only grid with whole-row selection and bold titles over the dataset.
ui::DBGrid* queryGrid(QWidget* parent, db::Dataset& dataset);

// The program's progress window and error list, or silent stand-ins while
// they do not exist (a form alone in a test). The reporter may be replaced.
struct RunWindows {
  app::ProgressReporter& progress();
  app::ErrorList& errors();
  app::ProgressReporter* progressOverride = nullptr;
  app::ErrorList* errorsOverride = nullptr;
};

// Runs step with the form taking no input but "Abbruch", behind the handler
// guard. False when the form was already running or step threw.
bool runOnce(QWidget& form, const std::function<void()>& step);

// The amount as the forms show it: FormatReal with 2 decimals.
QString amountText(double value);
}  // namespace bex::evaluation

namespace bex::ui {
struct GridColumn;
}
namespace bex::evaluation {
// The posting fields a journal grid shows (BuchNr, MwSt and Splittnummer
// hidden), amounts as "0.00"; taxTitles labels the tax fields "St.-Soll",
// "St.-Haben" and "Steuerbetrag".
std::vector<ui::GridColumn> postingColumns(bool taxTitles);
}  // namespace bex::evaluation

#include <QDialog>

#include "evaluation/period.h"

namespace bex::evaluation {
class PeriodChoice;

// The frame of a form that evaluates a period: nothing runs before it is shown
// (the shown flag, cleared again on close); showing it closes its data and
// queues the first run, so the progress window stands above it.
class TPeriodForm : public QDialog {
  Q_OBJECT
 public:
  int showModal();
  bool shown() const { return m_shown; }
  RunWindows& runWindows() { return m_windows; }

 protected:
  TPeriodForm(const char* objectName, const QString& caption, QWidget* parent);
  virtual void closeData() = 0;
  virtual void refresh() = 0;
  // step(the period chosen) while shown, under runOnce, after PeriodText
  // became the period's caption.
  void periodRun(PeriodChoice& selector, const std::function<void(const Period&)>& step);
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

  bool m_maximized = false;

 private:
  bool m_shown = false;
  bool m_grown = false;  // to its columns' width in this showing
  RunWindows m_windows;
};
}  // namespace bex::evaluation
