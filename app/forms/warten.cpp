/*
 * Shows a gauge while the caller's loop keeps the thread busy, so the window lives on the moments
 * in which start and advance run pending events. A click handled in such a moment sets the shared
 * WaitCancelled, and advance passes it back to the loop. Showing the window clears the flag for
 * the next run.
 */
#include "app/forms/warten.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/form_kit.h"

namespace bex::app {
TWarten* Warten = nullptr;

TWarten::TWarten(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setObjectName("Warten");
  setWindowTitle(QString::fromUtf8("Das Programm arbeitet (bitte warten) ..."));
  was = new QLabel(QString::fromUtf8("das Programm arbeitet"), this);
  was->setObjectName("was");
  was->setAlignment(Qt::AlignCenter);
  was->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  was->setMinimumHeight(32);
  Wait = new QProgressBar(this);
  Wait->setObjectName("Wait");
  Wait->setRange(0, 100);
  Wait->setValue(0);
  BitBtn1 = new QPushButton(QString::fromUtf8("Abbruch"), this);
  BitBtn1->setObjectName("BitBtn1");
  // Keeps Enter from pressing the focused button and so cancelling the run.
  BitBtn1->setAutoDefault(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(was);
  layout->addWidget(Wait);
  layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
  connect(BitBtn1, &QPushButton::clicked, this, &TWarten::BitBtn1Click);
  ui::designedSize(*this, 360, 140);
}

void TWarten::start(const std::string& title) {
  Wait->setValue(0);
  was->setText(QString::fromStdString(title));
  // Set before show(), because Qt does not apply a changed modality to a window already visible.
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  QCoreApplication::processEvents();
  m_sinceMessages.start();
}

bool TWarten::advance(int percent) {
  // Messages run when the gauge moves or a few milliseconds passed, so a cancel
  // is seen at once and the window repaints, at little cost per call.
  constexpr qint64 kMessageIntervalMs = 30;
  const int shown = std::clamp(percent, 0, 100);
  // A loop over a million rows moves the gauge about a hundred times; the calls between cost a
  // comparison and a clock reading until 30 ms have passed. An invalid timer means that messages
  // have not run yet, so they run at once.
  if (shown != Wait->value() || !m_sinceMessages.isValid() || m_sinceMessages.elapsed() >= kMessageIntervalMs) {
    Wait->setValue(shown);
    QCoreApplication::processEvents();
    m_sinceMessages.start();
  }
  // Read after the messages, so a click handled in this very call already counts.
  return WaitCancelled;
}

void TWarten::end() { hide(); }

void TWarten::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ui::openCentred(*this);
  // Happens within show(), ahead of the processEvents in start, so a click made during that first
  // round is kept.
  WaitCancelled = false;
}

// QDialog::reject is left out on purpose: it would hide the window while the loop still runs.
void TWarten::reject() { BitBtn1->click(); }

void TWarten::BitBtn1Click() { WaitCancelled = true; }
}  // namespace bex::app
