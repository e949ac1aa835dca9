#pragma once
// Booking out the batch: rows of STAPEL move into the journal BUCHUNG as they
// are, without a check and without changing an amount. Only journal rows count
// for the evaluations.
//
// Each row moves in one transaction (insert into BUCHUNG, delete from STAPEL,
// commit), so whatever fails, a posting stands in exactly one of the two
// tables. The values are copied as stored, field by field; Splittnummer and
// Offen stay behind.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace bex::posting {

// The BuchNr of the first batch row in Buchungsnummer order (equal document
// numbers in BuchNr order); nothing for an empty batch. Throws the engine's bex::Error.
std::optional<std::int32_t> FirstBatchBuchNr(const std::string& directory);

// Moves the batch row of that BuchNr into the journal, where it gets the
// journal's MAX(BuchNr) + 1; returns that number. Throws kRowChanged when the
// batch holds no such row, the engine's bex::Error when a write fails; nothing
// is moved then.
std::int32_t TransferBatchPosting(const std::string& directory, std::int32_t buchNr);

// Moves the whole batch, the first row each time, read afresh, until the batch
// is empty; moved(n) after each row with its new journal BuchNr. A failure
// stops the loop and is thrown; the rows moved before it stay moved. Returns
// the number of rows moved.
int TransferWholeBatch(const std::string& directory, const std::function<void(std::int32_t)>& moved = {});

}  // namespace bex::posting
