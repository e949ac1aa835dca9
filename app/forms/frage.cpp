/*
 * Asks a yes-or-no question in a modal dialog and hands the answer back both as return value and
 * in the global QuestionAnswer. The buttons write that global and close the dialog; AskQuestion
 * resets it, waits for the modal run to end and then reads it.
 */
#include "app/forms/frage.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/form_kit.h"
#include "platform/ui/message_service.h"

namespace bex::app {
std::uint8_t QuestionAnswer = 0;
TFrage* Frage = nullptr;

TFrage::TFrage(QWidget* parent) : QDialog(parent) {
  setObjectName("Frage");
  setWindowTitle(QString::fromUtf8("wie ist Ihre Antwort ??"));
  GroupBox1 = new QGroupBox(QString::fromUtf8("Frage / Anweisung ?!"), this);
  GroupBox1->setObjectName("GroupBox1");
  was = new QLabel(GroupBox1);
  was->setObjectName("was");
  was->setAlignment(Qt::AlignCenter);
  was->setWordWrap(true);
  // Fixed, so a long text wraps within this area instead of enlarging the dialog.
  was->setFixedSize(320, 90);
  auto* groupLayout = new QVBoxLayout(GroupBox1);
  groupLayout->addWidget(was);
  BitBtn1 = new QPushButton(QString::fromUtf8("&OK"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn2 = new QPushButton(QString::fromUtf8("&Abbruch"), this);
  BitBtn2->setObjectName("BitBtn2");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, [this] {
    // Stored before the dialog closes, so it is in place when execModal returns.
    QuestionAnswer = 1;
    accept();
  });
  connect(BitBtn2, &QPushButton::clicked, this, [this] {
    QuestionAnswer = 0;
    reject();
  });
  ui::designedSize(*this, 370, 190);
}

std::uint8_t TFrage::AskQuestion(const std::string& text) {
  // Esc and the window's close button run neither click handler, so this 0 is their answer. It
  // also clears a 1 left by the question before.
  QuestionAnswer = 0;
  was->setText(QString::fromStdString(text));
  ui::openCentred(*this);
  bex::ui::messages().execModal(*this);
  return QuestionAnswer;
}

// Without a form nobody can agree, so the result is the same as for "&Abbruch".
std::uint8_t AskQuestion(const std::string& text) { return Frage ? Frage->AskQuestion(text) : 0; }
}  // namespace bex::app
