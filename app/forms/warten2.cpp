/*
 * Puts up a notice without a gauge for work that does not report back; it paints in showNotice,
 * before the caller blocks the thread.
 */
#include "app/forms/warten2.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

#include "app/progress.h"
#include "platform/ui/form_kit.h"

namespace bex::app {
TWarten2* Warten2 = nullptr;

TWarten2::TWarten2(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName("Warten2");
  setWindowTitle(QString::fromUtf8("Das Programm arbeitet (bitte warten) ..."));
  was = new QLabel(QString::fromUtf8("das Programm arbeitet : bitte warten ...."), this);
  was->setObjectName("was");
  was->setAlignment(Qt::AlignCenter);
  was->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(was);
  ui::designedSize(*this, 360, 80);
}

void TWarten2::showNotice() {
  // Events already waiting are handled before the notice appears; the second round below lets it
  // paint.
  QCoreApplication::processEvents();
  show();
  raise();
  QCoreApplication::processEvents();
}

void TWarten2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  ui::openCentred(*this);
  // A cancel left over from an earlier run would otherwise still be seen by code that reads the
  // shared flag.
  WaitCancelled = false;
}
}  // namespace bex::app
