/*
 * Builds the error window and fills it line by line while an evaluation runs. The run uses it
 * through clear() and addLine(), which work whether or not the window is visible; show() then
 * brings it to the front.
 */
#include "app/forms/fehler.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/ui/form_kit.h"

namespace bex::app {
TFehler* Fehler = nullptr;

TFehler::TFehler(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_follower(new bex::ui::ModalFollower(*this)) {
  setObjectName("Fehler");
  setWindowTitle(QString::fromUtf8("Fehlerfenster"));
  GroupBox1 = new QGroupBox(QString::fromUtf8("Liste der aufgetretenen Fehler während einer Auswertung"), this);
  GroupBox1->setObjectName("GroupBox1");
  Error = new QPlainTextEdit(GroupBox1);
  Error->setObjectName("Error");
  Error->setReadOnly(true);
  Error->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Error->setLineWrapMode(QPlainTextEdit::NoWrap);
  Error->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Error->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Stands until the first clear(). A run that adds lines without clearing first would put them
  // below this text.
  Error->setPlainText(QString::fromUtf8("keine Fehler aufgetreten!"));
  auto* groupLayout = new QVBoxLayout(GroupBox1);
  groupLayout->addWidget(Error);
  BitBtn1 = new QPushButton(QString::fromUtf8("&Schließen"), this);
  BitBtn1->setObjectName("BitBtn1");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
  // Closing hides the window; its lines stay until the next clear().
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::close);
  ui::designedSize(*this, 520, 360);
}

void TFehler::clear() { Error->clear(); }

void TFehler::addLine(const std::string& line) {
  Error->appendPlainText(QString::fromStdString(line));
  // The list follows its newest line down, but each line is read from its
  // start: the cursor the view keeps visible stands at the line's beginning.
  QTextCursor at = Error->textCursor();
  at.movePosition(QTextCursor::End);
  // End alone would put the cursor behind the last character, and a long line would scroll the
  // view to the right.
  at.movePosition(QTextCursor::StartOfBlock);
  Error->setTextCursor(at);
  Error->horizontalScrollBar()->setValue(0);
}

void TFehler::show() {
  m_follower->place();
  QDialog::show();
  // Brings forward a window that was already visible, for which show() alone changes nothing.
  raise();
}
}  // namespace bex::app
