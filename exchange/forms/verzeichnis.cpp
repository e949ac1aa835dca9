/*
 * Builds a modal folder chooser in which the label holds the answer: moving through the tree
 * writes the path into the label, and ChooseDirectory() returns the label's text when OK is
 * pressed.
 */
#include "exchange/forms/verzeichnis.h"

#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::exchange {
TVerzeichnis* Verzeichnis = nullptr;

TVerzeichnis::TVerzeichnis(QWidget* parent) : QDialog(parent) {
  setObjectName("Verzeichnis");
  setWindowTitle(QString::fromUtf8("Verzeichnis wählen"));
  m_model = new QFileSystemModel(this);
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  m_model->setRootPath("/");
  DirectoryListBox1 = new QTreeView(this);
  DirectoryListBox1->setObjectName("DirectoryListBox1");
  DirectoryListBox1->setModel(m_model);
  // Column 0 is the folder name; the model's further columns are hidden, however many it reports.
  for (int c = 1; c < m_model->columnCount(); ++c) DirectoryListBox1->hideColumn(c);
  DirectoryListBox1->header()->hide();
  DirLabel = new QLabel(this);
  DirLabel->setObjectName("DirLabel");
  auto* label = new QLabel(QString::fromUtf8("Verzeichnis:"), this);
  OKBtn = new QPushButton(QString::fromUtf8("&OK"), this);
  OKBtn->setObjectName("OKBtn");
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QString::fromUtf8("&Abbruch"), this);
  CancelBtn->setObjectName("CancelBtn");
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // The view gets its selection model from setModel(), and a later setModel() would replace it, so
  // this connection has to follow that call.
  connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { DirLabel->setText(m_model->filePath(index)); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(DirLabel);
  layout->addWidget(DirectoryListBox1, 1);
  layout->addLayout(buttons);
  ui::designedSize(*this, 360, 320);
}

std::pair<bool, std::string> TVerzeichnis::ChooseDirectory(const std::string& current) {
  const QString start = QString::fromStdString(current);
  // Set before the tree is searched: a start folder the model does not know selects nothing, and
  // OK then returns this text unchanged.
  DirLabel->setText(start);
  const QModelIndex index = m_model->index(start);
  if (index.isValid()) {
    // Changing the current index fires the connection made in the constructor, so the label now
    // shows the path as the model spells it.
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->scrollTo(index);
  }
  ui::openCentred(*this);
  if (ui::messages().execModal(*this) != QDialog::Accepted) return {false, current};
  return {true, DirLabel->text().toStdString()};
}

}  // namespace bex::exchange
