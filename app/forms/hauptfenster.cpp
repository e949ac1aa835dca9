/*
 * Runs the main window: it builds menu and tool bar from the tables of mainMenu() and toolBar(),
 * and sends every click by item name through runMenuItem, which looks up the action in the
 * FormRegistry. On the first show it restores the saved configuration or opens the client list. On
 * closing it asks, saves and then emits closed(). The registry is held by reference and must
 * outlive the window.
 */
#include "app/forms/hauptfenster.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/config.h"
#include "app/context.h"
#include "app/forms/form_registry.h"
#include "app/forms/main_menu.h"
#include "platform/base/error.h"
#include "platform/ui/guarded.h"
#include "platform/ui/message_service.h"

namespace bex::app {
THauptfenster* Hauptfenster = nullptr;

namespace {
// Passes the length along, because a string_view need not end in a null character.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<int>(text.size())); }

// A plain glyph: the button's short text on a tile coloured by its menu.
QIcon glyph(std::string_view text, const QColor& tile) {
  QPixmap pixmap(28, 28);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(tile.darker(150));
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(1.5, 1.5, 25, 25), 4, 4);
  QFont font("Arial");
  font.setBold(true);
  // size() counts UTF-8 bytes: one or two plain letters get 12 pixels, anything longer 10.
  font.setPixelSize(text.size() > 2 ? 10 : 12);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 28, 28), Qt::AlignCenter, qs(text));
  return QIcon(pixmap);
}

QColor tileColour(std::string_view item) {
  static const std::pair<std::string_view, QColor> groups[] = {
      {"Mandant", QColor(90, 90, 110)},        {"Stapelbuchen1", QColor(30, 90, 170)},
      {"Kassenbuch1", QColor(30, 90, 170)},    {"Dialogbuchen1", QColor(30, 90, 170)},
      {"stapelausbuchen1", QColor(30, 90, 170)}, {"Beenden1", QColor(170, 30, 30)}};
  for (const auto& [name, colour] : groups) {
    if (name == item) return colour;
  }
  static const std::string_view evaluations[] = {"Bilanz1", "GVRechnung1", "Umsatzsteuer2", "Journale1",
                                                 "Kontensaltenliste1"};
  for (std::string_view name : evaluations) {
    if (name == item) return QColor(20, 120, 60);
  }
  // The colour for every item that neither table names.
  return QColor(190, 110, 20);
}
}  // namespace

THauptfenster::THauptfenster(FormRegistry& forms) : QMainWindow(nullptr), m_forms(forms) {
  setObjectName("Hauptfenster");
  FormCreate();
  Hauptfenster = this;
}

THauptfenster::~THauptfenster() {
  // Clears the global only if it still points here, so destroying one window does not drop another
  // that has since taken its place.
  if (Hauptfenster == this) Hauptfenster = nullptr;
}

void THauptfenster::FormCreate() {
  // Comes first because the title below already reads the context.
  InitGlobals();
  setWindowTitle(QString::fromStdString(CurrentContext().ProgramTitle));

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName("StatusBar");
  setStatusBar(StatusBar);
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  setMenuBar(MainMenu);
  SpeedPanel = new QToolBar(this);
  SpeedPanel->setObjectName("SpeedPanel");
  SpeedPanel->setMovable(false);
  SpeedPanel->setFloatable(false);
  SpeedPanel->setIconSize(QSize(28, 28));
  addToolBar(Qt::TopToolBarArea, SpeedPanel);

  auto* client = new QWidget(this);
  Label3 = new QLabel(QString::fromUtf8("Bex - Vodi für Windows"), client);
  Label3->setObjectName("Label3");
  QFont font("Arial");
  font.setPixelSize(29);
  font.setBold(true);
  font.setItalic(true);
  Label3->setFont(font);
  Label3->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(client);
  layout->addWidget(Label3);
  setCentralWidget(client);

  // Both builders fill bars created above, so they must come after them.
  buildMenu();
  buildToolBar();
}

