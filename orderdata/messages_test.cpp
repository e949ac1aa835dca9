/*
 * Drives the message functions with a recorder standing in for the host's handler, then compares
 * the number, icon, buttons and text that arrived and the answer that came back. The recorded
 * alerts and the prepared answer are shared between cases, so each loop clears the list before its
 * next call. The last test also lets the recorder go, to reach the path without a handler.
 */
#include "orderdata/messages.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "orderdata/library_fixture.h"
#include "orderdata/record_file.h"

namespace bex::merx {
namespace {

using test::alertAnswer;
using test::alerts;

// Message 28 is only a carrier here; the set and the handler's answer are what vary. Answers 0 and
// 9 lie outside the button range and must come back as the last button.
TEST(MerxMessages, ButtonSetsAndAnswers) {
  test::AlertRecorder recorder;
  const struct {
    const char* name;
    int set;
    int answer;
    const char* buttons;
    int result;
  } cases[] = {
      {"cancel only", 0, 1, " &Abbruch ", 1},
      {"ok", 1, 1, " &OK ", 1},
      {"no", 2, 2, " &Ja | &Nein ", 2},
      {"yes no cancel", 3, 3, " &Ja | &Nein | &Abbruch ", 3},
      {"retry", 4, 1, " &neuer Versuch | &Abbruch ", 1},
      {"closed without a button counts as the last", 2, 0, " &Ja | &Nein ", 2},
      {"unknown button counts as the last", 3, 9, " &Ja | &Nein | &Abbruch ", 3},
  };
  for (const auto& c : cases) {
    alerts().clear();
    alertAnswer() = c.answer;
    EXPECT_EQ(ShowLibraryMessage(c.set, 28), c.result) << c.name;
    ASSERT_EQ(alerts().size(), 1u) << c.name;
    EXPECT_EQ(alerts()[0].buttons, c.buttons) << c.name;
  }
  // Without this the last case's alert would still be in the list and the check for an empty one
  // would fail.
  alerts().clear();
  EXPECT_EQ(ShowLibraryMessage(5, 28), 0);
  EXPECT_TRUE(alerts().empty()) << "set 5 shows nothing";
}

TEST(MerxMessages, TextsAndIconsOfTheCatalogue) {
  test::AlertRecorder recorder;
  // The drive has three characters on purpose: message 49 must show only "B:".
  MessageContext context{"9999", "B:\\"};
  const struct {
    int number;
    int icon;
    // Expected texts spell umlauts as single Windows-1252 bytes, such as \xE4, which proves the
    // conversion ran.
    std::string text;
  } cases[] = {
      {28, 3, "  Das Kundenformular ist ja fast leer!|   Trotzdem speichern? (ja oder nein)"},
      {29, 3, "  Das Artikelformular ist ja fast leer!|   Trotzdem speichern (ja oder nein)?"},
      {37, 3, "  Ich kann den Auftrag nicht speichern,|da noch kein Kunde ausgew\xE4hlt wurde!| |       Bitte erst Kunden ausw\xE4hlen!"},
      {36, 2, "Aktuellen Datensatz l\xF6schen|            (ja oder nein) ?"},
      {35, 1, "Noch kein Einkaufspreis (EK)|               eingegeben!"},
      {1, 2, "          Wollen Sie wirklich|    |                   verlassen ?"},
      {3, 3, "  Ich konnte den eingegebenen Artikel nicht finden!| |Um freien Zusatztext anzugeben, benutzen Sie bitte den|"
             "Schalter 'freier Text zum Posten!| |Um einen Sonderartikel einzugeben benutzen Sie bitte|Nummer -> '9999' !|"},
      {49, 3, "Bitte die Diskette in das Laufwerk|                      B:   legen!"},
      {70, 3, ""},
      {50, 3, ""},
      {-4, 3, ""},
  };
  for (const auto& c : cases) {
    alerts().clear();
    ShowLibraryMessage(1, c.number, context);
    // Stops the test on an empty list, because the checks below read element 0.
    ASSERT_EQ(alerts().size(), 1u) << c.number;
    EXPECT_EQ(alerts()[0].number, c.number);
    EXPECT_EQ(alerts()[0].icon, c.icon) << c.number;
    EXPECT_EQ(alerts()[0].text, c.text) << c.number;
  }
}

TEST(MerxMessages, ErrorMessagesNameTheFailedFileOperation) {
  test::AlertRecorder recorder;
  const struct {
    int number;
    int error;
    std::string text;
  } cases[] = {
      {2, 28, "ACHTUNG: Sehr wichtig!|Ich konnte die letzten|Daten nicht speichern!|Fehlernummer: 28"},
      {0, 5, "ACHTUNG: Es ist ein schwerer|System- oder Bedienungsfehler|aufgetreten!!|Nr.: 5"},
      {0, EAGAIN, "ACHTUNG: Es ist ein schwerer|System- oder Bedienungsfehler|aufgetreten!!| |LOCK - FEHLER!"},
      {0, ENOLCK,
       "ACHTUNG: Es ist ein schwerer|System- oder Bedienungsfehler|aufgetreten!!| |SHARE - Buffer zu klein! Erh\xF6hen "
       "Sie|SHARE (siehe MS-DOS Handbuch)!"},
  };
  for (const auto& c : cases) {
    alerts().clear();
    // Sets the error directly instead of provoking a failing file operation.
    setLastFileError(c.error);
    ShowLibraryMessage(0, c.number);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].text, c.text) << c.number << "/" << c.error;
  }
  // The error outlives the test, so it is put back to none for those that follow.
  setLastFileError(0);
}

TEST(MerxMessages, LongTextsAreCutAndWithoutAHandlerTheFirstButtonAnswers) {
  {
    // The block ends the recorder's life, so the call after it finds no handler. That call answers
    // 1, where a handler's invalid answer would give 3.
    test::AlertRecorder recorder;
    showAlert(7, 3, " &OK ", std::string(1200, 'x'));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].text.size(), 1000u);
  }
  EXPECT_EQ(ShowLibraryMessage(3, 28), 1);
}

}  // namespace
}  // namespace bex::merx
