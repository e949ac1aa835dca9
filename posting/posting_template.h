#pragma once
// Applying a posting template: the new row takes the template's fields by
// position (document number, date, text, accounts, rate key, gross, net), then
// a fresh document number of the shared sequence. A template holds no date and
// no tax, so the new row has none until the posting check sets them.
#include <cstdint>

#include "posting/posting_row.h"

namespace bex::posting {
TPostingRow RowFromTemplate(const TPostingRow& templ, std::int32_t buchNr, std::int32_t documentNumber);
}  // namespace bex::posting
