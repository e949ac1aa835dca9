#pragma once
// TFehler, the error window of the evaluations: the lines their runs report,
// in a read-only list, shown modeless and on top when the run asks for it.
#include <QDialog>
#include <QPointer>

#include "app/progress.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

namespace bex::app {
class TFehler : public QDialog, public ErrorList {
  Q_OBJECT
 public:
  explicit TFehler(QWidget* parent = nullptr);

  void clear() override;
  void addLine(const std::string& line) override;
  // Above an open modal form the window becomes its child for as long as that
  // form is shown: a modeless window outside it would take no input.
  void show() override;

  QGroupBox* GroupBox1;
  QPlainTextEdit* Error;
  QPushButton* BitBtn1;  // "&Schließen"

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void returnHome();

  QPointer<QWidget> m_home;
  QPointer<QWidget> m_host;  // the modal form the window is lent to
};

extern TFehler* Fehler;
}  // namespace bex::app
