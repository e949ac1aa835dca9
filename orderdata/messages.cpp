/*
 * Turns a message number and a button set into an alert and gives back the button chosen.
 * ShowLibraryMessage checks the set, lets messageText pick text and icon, and hands the result to
 * showAlert, which asks the installed handler or prints to standard error. Literals are written in
 * the source's encoding and converted to Windows-1252 on the way out. Two things live outside the
 * calls: the handler pointer, and the last file error, which messages 0 and 2 read while their
 * text is built, so they report whatever error is current at that moment.
 */
#include "orderdata/messages.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "orderdata/record_file.h"
#include "orderdata/windows1252.h"

namespace bex::merx {
namespace {

// Null until a host installs a handler; showAlert tests it on each call, so installing null goes
// back to standard error.
MerxAlertHandler g_handler = nullptr;

// The limit counts bytes, which equals characters because the text is in a one-byte encoding by
// then. The '|' line separators count too.
constexpr std::size_t kMaxAlertText = 1000;

// Indexed by the button set number. '|' separates the buttons, and their order fixes the numbers
// returned, so moving a caption changes what callers receive. A further set also needs the upper
// bound in ShowLibraryMessage raised.
const char* const kButtonSets[] = {" &Abbruch ", " &OK ", " &Ja | &Nein ", " &Ja | &Nein | &Abbruch ",
                                   " &neuer Versuch | &Abbruch "};

// One more than the number of separators: " &Ja | &Nein | &Abbruch " has two bars and so three
// buttons. Text without a bar, even an empty one, counts as one button, so the result is at least
// 1.
int buttonCount(const std::string& buttons) {
  int n = 1;
  for (char c : buttons) n += c == '|' ? 1 : 0;
  return n;
}

std::string severeErrorText() {
  const std::string head = "ACHTUNG: Es ist ein schwerer|System- oder Bedienungsfehler|aufgetreten!!|";
  // Read once, so the comparisons and the number printed at the end speak of the same error.
  const int error = lastFileError();
  // Record locks of other programs are what the invoicing program's lock and
  // sharing errors stand for here.
  if (error == EAGAIN || error == EACCES) return head + " |LOCK - FEHLER!";
  // ENOLCK means the system has no lock entries left, the nearest match to a SHARE buffer that is
  // too small.
  if (error == ENOLCK) return head + " |SHARE - Buffer zu klein! Erhöhen Sie|SHARE (siehe MS-DOS Handbuch)!";
  // Other errors show their plain number: 5 ends the text with "Nr.: 5".
  return head + "Nr.: " + std::to_string(error);
}

}  // namespace

void setAlertHandler(MerxAlertHandler handler) { g_handler = handler; }

// The result is a button number from 1 to the count of buttons, whatever the handler returns. The
// handler receives pointers into strings that live only for this call, so it has to copy what it
// wants to keep.
int showAlert(int number, int icon, const std::string& buttons, const std::string& fullText) {
  // Cut ahead of the branch, so that the handler and the standard error path get the same
  // shortened text.
  const std::string text = fullText.substr(0, kMaxAlertText);
  const int count = buttonCount(buttons);
  if (g_handler != nullptr) {
    const int chosen = g_handler(number, icon, buttons.c_str(), text.c_str());
    // An answer outside the range, such as 0 for an alert closed without a button, becomes the
    // last button. With three buttons, 9 gives 3; in the sets with several buttons the last one is
    // the no or cancel choice.
    return chosen >= 1 && chosen <= count ? chosen : count;
  }
  // Works on a copy in which each '|' becomes a real line break; the bytes stay Windows-1252 when
  // printed.
  std::string lines = text;
  for (char& c : lines)
    if (c == '|') c = '\n';
  std::fprintf(stderr, "MERXDLL (%d): %s\n", number, lines.c_str());
  return 1;
}

// Picks the text by number, converts it, then fills in the settings values. In the literals '|'
// ends a line, "| |" leaves a blank line, and the leading blanks position the words, so they
// belong to the text and the tests compare them exactly.
std::string messageText(int number, const MessageContext& ctx, int& icon) {
  // Set ahead of the switch, so a case names an icon only when it differs and an unknown number
  // still leaves a defined value in the caller's variable.
  icon = kIconStop;
  const std::string programTitle;  // never set by the library
  const std::string windowTitle;
  std::string t;
  switch (number) {
    case 0: t = severeErrorText(); break;
    case 1: icon = kIconQuestion; t = "          Wollen Sie wirklich|    " + programTitle + "|                   verlassen ?"; break;
    case 2: t = "ACHTUNG: Sehr wichtig!|Ich konnte die letzten|Daten nicht speichern!|Fehlernummer: " + std::to_string(lastFileError()); break;
    // \x01 marks where the special article number goes. A hex escape takes in all hex digits that
    // follow it, so the character after it must not be one; here the quote ends it.
    case 3: t = "  Ich konnte den eingegebenen Artikel nicht finden!| |Um freien Zusatztext anzugeben, benutzen Sie bitte den|Schalter 'freier Text zum Posten!| |Um einen Sonderartikel einzugeben benutzen Sie bitte|Nummer -> '\x01' !|"; break;
    case 4: t = "Ich konnte den Posten|  nicht kopieren, da er|nocht nicht übernommen|                  wurde!"; break;
    case 5: t = "Ich konnte den Lagerposten|  nicht speichern, da für ihn|   noch kein Artikel existiert!"; break;
    case 6: t = "Der Text ist zu groß für den Bex-Editor!|  Ich lade die ersten 32000 Bytes ein!| |   Bitte einen anderen Editor benutzen!"; break;
    case 7: icon = kIconQuestion; t = "            Wollen Sie wirklich| |         " + windowTitle + "| |                   verlassen ?"; break;
    case 8: icon = kIconQuestion; t = "  Achtung:   Der Textinhalt wurde|       verändert!   Wenn Sie den|        " + windowTitle + "|verlassen, dann gehen die Änder-|ungen verlohren! Möchten Sie die|die Änderungen doch speichern?"; break;
    case 9: icon = kIconQuestion; t = "            Wollen Sie wirklich| |             den aktuellen Text| |                   löschen ?"; break;
    case 10: icon = kIconQuestion; t = "                Wollen Sie wirklich|           den angezeigten Kunden|                          löschen ?|    ACHTUNG: Es werden auch alle|   entsprechenden Aufträge gelöscht!"; break;
    case 11: icon = kIconQuestion; t = "                Wollen Sie wirklich|          den angezeigten Artikel|                         löschen ?|    ACHTUNG: Es werden auch alle|entsprechenden Lagerdaten gelöscht!"; break;
    case 12: icon = kIconQuestion; t = "   Ich kann den Artikel nicht löschen,|       da er in Aufträgen existiert!| |Ich verändere desshalb dessen Status|          in 'nicht mehr lieferbar'!"; break;
    case 13: icon = kIconQuestion; t = "                Wollen Sie wirklich|          den angezeigten Auftrag|                      löschen ?|    ACHTUNG: Es werden auch alle|   entsprechenden Posten gelöscht!"; break;
    case 14: icon = kIconQuestion; t = "           Ich kann keine Serienbriefe|drucken, da noch kein entsprechender|                       Text existiert!|        Bitte das Feld 'Text' anwählen!"; break;
    case 15: t = "            Fehler im Serienbrieftext| |  Ich kann den Brief nicht drucken!| |"; break;
    case 16: t = "        Es sind noch keine Posten vorhanden!| |  Bitte mit 'Auftrageingeben' Posten eingeben"; break;
    case 17: icon = kIconQuestion; t = "Aktuellen Datensatz säubern|            (ja oder nein) ?"; break;
    case 18: t = "                 Kunde nicht vorhanden!| Bitte mit 'Kundeneingeben' Kunde eingeben!"; break;
    case 19: t = "                 Artikel nicht vorhanden!| Bitte mit 'Artikeleingeben' Artikel eingeben!"; break;
    case 20: t = "               Lieferand nicht vorhanden!| Bitte mit 'Kundeneingeben' Kunde eingeben!"; break;
    case 21: t = "   Ich kann die Bestellung|nicht drucken, da das Lager|noch nicht übernommen ist!"; break;
    case 22: t = "     Möchten Sie wirklich A L L E|         Kunden L Ö S C H E N?|Die Daten werden alle gelöscht!!"; break;
    case 23: t = "     Möchten Sie wirklich A L L E|         Artikel L Ö S C H E N?|Die Daten werden alle gelöscht!!"; break;
    case 24: t = "     Möchten Sie wirklich A L L E|        Aufträge L Ö S C H E N?|Die Daten werden alle gelöscht!!"; break;
    case 25: t = "     Möchten Sie den Auftrag vom|    Lager abbuchen  (ja oder nein)?"; break;
    case 26: t = "  Die Mahnung wurde schon gedruckt|    noch einmaldrucken (ja oder nein)?"; break;
    case 27: t = "  Die Rechnung wurde schon gedruckt|    noch einmaldrucken (ja oder nein)?"; break;
    // The icon follows the case and not the wording: this and several other yes-or-no questions
    // keep the stop icon, and the tests expect it for 28 and 29.
    case 28: t = "  Das Kundenformular ist ja fast leer!|   Trotzdem speichern? (ja oder nein)"; break;
    case 29: t = "  Das Artikelformular ist ja fast leer!|   Trotzdem speichern (ja oder nein)?"; break;
    case 30: t = "      Noch kein Auftrag vorhanden, bitte mit| 'Auftrageingeben' einen Auftrag eingeben!"; break;
    case 31: t = "   Noch kein Artikel vorhanden, bitte mit| 'Artikeleingeben' einen Artikel eingeben!"; break;
    case 32: t = "   Noch einen Auftrag für diesen Kunden|               eingeben (ja oder nein)?"; break;
    case 33: t = "            Keine weiteren Aufträge vorhanden,|mit 'Auftrageingeben' weitere Aufträge eingeben!"; break;
    case 34: icon = kIconQuestion; t = "Aktuellen Datensatz kopieren|            (ja oder nein) ?"; break;
    case 35: icon = kIconExclamation; t = "Noch kein Einkaufspreis (EK)|               eingegeben!"; break;
    case 36: icon = kIconQuestion; t = "Aktuellen Datensatz löschen|            (ja oder nein) ?"; break;
    case 37: t = "  Ich kann den Auftrag nicht speichern,|da noch kein Kunde ausgewählt wurde!| |       Bitte erst Kunden auswählen!"; break;
    case 38: t = "  Falsche Eingabe: als VK's|sind nur Werte von 1-3 gültig.| |           Bitte ändern!"; break;
    case 39: t = " Aktueller Datensatz ist noch nicht|Übernommen worden und die ange-|wählte Funktion wird deshalb nicht|ausgeführt! Bitte erst übernehmen!"; break;
    case 40: t = "  Die Auftrag wurde schon storniert!|   Trotzdem drucken (ja oder nein)?"; break;
    case 41: t = "  Die Auftrag wirklich stornieren?|                  (ja oder nein)?"; break;
    case 42: t = " Soll der Auftrag dem gewählten|  Kunden zugeordnet werden ?"; break;
    case 43: icon = kIconExclamation; t = " Der Auftrag kann nicht gebucht werden,|da noch keine Rechnung erstellt worden|     ist! Erst eine Rechnung erstellen!!"; break;
    case 44: t = "Ist der beglichene Betrag richtig?|                 (ja oder nein)"; break;
    case 45: t = "Einen oder mehrere ähnlich Kunden|  gefunden! Ansehen (ja oder Nein)"; break;
    case 46: t = "     Datenträger hat nicht genügend|freien Platz, um die Daten zu sichern"; break;
    case 47: t = "      Sicherung ist nicht abgeschlossen!|Es ist ein Fehler beim kopieren aufgetreten!"; break;
    case 48: t = "Soll ich nun die aktuellen Daten|  auf dem Datenträger sichern?"; break;
    // \x02 marks the place of the drive; the blank after it also ends the hex escape.
    case 49: t = "Bitte die Diskette in das Laufwerk|                      \x02   legen!"; break;
    case 51: t = "  Fehler beim importieren| |Fehlerhafte Importdatei ?!"; break;
    case 52: t = "Keine Daten für die Liste|           vorhanden !"; break;
    case 53: t = "Keine Lieferscheine von diesem Kunden|   für die Sammelrechnung vorhanden !"; break;
    case 54: t = "Für weitere Kunden Sammelaufträge|           erstellen ? (ja oder nein)"; break;
    case 55: t = "Sollen die Gewinnspannen gleich|          bleiben? (ja oder nein)"; break;
    case 56: t = "Falsche Eingabe: als Umsatzsteuersatz|         sind nur Werte von 0-4 gültig.| |siehe 'Einstellungen' -> 'Umsatzsteuer'"; break;
    case 57: t = "Sollen alle Lieferscheine als Sammel-| Rechnungen umgewandelt werden ?"; break;
    case 58: t = "ACHTUNG: Sie haben den Status|       verändert ist dies korrekt ?"; break;
    case 59: t = "Soll die Kundendatei angepaßt werden|                          (ja oder nein) ?"; break;
    case 60: t = "Ich kann die Datenbank nicht sortieren,|da der Speicher auf dem als TEMP-Path|    angelegten Laufwerk zu klein ist !!!"; break;
    case 61: t = "    Die Sortierung ist nicht abgeschlossen!|Es ist ein Fehler beim kopieren aufgetreten!"; break;
    case 63: t = "    Netzwerkkontrolle: Bex-Faktura darf bei dieser Funktion|         von keinem anderen Arbeitsplatz benutzt werden!| |         Veranlassen Sie bitte die anderen Benutzer in das|      Hauptfenster von Bex-Faktura zu gehen oder Faktura zu|beenden, da sonst diese Funktion nicht durchgeführt werden kann!"; break;
    case 65: t = "Netzwerkkontrolle:| |Der gewünschte Datensatz ist zur Zeit|    von einem anderen User gesperrt!| |   Bitte warten, bis dieser Ihn freigibt!"; break;
    case 66: t = "Netzwerkkontrolle:| |Der angezeigte Auftrag kann nicht gedruckt werden,|       da er von einem anderen User benutzt wird!| |                Bitte warten, bis dieser Ihn freigibt!"; break;
    case 67: icon = kIconExclamation; t = "Lagerkontrolle:| |Der Lagermindestbestand des Artikels ist,|           unterschritten!"; break;
    case 68: t = "Allgemeine Info nur für Netzwerkanwender:| |Wenn die Änderungen auf allen Arbeitsplätzen,|übernommen werden sollen, so müssen Sie dort|auch geändert werden.| |ACHTUNG: Es werden immer die größten|Nummern benutzt, die sich im Netz befinden!"; break;
    case 69: t = "Diese Artikelnummer ist durch die Direktfakturierung|belegt! Bitte wählen Sie eine andere Nummer!|(siehe Einstellungen -> Direktfakturierung)"; break;
    // Numbers 50, 62 and 64 have no case and arrive here like negative ones and those from 70 up.
    // The text stays empty, yet ShowLibraryMessage still raises an alert with it.
    default: break;
  }
  // The marker bytes \x01 and \x02 have to come through the conversion unchanged, because the
  // searches below look for them in the converted text.
  std::string out = toWindows1252(t);
  // Settings texts are Windows-1252 already, so they go in after the conversion.
  if (const auto p = out.find('\x01'); p != std::string::npos) out.replace(p, 1, ctx.specialArticleNumber);
  // Two characters keep the drive and its colon: "B:\" gives "B:". A shorter setting goes in
  // whole, and an empty one just removes the marker. Only the first marker in a text is replaced.
  if (const auto p = out.find('\x02'); p != std::string::npos) out.replace(p, 1, ctx.backupDrive.substr(0, 2));
  return out;
}

// The set is checked before anything is built, since it indexes the caption table; negative sets
// are turned away as well. The 0 returned then cannot be mistaken for an answer, because showAlert
// gives at least 1.
int ShowLibraryMessage(int buttonSet, int number, const MessageContext& context) {
  if (buttonSet < 0 || buttonSet > 4) return 0;
  int icon = kIconStop;
  const std::string text = messageText(number, context, icon);
  // The captions are converted as well, because showAlert passes both strings on as they are and
  // expects them in Windows-1252.
  return showAlert(number, icon, toWindows1252(kButtonSets[buttonSet]), text);
}

}  // namespace bex::merx
