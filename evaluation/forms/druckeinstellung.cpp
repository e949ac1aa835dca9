/*
 * Offers the report projects as radio buttons and opens the layout designer on the selected one.
 * showModal frames one use of the dialog: FormShow points Query1 at the current data directory,
 * the dialog runs modally, and FormClose closes the query again. If FormShow throws, the dialog
 * does not appear at all.
 */
#include "evaluation/forms/druckeinstellung.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/context.h"
#include "evaluation/report_data_layer.h"
#include "evaluation/report_projects.h"
#include "platform/ui/form_kit.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::evaluation {
TDruckeinstellung* Druckeinstellung = nullptr;

TDruckeinstellung::TDruckeinstellung(QWidget* parent) : QDialog(parent) {
  setObjectName("Druckeinstellung");
  setWindowTitle(QString::fromUtf8("Druckerlayout definieren"));
  GroupBox1 = new QGroupBox(QString::fromUtf8("was möchten Sie ändern"), this);
  GroupBox1->setObjectName("GroupBox1");
  auto* group = new QVBoxLayout(GroupBox1);
  // Button and project are tied by index alone, so kReportProjects must hold at least as many
  // entries as RadioButtons, in the order the user should see. Object names count from 1: index 0
  // becomes RadioButton1.
  for (std::size_t i = 0; i < RadioButtons.size(); ++i) {
    RadioButtons[i] = new QRadioButton(QString::fromUtf8(kReportProjects[i].caption), GroupBox1);
    RadioButtons[i]->setObjectName(QString("RadioButton%1").arg(i + 1));
    group->addWidget(RadioButtons[i]);
  }
  RadioButtons[0]->setChecked(true);
  BitBtn1 = new QPushButton(QString::fromUtf8("&Drucklayout ändern"), this);
  BitBtn1->setObjectName("BitBtn1");
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(QString::fromUtf8("&Abbruch"), this);
  BitBtn2->setObjectName("BitBtn2");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  buttons->addWidget(BitBtn2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(GroupBox1);
  layout->addLayout(buttons);
  connect(BitBtn1, &QPushButton::clicked, this, &TDruckeinstellung::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  ui::designedSize(*this, 470, 320);
}

TDruckeinstellung::~TDruckeinstellung() { Query1.close(); }

void TDruckeinstellung::showModal() {
  if (!ui::runGuarded([this] { FormShow(); })) return;
  ui::openCentred(*this);
  ui::messages().execModal(*this);
  FormClose();
}

void TDruckeinstellung::FormShow() {
  // Closed first, so each showing begins with a closed query on the DataDir that is current at
  // that moment.
  Query1.close();
  Query1.setDirectory(app::CurrentContext().DataDir);
}

void TDruckeinstellung::FormClose() { Query1.close(); }

void TDruckeinstellung::BitBtn1Click() {
  // Starts at 0, so the first project is taken if no button is checked.
  std::size_t selected = 0;
  for (std::size_t i = 0; i < RadioButtons.size(); ++i)
    if (RadioButtons[i]->isChecked()) selected = i;
  ui::runGuarded([&] {
    DesignReport(kReportProjects[selected], Query1, ReportComponent(ReportOwner::Druckeinstellung), this);
  });
  // Reached even when DesignReport threw, because the result of runGuarded is not looked at.
  accept();
}
}  // namespace bex::evaluation
