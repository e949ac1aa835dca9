#pragma once
// TAboutBox: a picture, a few lines about the program, and OK. Its caption is
// the program title.
#include <QDialog>

class QLabel;
class QPushButton;

namespace bex::app {
class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* ProgramIcon;
  QLabel* Panel1;
  QPushButton* OKButton;
};

extern TAboutBox* AboutBox;
}  // namespace bex::app
