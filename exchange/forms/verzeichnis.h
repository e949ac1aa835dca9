#pragma once
// TVerzeichnis, "Verzeichnis wählen": a folder tree in place of the drive and
// directory lists; the label shows the folder chosen.
#include <QDialog>

#include <string>
#include <utility>

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace bex::exchange {

class TVerzeichnis : public QDialog {
  Q_OBJECT
 public:
  explicit TVerzeichnis(QWidget* parent = nullptr);

  // Shows the tree at current, modally. True and the folder the label shows
  // on "&OK"; false and current when cancelled.
  std::pair<bool, std::string> ChooseDirectory(const std::string& current);

  QTreeView* DirectoryListBox1;
  QLabel* DirLabel;
  QPushButton* OKBtn;      // "&OK"
  QPushButton* CancelBtn;  // "&Abbruch"

 private:
  QFileSystemModel* m_model;
};

extern TVerzeichnis* Verzeichnis;

}  // namespace bex::exchange
