/*
 * Puts messages, questions and modal forms on the screen through Qt, unless another service has
 * been installed in its place. Callers go through messages(), which looks up the installed pointer
 * on each call, so a swap takes effect from the next box on. An action is ended by throwing
 * SilentAbort, and reportCurrentException() at the outer edge turns what was thrown into a stop
 * box or into nothing.
 */
#include "platform/ui/message_service.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

#include <exception>

#include "platform/base/error.h"
#include "platform/ui/lending.h"

namespace bex::ui {
namespace {
int showBox(QMessageBox::Icon icon, const std::string& text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), QString::fromStdString(text), buttons,
                  windowAbove());
  box.setDefaultButton(defaultButton);
  // The boxes speak German whatever translations are installed.
  if (QAbstractButton* yes = box.button(QMessageBox::Yes)) yes->setText(QString::fromUtf8("&Ja"));
  if (QAbstractButton* no = box.button(QMessageBox::No)) no->setText(QString::fromUtf8("&Nein"));
  // exec() returns the standard button pressed; Esc on a Yes/No box counts as No, so confirm()
  // answers false.
  return box.exec();
}

class QtMessageService : public MessageService {
 public:
  void showMessage(const std::string& text) override {
    showBox(QMessageBox::NoIcon, text, QMessageBox::Ok, QMessageBox::Ok);
  }
  bool confirm(const std::string& text) override {
    return showBox(QMessageBox::Information, text, QMessageBox::Yes | QMessageBox::No,
                   QMessageBox::Yes) == QMessageBox::Yes;
  }
  void showStop(const std::string& text) override {
    showBox(QMessageBox::Critical, text, QMessageBox::Ok, QMessageBox::Ok);
  }
  int execModal(QDialog& form) override {
    // A form opened from a modal one must be its child to take input and stay above it;
    // opened under a window kept on top, it would be hidden and the program look frozen.
    const LentWindow lent(form, windowForForm());
    // A lent form goes back to its former parent when lent is destroyed, also if exec() throws.
    return form.exec();
  }

  int choose(const std::string& text, Icon icon, const std::vector<std::string>& buttons) override {
    // Indexed by the enum's value, so the order must match MessageService::Icon: Stop is 3 and
    // gives Critical.
    static constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Warning, QMessageBox::Question,
                                                  QMessageBox::Critical, QMessageBox::Information};
    QMessageBox box(kIcons[static_cast<int>(icon)], QString::fromUtf8(kApplicationTitle), QString::fromStdString(text),
                    QMessageBox::NoButton, windowAbove());
    std::vector<QAbstractButton*> added;
    for (const std::string& caption : buttons)
      added.push_back(box.addButton(QString::fromStdString(caption), QMessageBox::AcceptRole));
    if (added.empty()) added.push_back(box.addButton(QMessageBox::Ok));
    box.setDefaultButton(qobject_cast<QPushButton*>(added.front()));
    // All the captions share AcceptRole, so Qt could not tell by role which of several Esc means.
    box.setEscapeButton(added.back());
    box.exec();
    // The clicked button is looked up by its position: the second of three is i = 1 and returns 2.
    for (std::size_t i = 0; i < added.size(); ++i)
      if (box.clickedButton() == added[i]) return static_cast<int>(i) + 1;
    return static_cast<int>(added.size());
  }
};

MessageService*& installed() {
  static MessageService* service = nullptr;
  return service;
}
}  // namespace

MessageService& messages() {
  static QtMessageService qtBoxes;
  MessageService* service = installed();
  return service ? *service : qtBoxes;
}

// Nested installations must be undone in reverse order, each putting back the pointer it got here.
MessageService* setMessageService(MessageService* service) {
  MessageService* before = installed();
  installed() = service;
  return before;
}

void silentAbort() { throw SilentAbort(); }

void refuse(const std::string& text) {
  messages().showMessage(text);
  throw SilentAbort();
}

void reportCurrentException() noexcept {
  try {
    try {
      // Rethrows what the caller's catch block holds, to sort it by type; with nothing being
      // handled this would end the program.
      throw;
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
      messages().showStop(userMessage(e));
    } catch (...) {
      messages().showStop("Ein unbekannter Fehler ist aufgetreten.");
    }
  } catch (...) {
    // A failing box must not take the event loop down with it.
  }
}
}  // namespace bex::ui
