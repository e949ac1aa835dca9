#pragma once
// The cursor of a posting form on its posting table (BUCHUNG, STAPEL, ...):
// a table cursor whose rows are only ever written through the posting check
// and the posting store. Posting runs the check on the row being entered,
// shows what it computed in the row's fields (also when it refuses), and
// stores the checked row by BuchNr, the check's look-ups and the store in one
// transaction, so no form writes a posting any other way and none holds a
// transaction open. Numbers the program hands out are taken inside it. A stored
// row is rewritten or deleted only while it is still the row the edit began on.
#include <functional>
#include <optional>

#include "platform/db/table.h"
#include "posting/posting_check.h"

namespace bex::posting {

class PostingCursor : public db::Table {
 public:
  using db::Table::Table;

  // Completes the row being entered (see PostingCheck). Unset: rows are stored as they stand.
  std::function<CheckResult(TPostingRow& row)> check;
  // The document number the program proposed for the new row (the next free
  // one, a template's): while the row still holds it, the store takes the next
  // number at that moment instead, so two windows or programs never share it.
  // A new row starts without one.
  std::optional<double> proposedDocumentNumber;
  // New rows are numbered as their BuchNr (the cash book): while a row's
  // document number equals its BuchNr, it follows the BuchNr stored.
  bool documentNumberIsBuchNr = false;

  // Starts a new row; forgets the proposal of the one before.
  void insert() override;

  // In edit or insert state: runs check. Drop: the row is cancelled and the
  // post ends by bex::SilentAbort. A refusal (or a silent abort of the check)
  // is thrown with the computed values written into the fields. Stored: the cursor stands on the stored
  // row (a new one may have got another BuchNr), browsing, and afterPost runs.
  void post() override;
  // Deletes the current row as it was loaded (kRowChanged when it is gone or
  // was rewritten meanwhile); a new row is cancelled instead.
  void remove() override;
  // Remembers the row as it stands now: a rewrite and a deletion hold to it.
  void edit() override;
  // In edit state: the row the user was shown, where that is not what the
  // cursor re-read when the edit began (the cash book's unbound fields). The
  // next rewrite or deletion holds to it.
  void holdLoaded(const TPostingRow& shown) { m_loaded = shown; }

 private:
  TPostingRow m_loaded;
};

}  // namespace bex::posting
