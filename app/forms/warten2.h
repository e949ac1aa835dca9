#pragma once
// TWarten2, the progress notice of a long computation: the caption of the
// progress window and a line of text, but nothing to cancel with.
#include <QDialog>

class QLabel;

namespace bex::app {
class TWarten2 : public QDialog {
  Q_OBJECT
 public:
  explicit TWarten2(QWidget* parent = nullptr);
  // Shows the notice and lets it paint before the caller's work begins.
  void showNotice();

  QLabel* was;

 protected:
  void showEvent(QShowEvent* event) override;
  // Neither Esc nor the close button ends the notice; its caller does.
  void reject() override {}
};

extern TWarten2* Warten2;
}  // namespace bex::app
