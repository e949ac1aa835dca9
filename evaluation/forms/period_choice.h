#pragma once
// PeriodChoice, the period selector of the evaluation forms: month, quarter,
// the whole fiscal year or a free range of days. It keeps the condition and
// the caption of the last choice together and tells its form when the choice
// changed; the form decides whether that recomputes (the profit-and-loss form
// waits for its own button). Date changes count only while "freier &Zeitraum"
// is selected; a free range whose text is no date is refused with a message
// and the former choice stays.
#include <QGroupBox>

#include <array>

#include "evaluation/period.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QStackedWidget;

namespace bex::ui {
class TDateEdit;
}

namespace bex::evaluation {
class PeriodChoice : public QGroupBox {
  Q_OBJECT
 public:
  // firstRadioNumber names the radio buttons: 1 gives RadioButton1..4, the
  // profit-and-loss form's 8 gives RadioButton8..11.
  explicit PeriodChoice(PeriodPrefix prefix = PeriodPrefix::Where, int firstRadioNumber = 1,
                        QWidget* parent = nullptr);

  // The choice in force. Month, quarter and year lie in the current fiscal year.
  Period period();
  // Its condition ("" for the whole year) and caption.
  std::string PeriodWhere() { return period().where; }
  std::string caption() { return period().caption; }

  // "&Monat", "&Quartal", "&Buchungsjahr", "freier &Zeitraum".
  std::array<QRadioButton*, 4> RadioButtons;
  QStackedWidget* Notebook1;
  QComboBox* CB_Monat;
  QComboBox* CB_Quartal;
  ui::TDateEdit* D_Von;
  ui::TDateEdit* D_Bis;
  QLabel* Label_Von;
  QLabel* Label_Bis;

 signals:
  // A rule set a new choice.
  void periodChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void radioClicked(int page);
  void monthRule();
  void quarterRule();
  void freeRangeRule();
  void choose(int page, Period period);
  // D_Von, D_Bis := 1 January and 31 December of the fiscal year.
  void setDatesToYear();

  PeriodPrefix m_prefix;
  Period m_period;
  int m_periodPage = 2;  // the page m_period was built for
  int m_datesYear = 0;   // the year the date edits were set to, until the user picks a free range
  bool m_freeRangeUsed = false;
};
}  // namespace bex::evaluation
