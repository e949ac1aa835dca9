#pragma once
// TFehler, the error window of the evaluations: the lines their runs report,
// in a read-only list; it shows itself, on top, from the first line on.
#include <QDialog>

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

  QGroupBox* GroupBox1;
  QPlainTextEdit* Error;
  QPushButton* BitBtn1;  // "&Schließen"
};

extern TFehler* Fehler;
}  // namespace bex::app
