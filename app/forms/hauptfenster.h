#pragma once
// THauptfenster, the main window and hub of the program: its menu and tool bar
// open every other form, its status bar shows the hints, and closing it asks
// first and then saves the working context.
#include <QMainWindow>

#include <string>
#include <string_view>

class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace bex::app {
class FormRegistry;

class THauptfenster : public QMainWindow {
  Q_OBJECT
 public:
  // Runs FormCreate: InitGlobals and the caption. Throws bex::Error when
  // InitGlobals refuses the program directory.
  explicit THauptfenster(FormRegistry& forms);
  ~THauptfenster() override;

  FormRegistry& forms() const { return m_forms; }
  // The menu or tool-bar action of that name, nullptr when there is none.
  QAction* menuItem(std::string_view name) const;
  // What a menu item does: its wired action, else the frame's own, else the
  // message that the function is not built yet.
  void runMenuItem(const std::string& name);

  QStatusBar* StatusBar;
  QToolBar* SpeedPanel;
  QMenuBar* MainMenu;
  QLabel* Label3;

 signals:
  // The window has closed with Yes and saved the context.
  void closed();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();
  void ShowHint(const QString& hint);
  void buildMenu();
  void buildToolBar();
  void showHelpIndex();

  FormRegistry& m_forms;
  bool m_shownOnce = false;
};

// The main window of the run; nullptr before it exists.
extern THauptfenster* Hauptfenster;

inline constexpr const char* kNotBuiltText = "Diese Funktion ist noch nicht verfügbar.";
inline constexpr const char* kHelpFile = "Bex-VODI.HLP";
}  // namespace bex::app
