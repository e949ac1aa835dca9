#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8("Bex-Vodi"));
  QMainWindow window;
  window.setWindowTitle(QString::fromUtf8("Bex - Vodi 97 Release 1.2 für Windows"));
  window.showMaximized();
  return app.exec();
}
