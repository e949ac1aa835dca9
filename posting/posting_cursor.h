#pragma once
// The cursor of a posting form on its posting table (BUCHUNG, STAPEL, ...):
// a table cursor whose rows are only ever written through the posting check
// and the posting store. Posting runs the check on the row being entered,
// shows what it computed in the row's fields (also when it refuses), and
// stores the checked row in one transaction of its own, so no form writes a
// posting any other way and none holds a transaction open. A stored row is
// rewritten or deleted only while it is still the row the edit began on.
#include <functional>

#include "platform/db/table.h"
#include "posting/posting_check.h"

namespace bex::posting {

class PostingCursor : public db::Table {
 public:
  using db::Table::Table;

  // Completes the row being entered (see PostingCheck). Unset: rows are stored as they stand.
  std::function<CheckResult(TPostingRow& row)> check;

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