void THauptfenster::buildMenu() {
  // A lambda cannot call itself by name, so it is handed to itself as the first argument and can
  // descend into submenus of any depth.
  auto addItems = [this](auto& self, QMenu* menu, const std::vector<MenuItemSpec>& items) -> void {
    for (const MenuItemSpec& item : items) {
      // An entry without a name is a separator.
      if (item.name.empty()) {
        menu->addSeparator();
        continue;
      }
      QAction* action = nullptr;
      if (!item.submenu.empty()) {
        QMenu* submenu = menu->addMenu(qs(item.caption));
        // The submenu's own action gets a name and a hint like the others but is not connected to
        // runMenuItem; it just opens the submenu.
        action = submenu->menuAction();
        self(self, submenu, item.submenu);
      } else {
        action = menu->addAction(qs(item.caption));
        // The handler keeps its own copy of the name, so it does not depend on the loop's data
        // when it runs later.
        const std::string name(item.name);
        connect(action, &QAction::triggered, this, [this, name] { runMenuItem(name); });
      }
      action->setObjectName(qs(item.name));
      action->setStatusTip(item.hint.empty() ? QStringLiteral("") : qs(item.hint));
    }
  };
  for (const MenuSpec& entry : mainMenu()) {
    QMenu* menu = MainMenu->addMenu(qs(entry.caption));
    addItems(addItems, menu, entry.items);
  }
}

void THauptfenster::buildToolBar() {
  for (const ToolButtonSpec& button : toolBar()) {
    QAction* action = SpeedPanel->addAction(glyph(button.glyph, tileColour(button.sameAs)), qs(button.hint));
    action->setObjectName(qs(button.name));
    action->setToolTip(qs(button.hint));
    action->setStatusTip(qs(button.hint));
    // A button carries no action of its own. It runs the menu item named by sameAs, so both ways
    // do the same.
    const std::string sameAs(button.sameAs);
    connect(action, &QAction::triggered, this, [this, sameAs] { runMenuItem(sameAs); });
  }
}

QAction* THauptfenster::menuItem(std::string_view name) const {
  // Searches all descendants by object name, which buildMenu sets; nullptr when none matches.
  return findChild<QAction*>(qs(name));
}

void THauptfenster::runMenuItem(const std::string& name) {
  // Handled ahead of the registry, so this item goes through closeEvent and its question even if
  // an action were wired to it.
  if (name == "Beenden1") {
    close();
    return;
  }
  // Asked before the built-in help, so an action wired to "Hilfe1" takes precedence over
  // showHelpIndex.
  if (const MenuAction* action = m_forms.action(name)) {
    (*action)();
    return;
  }
  if (name == "Hilfe1") {
    showHelpIndex();
    return;
  }
  bex::ui::messages().showMessage(kNotBuiltText);
}

void THauptfenster::showHelpIndex() {
  const QString path = QString::fromStdString(CurrentContext().ProgramDir + "/" + kHelpFile);
  if (!QFile::exists(path)) {
    bex::ui::messages().showMessage(std::string("Die Hilfedatei ") + kHelpFile + " ist nicht vorhanden.");
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool THauptfenster::event(QEvent* event) {
  // Qt sends this event when the pointer enters an item and again with an empty tip when it
  // leaves, which clears the line. Returning true keeps QMainWindow from handling it as well.
  if (event->type() == QEvent::StatusTip) {
    ShowHint(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void THauptfenster::ShowHint(const QString& hint) { StatusBar->showMessage(hint); }

void THauptfenster::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Show events come again whenever a hidden window is shown; the start-up step must run just
  // once.
  if (m_shownOnce) return;
  m_shownOnce = true;
  // After the window is up, so that the client list opens over it.
  QTimer::singleShot(0, this, &THauptfenster::FormShow);
}

void THauptfenster::FormShow() {
  bool restored = false;
  try {
    restored = LoadConfig();
  } catch (const bex::Error& e) {
    // After the message restored is still false, so a configuration that fails to load leads to
    // the client list, just like one that LoadConfig reports as not restored.
    bex::ui::messages().showStop(std::string(e.what()) + "\nBitte wählen Sie den Mandanten neu aus.");
  }
  if (restored) {
    // Reads DataDir from the context, so it has to follow the successful LoadConfig.
    SetDatabasePaths(CurrentContext().DataDir);
    return;
  }
  // The client list opens where the "&Mandant..." item opens it.
  if (const MenuAction* clientList = m_forms.action("Mandant")) (*clientList)();
}

bool THauptfenster::FormCloseQuery() {
  return bex::ui::messages().confirm("Möchten Sie " + CurrentContext().ProgramTitle + " wirklich beenden ?");
}

void THauptfenster::FormClose() {
  ui::runGuarded([&] { SaveConfig(); });
}

void THauptfenster::closeEvent(QCloseEvent* event) {
  // A "no" leaves the window open with nothing saved and closed() not emitted.
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
  // Last, so that a receiver finds the saving step already done.
  emit closed();
}
}  // namespace bex::app
