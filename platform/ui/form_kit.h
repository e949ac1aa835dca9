#pragma once
// Small pieces the forms build their controls from: texts, hints, buttons,
// the two navigators over a table, a label for a looked-up name, and the size
// a form opens at (all its fields and grid columns in sight, within the
// screen). The handler guard is guarded.h; windows lent to the form in front
// are lending.h.
#include <QEvent>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/db_navigator.h"

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace bex::ui {
// Captions and hints are written as UTF-8 in the sources.
inline QString u(const char* text) { return QString::fromUtf8(text); }

// The hint shows as tool tip and in the main window's status bar.
void setHint(QWidget& widget, const char* hint);

// A push button that Enter never presses by itself; a child of parent named name.
QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* hint = "");
// A small button that never takes the focus from the entry fields.
QToolButton* toolButton(QWidget* parent, const char* name, const char* caption, const char* hint = "");

// A key press of Return or Enter.
bool isEnter(QEvent* event);
// The focus leaves a field for good (not for a pop-up or another window).
bool leaves(QEvent* event);

// A navigator showing buttons over source; a child of parent named name.
DBNavigator* navigatorWith(QWidget* parent, const char* name, DataSource* source,
                           const std::vector<DBNavigator::Button>& buttons);
// First, prior, next, last.
DBNavigator* browseNavigator(QWidget* parent, const char* name, DataSource* source);
// Insert, delete, edit, post, cancel, refresh.
DBNavigator* editNavigator(QWidget* parent, const char* name, DataSource* source);

// A label for a name looked up from a field beside it: cut at its column
// instead of widening the window when the name is long.
QLabel* nameLabel(QWidget* parent, const char* name, const QString& text = {});
// Shows the name lookup finds, or unknown when it finds none. A failing lookup
// shows unknown too and is reported once control is back in the event loop
// (the label follows typing; no box opens under the keystroke).
void showLookedUpName(QLabel& label, const std::function<std::optional<std::string>()>& lookup,
                      const QString& unknown);

// Sizes the form as designed (width x height at 96 pixels per inch, scaled to
// the screen), grown to what its layout needs to show every field, and within
// the screen's free area.
void designedSize(QWidget& form, int width, int height);
// Grows a shown form to what its layout asks for now, within the screen's free
// area, and moves it back onto the screen: for a form whose grid learns its
// columns only from its data. Never shrinks; a maximized form stays as it is.
void growToShowAll(QWidget& form);
// Just before a form is shown: grown as growToShowAll does, then centred on its screen.
void openCentred(QWidget& form);
}  // namespace bex::ui
