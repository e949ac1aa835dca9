#pragma once
// TFehler, the error window of the evaluations: the lines their runs report,
// in a read-only list, shown modeless and on top when the run asks for it.
#include <QDialog>

#include "app/progress.h"
#include "platform/ui/lending.h"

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
  // Shown, the window stays usable above whatever modal form is open, for as
  // long as it is shown: a modeless window outside that form would take no input.
  void show() override;

  QGroupBox* GroupBox1;
  QPlainTextEdit* Error;
  QPushButton* BitBtn1;  // "&Schließen"

 private:
  bex::ui::ModalFollower* m_follower;
};

extern TFehler* Fehler;
}  // namespace bex::app
