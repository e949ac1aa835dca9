#pragma once
// Small pieces the posting forms build their controls from.
#include <QLayout>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace bex::posting {
inline QString u(const char* text) { return QString::fromUtf8(text); }

// The hint shows as tool tip and in the main window's status bar.
inline void setHint(QWidget& widget, const char* hint) {
  widget.setToolTip(u(hint));
  widget.setStatusTip(u(hint));
}

// A push button that Enter never presses by itself.
inline QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* hint = "") {
  auto* b = new QPushButton(u(caption), parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  if (*hint) setHint(*b, hint);
  return b;
}
}  // namespace bex::posting
