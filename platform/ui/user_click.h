#pragma once
// For form tests: a click as the window system delivers it. Unlike a click
// sent to the widget, a window that a modal window blocks never sees it, so a
// test can tell a window that takes input from one that only shows.
#include <QPushButton>
#include <QTest>

namespace bex::ui::testing {
inline void clickAsUser(QPushButton* b) {
  QWidget* top = b->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, b->mapTo(top, b->rect().center()));
}
}  // namespace bex::ui::testing
