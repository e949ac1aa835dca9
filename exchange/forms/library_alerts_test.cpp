/*
 * Checks the alert handler by calling it directly, without a library call around it, and reading
 * what the message service double recorded.
 */
#include "exchange/forms/library_alerts.h"

#include <QtTest>

#include "platform/ui/message_service_double.h"

using bex::ui::RecordingMessageService;
using Kind = RecordingMessageService::Kind;

class LibraryAlertsTest : public QObject {
  Q_OBJECT
 private slots:
  void linesAndButtonsArriveAsTheProgramShowsThem() {
    RecordingMessageService messages;
    messages.choices = {2};
    // The closing bar of the text must not add an empty third line, and button 2 comes back
    // counted from 1.
    const int chosen = bex::exchange::showLibraryAlert(28, 2, "&Ja|&Nein", "Der Kunde ist fast leer.|Trotzdem speichern?|");
    QCOMPARE(chosen, 2);
    QCOMPARE(messages.texts(Kind::Choice), std::vector<std::string>{"Der Kunde ist fast leer.\nTrotzdem speichern?"});
    QCOMPARE(messages.chosenFrom.at(0), (std::vector<std::string>{"&Ja", "&Nein"}));
  }

  void windows1252TextsBecomeUtf8() {
    RecordingMessageService messages;
    bex::exchange::showLibraryAlert(2, 3, "&OK", "Datei konnte nicht geschrieben werden: M\xFC" "ller|");
    QCOMPARE(messages.texts(Kind::Choice),
             std::vector<std::string>{"Datei konnte nicht geschrieben werden: Müller"});
  }

  // Null pointers count as empty texts, so there are no lines and no buttons, and the answer is
  // still 1.
  void noTextsStillAnswer() {
    RecordingMessageService messages;
    QCOMPARE(bex::exchange::showLibraryAlert(0, 0, nullptr, nullptr), 1);
  }
};

QTEST_MAIN(LibraryAlertsTest)
#include "library_alerts_test.moc"
