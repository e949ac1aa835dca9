/*
 * Builds the about dialog once in its constructor: a picture painted in code, so no image file is
 * needed, above the product texts and an OK button. The texts come from CurrentContext() and are
 * copied into the widgets, so the context must be filled before the box is built; later changes do
 * not show.
 */
#include "app/forms/about_box.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/context.h"

namespace bex::app {
// Null until the code that builds the box assigns it; the constructor does not.
TAboutBox* AboutBox = nullptr;

namespace {
// An open ledger with a debit and a credit column.
QPixmap ledgerPicture() {
  QPixmap picture(300, 120);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 120);
  sky.setColorAt(0, QColor(0, 60, 130));
  sky.setColorAt(1, QColor(0, 120, 190));
  // Covers the whole pixmap, whose pixels are undefined until painted.
  p.fillRect(picture.rect(), sky);
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(QColor(250, 248, 235));
  p.drawRoundedRect(QRect(30, 18, 110, 84), 6, 6);
  p.drawRoundedRect(QRect(140, 18, 110, 84), 6, 6);
  p.setPen(QPen(QColor(120, 150, 190), 1));
  // Seven rulings, at y = 34 to 94, inside pages that end at 102 and 8 pixels in from their sides.
  for (int y = 34; y < 96; y += 10) {
    p.drawLine(38, y, 132, y);
    p.drawLine(148, y, 242, y);
  }
  QFont font("Arial");
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(150, 20, 20));
  p.drawText(QRect(30, 20, 110, 14), Qt::AlignCenter, QString::fromUtf8("Soll"));
  p.drawText(QRect(140, 20, 110, 14), Qt::AlignCenter, QString::fromUtf8("Haben"));
  font.setItalic(true);
  font.setPixelSize(18);
  p.setFont(font);
  p.setPen(Qt::white);
  // The strip from x = 255 lies right of the second page, which ends at 250.
  p.drawText(QRect(255, 0, 45, 120), Qt::AlignCenter, QString::fromUtf8("€"));
  return picture;
}
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName("AboutBox");
  setWindowTitle(QString::fromStdString(CurrentContext().ProgramTitle));
  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName("ProgramIcon");
  ProgramIcon->setPixmap(ledgerPicture());
  ProgramIcon->setAlignment(Qt::AlignCenter);
  const TCurrentContext& c = CurrentContext();
  Panel1 = new QLabel(QString::fromStdString(c.ProductName + "\n" + c.ReleaseText + "\n\n" +
                                             "Finanzbuchhaltung\n" +
                                             "Mandanten, Buchungen und Auswertungen"),
                      this);
  Panel1->setObjectName("Panel1");
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setMargin(8);
  OKButton = new QPushButton(QString::fromUtf8("OK"), this);
  OKButton->setObjectName("OKButton");
  // Enter presses OK as well.
  OKButton->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ProgramIcon);
  layout->addWidget(Panel1);
  layout->addWidget(OKButton, 0, Qt::AlignHCenter);
  // accept() hides the dialog and does not by itself delete it, so it can be shown again.
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
}  // namespace bex::app
