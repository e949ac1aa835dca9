#pragma once
// The application object of the program. No exception crosses the event
// loop: one that reaches it is shown as its message in a stop box "Bex-Vodi",
// the silent abort shows nothing, and the loop goes on.
#include <QApplication>
#include <QTranslator>

namespace bex::app {
class BexApplication : public QApplication {
  Q_OBJECT
 public:
  BexApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  QTranslator m_qtTexts;  // Qt's own dialogs (file choice, printer set-up) in German
};
}  // namespace bex::app
