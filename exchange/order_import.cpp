/*
 * Books the orders of an invoicing folder into the year's batch table and then marks them as
 * booked in the order library. run() checks the settings, locks the folder, opens the library and
 * hands the records one by one to processOrder(), which books a sale, a payment or both. Each of
 * these is a unit: its rows, a new customer account if needed and a FAKT_LOG line go in together,
 * inside a larger group transaction. The library is marked by flushGroup() once the group is
 * committed, so a run that stops in between leaves log lines from which the next run sets the
 * marks without booking twice. The query, the number counters, the log map and the list of pending
 * marks are shared by these steps.
 */
#include "exchange/order_import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/numbers.h"
#include "app/progress.h"
#include "app/strings.h"
#include "masterdata/addresses.h"
#include "platform/base/error.h"
#include "platform/db/day_number.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/structure.h"
#include "platform/db/transaction.h"
#include "posting/numbering.h"
#include "posting/posting_row.h"
#include "posting/posting_sql.h"

namespace bex::exchange {
namespace {

// Orders booked per transaction: one durable commit (a disk flush) per group
// instead of per order, and still every order either logged or untouched.
constexpr std::size_t kGroupSize = 500;

// The starting numbers for new accounts; newAccountNumber() uses them when the account class has
// no account yet.
constexpr std::int32_t kFirstDebtor = 10000;
constexpr std::int32_t kFirstCreditor = 70000;

using db::Value;
Value integer(std::int64_t v) { return Value{v}; }
Value text(const std::string& s) { return Value{s}; }

// The first row of a statement, or nothing; the query is left closed.
template <typename F>
bool firstRow(db::Query& q, const std::string& sql, std::vector<Value> params, F&& read) {
  // The query is reused for one statement after another, so a result left open is closed before
  // the text changes. The reader has to take its values while the row is open: after the second
  // close() they are gone.
  q.close();
  q.setSql(sql);
  q.setParams(std::move(params));
  q.open();
  const bool found = !q.isEmpty();
  if (found) read(q);
  q.close();
  return found;
}

int execute(db::Query& q, const std::string& sql, std::vector<Value> params) {
  q.close();
  q.setSql(sql);
  q.setParams(std::move(params));
  return q.execute();
}

// Amounts are compared and summed in whole cents, because doubles miss exact values: 0.29 * 100
// comes out just below 29, and rounding rather than truncating gives 29.
std::int64_t cents(double amount) { return std::llround(amount * 100.0); }

// Texts of the library as "d.m.yyyy" with blanks around; anything else is no date.
std::optional<intl::CivilDate> libraryDate(const std::string& raw) {
  // " 5.3.1997 " is trimmed, split at the dots into 5, 3 and 1997, and accepted; "5.3.97" is
  // refused for its two-digit year, and an empty text for its missing dots.
  const std::string s = app::TrimStr(raw);
  int part[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int p = 0;
  for (char c : s) {
    if (c == '.') {
      if (++p > 2) return std::nullopt;
    } else if (c >= '0' && c <= '9') {
      part[p] = part[p] * 10 + (c - '0');
      // Stopping at the fifth digit also bounds the number built above to 99999, so a long run of
      // digits cannot overflow it.
      if (++digits[p] > 4) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (p != 2 || digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] != 4)
    return std::nullopt;
  intl::CivilDate d{part[2], part[1], part[0]};
  if (!intl::isValidDate(d)) return std::nullopt;
  return d;
}

std::string cut(const std::string& s, int characters) { return app::LeftStr(s, characters); }

// Held for the whole run: a second import of the same folder, from this or
// another process, is refused. The lock belongs to the open file description,
// so it ends with the descriptor even when the process dies. The file goes
// with the run; it is removed while still locked, and a run that locked a file
// just removed that way tries again on the new one.
class RunLock {
 public:
  explicit RunLock(const std::string& folder) : m_path(folder + "/" + kLockFileName) {
    for (int attempt = 0;; ++attempt) {
      // O_NOFOLLOW makes the open fail if the name is a symbolic link, and O_CLOEXEC keeps the
      // descriptor, and with it the lock, out of programs started during the run.
      m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
      if (m_fd < 0) {
        const bool readOnly = errno == EACCES || errno == EPERM || errno == EROFS;
        throw Error("Die Sperrdatei '" + m_path + "' kann nicht angelegt werden" +
                    (readOnly ? ": der Ordner ist schreibgeschützt." : "."));
      }
      // Zeroed on purpose: start and length 0 cover the whole file, and an open-file-description
      // lock demands that l_pid is 0.
      struct flock fl {};
      fl.l_type = F_WRLCK;
      fl.l_whence = SEEK_SET;
      // Does not wait. A lock of this kind also conflicts with one taken through another open() in
      // the same process, which an ordinary process-wide fcntl lock would not.
      if (::fcntl(m_fd, F_OFD_SETLK, &fl) != 0) {
        ::close(m_fd);
        throw Error(kOtherImportRunning);
      }
      struct stat held {};
      struct stat named {};
      // Checks that the locked file is still the one the name leads to. If an ending run removed
      // the file between our open() and our lock, we hold a file without a name, and another run
      // could create and lock a new one beside us.
      if (::fstat(m_fd, &held) == 0 && ::stat(m_path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino)
        return;
      ::close(m_fd);
      // Ends the retries at the eleventh try, so that runs starting and ending in quick succession
      // cannot keep this one looping.
      if (attempt == 10) throw Error(kOtherImportRunning);
    }
  }
  ~RunLock() {
    ::unlink(m_path.c_str());
    ::close(m_fd);
  }
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

 private:
  std::string m_path;
  int m_fd = -1;
};

// The library stays open from here to the end of the run, on every path.
class OpenLibrary {
 public:
  // When a constructor throws, the destructor does not run, so a failed open has to close the
  // library here itself.
  OpenLibrary(IOrderData& dll, std::int32_t mode) : m_dll(dll) {
    if (m_dll.DllOpenAll(mode) <= 0) {
      m_dll.DllCloseAll();
      throw Error(kLibraryLocked);
    }
  }
  ~OpenLibrary() { m_dll.DllCloseAll(); }
  OpenLibrary(const OpenLibrary&) = delete;
  OpenLibrary& operator=(const OpenLibrary&) = delete;

 private:
  IOrderData& m_dll;
};

// The log's layout: folder, mode, record, order number and kind identify a unit, and VonNr to
// BisNr is the range of document numbers its rows took.
db::TableDef importLogDef() {
  using T = db::FieldType;
  db::TableDef def;
  def.name = kImportLogTable;
  def.fields = {{"Verzeichnis", T::Text, 255, true}, {"Modus", T::Integer, 0, true},
                {"Satz", T::Integer, 0, true},       {"Auftrag", T::Text, 60, true},
                {"Art", T::Integer, 0, true},        {"VonNr", T::Integer, 0, true},
                {"BisNr", T::Integer, 0, true}};
  def.indexes = {{"", {"Verzeichnis", "Modus", "Satz", "Auftrag", "Art"}, true, false}};
  return def;
}

std::vector<ImportAccount> accountsWhere(const std::string& dataDir, const std::string& condition) {
  // The tax account as TaxAccountOfRate gives it: the Steuerkonto of the rate, 0 without one.
  db::Query q(dataDir);
  // The left join keeps accounts whose rate has no MWST row; they come out with tax account 0. The
  // sort order matters beyond display: classMap and paymentMap hold positions in this list, not
  // account numbers, so another order would make a stored position mean another account.
  q.setSql("SELECT k.Kontonummer, k.Kontobezeichnung, m.Steuerkonto FROM KONTEN k "
           "LEFT JOIN MWST m ON m.MwSt_Satz = k.Steuersatz WHERE k." + condition + " ORDER BY k.Kontonummer");
  q.open();
  std::vector<ImportAccount> out;
  for (q.first(); !q.eof(); q.next())
    out.push_back({q.field(0).asInteger(), q.field(1).asText(), q.field(2).isNull() ? 0 : q.field(2).asInteger()});
  q.close();
  return out;
}

}  // namespace

// Searches for the type names as parts of the text. If several occur, the one latest in
// kPaymentTypes wins; if none does, the last entry stands in, so the result is a valid index in
// either case.
int paymentTypeIndex(const std::string& text) {
  int found = static_cast<int>(kPaymentTypes.size()) - 1;
  for (int t = 0; t < static_cast<int>(kPaymentTypes.size()); ++t)
    if (text.find(kPaymentTypes[t]) != std::string::npos) found = t;
  return found;
}

std::string ImportAccount::listText() const { return std::to_string(number) + " " + name; }

std::string ListedOrder::line() const { return "Auftrag " + number + ": " + reason; }

// An empty key gives 0 without a query, and a rate without a row in MWST gives 0 as well.
std::int32_t TaxAccountOfRate(const std::string& dataDir, const std::string& rateKey) {
  const std::string key = app::TrimStr(rateKey);
  if (key.empty()) return 0;
  db::Query q(dataDir);
  std::int32_t account = 0;
  firstRow(q, "SELECT Steuerkonto FROM MWST WHERE MwSt_Satz = ?", {integer(app::StrToIntLoose(key))},
           [&](db::Query& r) { account = r.fieldByName("Steuerkonto").asInteger(); });
  return account;
}

std::vector<ImportAccount> classAccounts(const std::string& dataDir, std::int32_t mode) {
  return accountsWhere(dataDir, isSalesMode(mode) ? "EBENE2=1" : "EBENE2=4");
}

std::vector<ImportAccount> paymentAccounts(const std::string& dataDir) { return accountsWhere(dataDir, "EBENE2=17"); }

void commitDurably(db::Transaction& transaction) { transaction.commitDurably(); }

// ---------------------------------------------------------------------------

OrderImport::OrderImport(IOrderData& library) : m_dll(library) {}
OrderImport::~OrderImport() = default;

// Needs the library's data path to be set, since the rate texts come from there. bookSale() and
// bookPayment() index the account lists through the maps without a check of their own and rely on
// the ranges tested here. The five classes and the payment types are tested whether or not an
// order uses them, so a gap shows before anything is booked.
void OrderImport::checkBeforeLoop() {
  const bool sales = isSalesMode(m_s.mode);
  if (m_classAccounts.empty())
    throw Error(sales ? "Es gibt keine Erlöskonten, auf die die Steuersätze gebucht werden können."
                      : "Es gibt keine Aufwandskonten, auf die die Steuersätze gebucht werden können.");
  if (m_paymentAccounts.empty()) throw Error("Es gibt keine Kassen- oder Bankkonten für die Zahlungsarten.");
  for (int k = 0; k < 5; ++k) {
    const std::string classText = m_dll.DllGetData("{MWST_" + std::to_string(k) + "}");
    const std::int32_t pos = m_s.classMap[k];
    if (pos < 0 || pos >= static_cast<std::int32_t>(m_classAccounts.size()))
      throw Error("Für den Steuersatz " + app::TrimStr(classText) + " ist kein Buchkonto festgelegt.");
    const auto& account = m_classAccounts[pos];
    // A rate such as "19" needs an account with a tax account, while a rate of 0 passes without
    // one; bookSale() therefore looks again at the tax an order really carries.
    if (app::StrToRealLoose(app::TrimStr(classText)) > 0 && account.taxAccount <= 0)
      throw Error("Das Buchkonto " + std::to_string(account.number) + " des Steuersatzes " + app::TrimStr(classText) +
                  " hat keinen Steuersatz mit Steuerkonto; die Steuer ginge verloren.");
  }
  for (std::size_t t = 0; t < kPaymentTypes.size(); ++t) {
    const std::int32_t pos = m_s.paymentMap[t];
    if (pos < 0 || pos >= static_cast<std::int32_t>(m_paymentAccounts.size()))
      throw Error(std::string("Für die Zahlungsart ") + kPaymentTypes[t] + " ist kein Buchkonto festgelegt.");
  }
}

// Reads the units already booked from this folder in this mode. The order number is part of the
// key, so a record number that now holds a different order does not count as booked.
void OrderImport::loadLog() {
  m_log.clear();
  db::Query q(m_s.dataDir);
  q.setSql("SELECT Satz, Auftrag, Art, VonNr, BisNr FROM FAKT_LOG WHERE Verzeichnis = ? AND Modus = ?");
  q.setParams({text(m_s.invoicingDir), integer(m_s.mode)});
  q.open();
  for (q.first(); !q.eof(); q.next())
    m_log[{q.fieldByName("Satz").asInteger(), q.fieldByName("Auftrag").asText(), q.fieldByName("Art").asInteger()}] =
        {q.fieldByName("VonNr").asInteger(), q.fieldByName("BisNr").asInteger()};
  q.close();
}

ImportOutcome OrderImport::run(const ImportSettings& settings, app::ProgressReporter& progress) {
  // The object can be used for a further run: the results, pending marks and remembered accounts
  // of an earlier one are cleared. An ImportNextAccountNo of 0 means that no number has been
  // looked up yet.
  m_s = settings;
  m_out = ImportOutcome{};
  m_reachedOrders = false;
  m_pending.clear();
  m_customerAccounts.clear();
  ImportNextAccountNo = 0;
  if (m_s.useCollective) {
    db::Query q(m_s.dataDir);
    if (!firstRow(q, "SELECT Kontonummer FROM KONTEN WHERE Kontonummer = ?", {integer(m_s.collectiveAccount)},
                  [](db::Query&) {}))
      throw Error(kCollectiveMissing);
  }
  // No folder (a fresh install's default): there are no orders, and nothing
  // is created in the folder's place.
  std::error_code noFolder;
  // The overload with an error code does not throw, so a folder that cannot be examined is treated
  // like one that does not exist.
  if (!std::filesystem::is_directory(m_s.invoicingDir, noFolder)) {
    m_out.noOrders = true;
    return m_out;
  }
  m_classAccounts = classAccounts(m_s.dataDir, m_s.mode);
  m_paymentAccounts = paymentAccounts(m_s.dataDir);
  if (!db::tableExists(m_s.dataDir, kImportLogTable)) db::createTable(m_s.dataDir, importLogDef());

  // One query for the whole run: the statements share its connection.
  m_q = std::make_unique<db::Query>(m_s.dataDir);
  m_insertStatement = posting::insertStatement(posting::kBatchTable);
  // Taken before the log is read, so that no other import of this folder can add log lines between
  // the reading and our booking.
  RunLock lock(m_s.invoicingDir);
  if (m_dll.DllPathIni(m_s.invoicingDir) <= 0) throw SilentAbort();
  checkBeforeLoop();
  loadLog();

  // Declared after the lock and therefore destroyed before it: the library is closed while the
  // folder is still ours.
  OpenLibrary library(m_dll, m_s.mode);
  const std::int32_t n = m_dll.DllFindOrders();
  if (n <= 0) {
    m_out.noOrders = true;
    return m_out;
  }

  m_reachedOrders = true;
  app::ProgressScope scope(progress, "Datenimport ...");
  std::unique_ptr<db::Transaction> group;
  try {
    for (std::int32_t i = 0; i < n; ++i) {
      // Opened when an order needs it, so a group that ends with the last order does not leave an
      // empty transaction behind.
      if (!group) {
        group = std::make_unique<db::Transaction>(m_s.dataDir);
        m_group = group.get();
        m_groupNumbered = false;
      }
      processOrder(i);
      // Counts orders waiting for their mark, not records looked at. With 1200 orders to book,
      // commits fall after the 500th and the 1000th, and the remaining 200 are committed after the
      // loop.
      if (m_pending.size() >= kGroupSize) {
        commitDurably(*group);
        group.reset();
        m_group = nullptr;
        // Marking has to follow the commit. The other way round, a crash could leave an order
        // marked as booked whose rows were lost, and no later run would pick it up.
        flushGroup();
      }
      // Runs from 0 to 100: five orders give 0, 25, 50, 75 and 100. A single order is handled
      // apart because n - 1 would divide by zero, and the 64-bit product keeps large counts from
      // overflowing.
      const int percent = n == 1 ? 100 : static_cast<int>(static_cast<std::int64_t>(i) * 100 / (n - 1));
      // A cancel takes effect between orders and leaves through the normal commit below, so what
      // has been booked so far stays and is marked.
      if (scope.advance(percent)) {
        m_out.cancelled = true;
        break;
      }
    }
  } catch (...) {
    // The failed unit rolled back on its own; what the group booked before it stays.
    if (group) {
      // An exception from flushGroup() in the loop arrives with group already empty, so nothing is
      // committed or marked a second time.
      commitDurably(*group);
      group.reset();
      m_group = nullptr;
      flushGroup();
    }
    throw;
  }
  if (group) {
    commitDurably(*group);
    group.reset();
    m_group = nullptr;
  }
  flushGroup();
  return m_out;
}

// Loads the order into the library's buffer, from which the later DllGetData() calls read, and
// decides separately for sale and payment whether it is due. Orders that are fully booked,
// cancelled or not due leave silently; an order that is due but cannot be booked is put on the
// list with its reason.
void OrderImport::processOrder(std::int32_t rec) {
  std::int32_t customerRec = 0;
  m_dll.DllLoadOrder(rec, customerRec);
  const std::int16_t status = m_dll.DllOrderStatus();
  const std::int16_t fibu = m_dll.DllOrderStatus2();
  // DllGetBit() answers -1 for a set bit, so a test for 1 or for greater than 0 would miss it.
  const bool saleBooked = m_dll.DllGetBit(fibu, kSaleBooked) == -1;
  const bool paymentBooked = m_dll.DllGetBit(fibu, kPaymentBooked) == -1;
  if (saleBooked && paymentBooked) return;
  if (m_dll.DllGetBit(status, kOrderCancelled) == -1) return;

  const std::string number = m_dll.DllGetData("{AUFTRAG.NUMMER}");
  auto list = [&](const std::string& reason) { m_out.listed.push_back({rec, number, reason}); };

  // Due: the kind's bit is clear, its trigger is set and its date lies in the year.
  auto due = [&](bool booked, std::int32_t trigger, const char* dateName) {
    // The bits are tested before the date is read, so an order that is not yet printed or closed
    // is not listed for a missing date.
    if (booked || m_dll.DllGetBit(status, trigger) != -1) return false;
    const std::string raw = m_dll.DllGetData(dateName);
    const auto date = libraryDate(raw);
    if (!date) {
      list("das Datum '" + app::TrimStr(raw) + "' ist kein gültiges Datum");
      return false;
    }
    return date->year == m_s.fiscalYear;
  };
  // The two kinds have their own dates and can fall into different years: an order printed on
  // 28.12.1997 and closed on 5.1.1998 has its sale due in fiscal year 1997 and its payment in
  // 1998.
  const bool saleDue = due(saleBooked, kInvoicePrinted, "{AUFTRAG.DATUM}");
  const bool paymentDue = due(paymentBooked, kOrderClosed, "{AUFTRAG.BEARDATUM}");
  if (!saleDue && !paymentDue) return;
  // Asked after the due test, so that an order with nothing to book is not reported for its
  // missing customer.
  if (customerRec < 0) {
    list("dem Auftrag ist kein Kunde zugeordnet");
    return;
  }

  Mark mark{rec, number, 0, 0};
  // The sale comes first because settleSale(), called for the payment, looks up the sale's
  // document numbers in the log map that bookSale() has just extended.
  if (saleDue && !remarkFromLog(rec, number, Kind::Sale, mark)) bookSale(rec, customerRec, number, mark);
  if (paymentDue && !remarkFromLog(rec, number, Kind::Payment, mark)) bookPayment(rec, customerRec, number, mark);
  // One mark carries both kinds, so the order is saved once. If nothing was booked or found in the
  // log, both numbers are still 0 and the library's record stays untouched.
  if (mark.saleDocument > 0 || mark.paymentDocument > 0) m_pending.push_back(std::move(mark));
}

// Handles a unit that is in the log although the library does not show it as booked. If its rows
// still exist, it puts the logged number into the mark and returns true, and nothing is booked
// again.
bool OrderImport::remarkFromLog(std::int32_t rec, const std::string& number, Kind kind, Mark& mark) {
  const auto it = m_log.find({rec, number, static_cast<int>(kind)});
  if (it == m_log.end()) return false;
  const LogEntry entry = it->second;
  db::Query& q = *m_q;
  bool rowsThere = false;
  // The rows may stand in the batch or in the journal, so both are searched. A single row left
  // from the range is enough for the unit to count as booked.
  for (const char* table : {posting::kBatchTable, posting::kJournalTable}) {
    rowsThere = rowsThere ||
                firstRow(q,
                         std::string("SELECT BuchNr FROM ") + table +
                             " WHERE Buchungsnummer BETWEEN ? AND ? LIMIT 1",
                         {integer(entry.first), integer(entry.last)}, [](db::Query&) {});
  }
  if (!rowsThere) {
    // The user deleted the rows: the unit is booked anew.
    db::Transaction t(m_s.dataDir);
    execute(q, "DELETE FROM FAKT_LOG WHERE Verzeichnis = ? AND Modus = ? AND Satz = ? AND Auftrag = ? AND Art = ?",
            {text(m_s.invoicingDir), integer(m_s.mode), integer(rec), text(number), integer(static_cast<int>(kind))});
    t.commit();
    // The map has to follow the table, or settleSale() would later work with the range of the
    // deleted rows.
    m_log.erase(it);
    return false;
  }
  (kind == Kind::Sale ? mark.saleDocument : mark.paymentDocument) = entry.last;
  ++m_out.remarked;
  return true;
}

namespace {
// An order's gross and tax per VAT class; classes counts those whose gross is not zero in cents,
// and more than one makes the order a split booking.
struct ClassAmounts {
  std::array<double, 5> gross{};
  std::array<double, 5> tax{};
  int classes = 0;
};
}  // namespace

// The order's totals per class, or a reason not to book it. The library sums
// for the customer in its buffer (one who pays no VAT gets no classes), so the
// order's customer is loaded first.
static std::optional<std::string> readAmounts(IOrderData& dll, std::int32_t rec, std::int32_t customerRec,
                                              ClassAmounts& a) {
  dll.DllLoadCustomer(customerRec);
  const ImportValues v = dll.DllImportValues(rec);
  if (v.result == 0) return std::string("die Beträge des Auftrags sind nicht lesbar (Auftrag beschädigt)");
  std::int64_t sum = 0;
  // Gross and tax alternate in the library's values: class 0 takes elements 0 and 1, class 1
  // elements 2 and 3, class 4 elements 8 and 9.
  for (int k = 0; k < 5; ++k) {
    a.gross[k] = v.values[2 * k];
    a.tax[k] = v.values[2 * k + 1];
    if (cents(a.gross[k]) != 0) ++a.classes;
    // With 119.00 and 107.00 the sum is 22600 cents: an order total of 226.05 is 5 cents off and
    // passes, while 226.06 is 6 off and the order is refused.
    sum += cents(a.gross[k]);
  }
  // A cent per class may go to rounding; more means a total outside the five
  // classes (a customer without VAT, a class above 4).
  if (std::llabs(sum - cents(v.value0)) > 5)
    return std::string("die Beträge der Steuersätze ergeben nicht die Auftragssumme");
  return std::nullopt;
}

// Called inside a unit's transaction and before its first row. The larger of the run's own counter
// and the table's next number is taken, so a counter is not set back below numbers the run has
// already given out.
void OrderImport::startUnitNumbers() {
  // Inside a group only this run writes the year's tables (the group's
  // transaction holds the write lock from its first row on), so the maxima
  // are read once per group.
  if (m_groupNumbered) return;
  m_groupNumbered = true;
  db::Query& q = *m_q;
  ImportNextDocumentNo = std::max(ImportNextDocumentNo, posting::NextDocumentNumber(q));
  ImportNextBuchNr = std::max(ImportNextBuchNr, posting::NextBuchNr(q, posting::kBatchTable));
}

// An order with unusable amounts is listed and the run goes on, whereas an exception from the
// booking ends the run. An order without an amount in any class is passed over without a row, a
// log line or a mark.
void OrderImport::bookSale(std::int32_t rec, std::int32_t customerRec, const std::string& number, Mark& mark) {
  ClassAmounts a;
  if (auto reason = readAmounts(m_dll, rec, customerRec, a)) {
    m_out.listed.push_back({rec, number, *reason});
    return;
  }
  if (a.classes == 0) return;
  // The date can be used unchecked: processOrder() calls this after the same text of the same
  // order was read as a valid date.
  const auto date = libraryDate(m_dll.DllGetData("{AUFTRAG.DATUM}"));
  const std::int32_t day = db::toDayNumber(*date);

  // The rows are written by the lambda because the customer's account is known only once
  // bookUnit() has opened the transaction. The order's mark gets the last document number of the
  // unit.
  mark.saleDocument = bookUnit(rec, customerRec, number, Kind::Sale, [&](std::int32_t party) {
    for (int k = 0; k < 5; ++k) {
      if (cents(a.gross[k]) == 0) continue;
      const auto& account = m_classAccounts[m_s.classMap[k]];
      // Reached by a class whose rate text is 0, which may lack a tax account, when the order
      // still carries tax in it.
      if (cents(a.tax[k]) != 0 && account.taxAccount <= 0)
        throw Error("Auftrag " + number + ": das Buchkonto " + std::to_string(account.number) +
                    " hat kein Steuerkonto; die Steuer ginge verloren.");
      AppendImportPosting(Kind::Sale, party, account.number, account.taxAccount, a.classes, a.gross[k], a.tax[k], day);
    }
  }).last;
  ++m_out.sales;
}

// The callback has to append at least one row, or the range would end before it begins; both
// callers make sure of that by returning early when no class has an amount.
OrderImport::LogEntry OrderImport::bookUnit(std::int32_t rec, std::int32_t customerRec, const std::string& number,
                                            Kind kind, const std::function<void(std::int32_t party)>& rows) {
  // The unit's rows, its new account and its log line go in together; a failure
  // also gives back the numbers it had taken.
  const auto saved = std::make_tuple(ImportNextDocumentNo, ImportNextBuchNr, ImportNextAccountNo);
  try {
    db::Transaction unit(m_s.dataDir);
    const std::int32_t party = ImportCustomerAccount(customerRec);
    startUnitNumbers();
    // Each appended row moves the counter on by one. With the counter at 120 and two rows, first
    // is 120, the counter ends at 122 and the range logged is 120 to 121.
    const std::int32_t first = ImportNextDocumentNo;
    rows(party);
    const LogEntry entry{first, ImportNextDocumentNo - 1};
    writeLog(rec, number, kind, entry);
    unit.commit();
    // Entered after the commit, so the map does not name a unit that was rolled back.
    m_log[{rec, number, static_cast<int>(kind)}] = entry;
    return entry;
  } catch (...) {
    // The counters return to their values from before the unit. The remembered accounts are
    // dropped as a whole, because one of them may have been created in the transaction that was
    // just undone.
    std::tie(ImportNextDocumentNo, ImportNextBuchNr, ImportNextAccountNo) = saved;
    m_customerAccounts.clear();
    throw;
  }
}

// Books the full gross of each class against the payment account, then a discount row per class if
// less was paid, and finally closes the order's sale rows. The sale itself may have been booked in
// this run or an earlier one.
void OrderImport::bookPayment(std::int32_t rec, std::int32_t customerRec, const std::string& number, Mark& mark) {
  ClassAmounts a;
  if (auto reason = readAmounts(m_dll, rec, customerRec, a)) {
    m_out.listed.push_back({rec, number, *reason});
    return;
  }
  if (a.classes == 0) return;
  const auto date = libraryDate(m_dll.DllGetData("{AUFTRAG.BEARDATUM}"));
  const std::int32_t day = db::toDayNumber(*date);
  const std::int32_t payAccount =
      m_paymentAccounts[m_s.paymentMap[paymentTypeIndex(m_dll.DllGetData("{AUFTRAG.VERSANDART}"))]].number;
  // A text that reads as 0 leads to no discount, just like a payment of the full sum or more: the
  // order then counts as paid in full.
  const std::int64_t paid = cents(app::StrToRealLoose(app::TrimStr(m_dll.DllGetData("{AUFTRAG.BEGLICHEN}"))));

  mark.paymentDocument = bookUnit(rec, customerRec, number, Kind::Payment, [&](std::int32_t party) {
    std::int64_t sum = 0;
    int lastClass = 0;
    for (int k = 0; k < 5; ++k) {
      if (cents(a.gross[k]) == 0) continue;
      sum += cents(a.gross[k]);
      lastClass = k;
      AppendImportPosting(Kind::Payment, payAccount, party, 0, a.classes, a.gross[k], 0, day);
    }
    // Paid less than invoiced: the difference is a discount on each class in
    // proportion to its gross amount, the last class taking the cent remainder,
    // so the payment account shows what was paid and the party is settled.
    if (paid > 0 && paid < sum) {
      // Classes of 119.00 (tax 19.00) and 107.00 (tax 7.00) make 22600 cents; if 22148 were paid,
      // the discount is 452. The shares are 11900 * 452 / 22600 = 238 and 214, and the tax in them
      // is 38 and 14.
      const std::int64_t discount = sum - paid;
      std::int64_t given = 0;
      for (int k = 0; k < 5; ++k) {
        const std::int64_t g = cents(a.gross[k]);
        if (g == 0) continue;
        // Rounding the shares separately could miss the total. For two classes of 100.00 each and
        // a discount of 5 cents, the first gets 2.5 rounded to 3, and the last gets 5 - 3 = 2
        // instead of another 3.
        const std::int64_t share =
            k == lastClass ? discount - given : std::llround(static_cast<double>(g) * discount / sum);
        given += share;
        const std::int64_t taxShare = std::llround(static_cast<double>(cents(a.tax[k])) * share / g);
        const auto& account = m_classAccounts[m_s.classMap[k]];
        AppendImportPosting(Kind::Discount, account.number, payAccount, account.taxAccount, a.classes,
                            static_cast<double>(share) / 100.0, static_cast<double>(taxShare) / 100.0, day);
      }
    }
    // Part of the same unit, so the sale rows do not stay closed if the payment is rolled back.
    settleSale(rec, number, party);
  }).last;
  ++m_out.payments;
}

std::string settleStatement(const char* table) {
  // The range of document numbers leads ("+" keeps the accounts' indexes out):
  // through them each payment would walk every row of a collective account.
  return std::string("UPDATE ") + table +
         " SET Offen = '0' WHERE Buchungsnummer BETWEEN ? AND ? AND (+Soll = ? OR +Haben = ?)";
}

// The sale rows of the order, found by their document numbers and the party's
// account, are no longer open.
void OrderImport::settleSale(std::int32_t rec, const std::string& number, std::int32_t party) {
  // The log gives the full range of a split sale, for example 120 to 121. Without a log entry the
  // book number stored in the order serves as both ends, and if that is not positive there is
  // nothing to close.
  std::int32_t first = 0;
  std::int32_t last = 0;
  if (const auto it = m_log.find({rec, number, static_cast<int>(Kind::Sale)}); it != m_log.end()) {
    first = it->second.first;
    last = it->second.last;
  } else {
    first = last = m_dll.DllGetOrderBookNo1();
  }
  if (last <= 0) return;
  db::Query& q = *m_q;
  // The party is bound twice, because its account stands on the debit side of a sale and on the
  // credit side of a purchase.
  for (const char* table : {posting::kBatchTable, posting::kJournalTable})
    execute(q, settleStatement(table), {integer(first), integer(last), integer(party), integer(party)});
}

// Runs inside the unit's transaction, before its commit, so a log line and the rows it names exist
// together or not at all.
void OrderImport::writeLog(std::int32_t rec, const std::string& number, Kind kind, const LogEntry& entry) {
  db::Query& q = *m_q;
  execute(q, "INSERT OR REPLACE INTO FAKT_LOG (Verzeichnis, Modus, Satz, Auftrag, Art, VonNr, BisNr) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
          {text(m_s.invoicingDir), integer(m_s.mode), integer(rec), text(number), integer(static_cast<int>(kind)),
           integer(entry.first), integer(entry.last)});
}

// Finds the next free account number. The first call of a run starts one above the highest number
// in the class; later calls go on from the counter, which works because the mode, and so the
// class, is fixed for the run.
std::int32_t OrderImport::newAccountNumber(std::int32_t accountClass) {
  db::Query& q = *m_q;
  if (ImportNextAccountNo == 0) {
    ImportNextAccountNo = accountClass == 4 ? kFirstDebtor : kFirstCreditor;
    // MAX returns a row even when no account matches, with NULL in it; the starting number set
    // above then stands.
    firstRow(q, "SELECT MAX(Kontonummer) As Summe FROM KONTEN WHERE Ebene0 = ?", {integer(accountClass)},
             [&](db::Query& r) {
               if (!r.fieldByName("Summe").isNull()) ImportNextAccountNo = r.fieldByName("Summe").asInteger() + 1;
             });
  }
  // The maximum covers one class, so the number after it may belong to an account of another
  // class. The loop steps over taken numbers until one is free.
  while (firstRow(q, "SELECT Kontonummer FROM KONTEN WHERE Kontonummer = ?", {integer(ImportNextAccountNo)},
                  [](db::Query&) {}))
    ++ImportNextAccountNo;
  return ImportNextAccountNo;
}

std::int32_t OrderImport::ImportCustomerAccount(std::int32_t customerRec) {
  // Needed with a collective account too: the posting text reads the customer number from the
  // library's customer buffer.
  m_dll.DllLoadCustomer(customerRec);
  if (m_s.useCollective) return m_s.collectiveAccount;
  const std::int32_t accountClass = isSalesMode(m_s.mode) ? 4 : 5;
  const std::string customer = app::TrimStr(m_dll.DllGetData("{KUNDEN.NUMMER}"));
  if (const auto known = m_customerAccounts.find(customer); known != m_customerAccounts.end()) return known->second;
  const std::int32_t account = lookUpOrCreateAccount(customer, accountClass);
  // An empty customer number is not remembered, or different customers without a number would
  // share one account.
  if (!customer.empty()) m_customerAccounts[customer] = account;
  return account;
}

std::int32_t OrderImport::lookUpOrCreateAccount(const std::string& customer, std::int32_t accountClass) {
  // Kundennummer is a number field; a customer number that is no number
  // matches no address.
  const double customerValue = app::StrToRealLoose(customer);
  // A text that cannot be read gives 0, just like a real zero. So 0 counts as a number if the text
  // consists of nothing but zeros, dots and commas: "0,00" is one, "abc" is not.
  const bool numeric = !customer.empty() && (customerValue != 0 || customer.find_first_not_of("0.,") == std::string::npos);
  db::Query& q = *m_q;
  if (numeric) {
    std::int32_t account = 0;
    // The join accepts an address only if its account exists in the wanted class, so a customer
    // known as a creditor does not receive sales. The sort makes the choice among several matches
    // the same each time.
    if (firstRow(q,
                 "SELECT a.Kontonummer FROM ADRESSEN a JOIN KONTEN k ON k.Kontonummer = a.Kontonummer "
                 "WHERE a.Kundennummer = ? AND k.Ebene0 = ? ORDER BY a.Kundennummer, a.Kontonummer, a.PLZ",
                 {Value{customerValue}, integer(accountClass)},
                 [&](db::Query& r) { account = r.fieldByName("Kontonummer").asInteger(); }))
      return account;
  }

  const std::int32_t number = newAccountNumber(accountClass);
  auto get = [&](const char* name) { return m_dll.DllGetData(name); };
  masterdata::NewCustomerAccount account;
  account.number = number;
  account.name = "Nr:" + get("{KUNDEN.NUMMER}") + " " + get("{KUNDEN.FIRMA}") + " " + get("{KUNDEN.VName}") + " " +
                 get("{KUNDEN.POrt}");
  account.accountClass = accountClass;
  account.bank = get("{KUNDEN.BANK}");
  account.bankCode = get("{KUNDEN.BANKLEITZAHL}");
  account.bankAccount = get("{KUNDEN.KONTONUMMER}");
  // Storing the number on the address lets the query above find this account in the next run. A
  // number that is not numeric stays out, so such a customer is recognised within one run through
  // the remembered accounts.
  if (numeric) account.customerNumber = customerValue;
  account.firm = get("{KUNDEN.FIRMA}");
  account.surname = get("{KUNDEN.NAME}");
  account.firstName = get("{KUNDEN.VORNAME}");
  account.street = get("{KUNDEN.STRASSE}");
  account.country = get("{KUNDEN.LAND}");
  account.postcode = get("{KUNDEN.PLZ}");
  account.town = get("{KUNDEN.ORT}");
  account.phone = get("{KUNDEN.TELEFON}");
  account.fax = get("{KUNDEN.TELEFAX}");
  masterdata::createCustomerAccount(q, account);
  // Moved on once the account is created; if the unit fails later, bookUnit() sets the counter
  // back.
  ++ImportNextAccountNo;
  return number;
}

// Writes one batch row from the order and customer now in the library's buffers. accountA and
// accountB are the debit and credit accounts as seen for a sale; for purchases the two sides are
// swapped here, so the callers need not distinguish the modes.
void OrderImport::AppendImportPosting(Kind kind, std::int32_t accountA, std::int32_t accountB,
                                      std::int32_t taxAccount, int classes, double gross, double tax,
                                      std::int32_t date) {
  posting::TPostingRow row;
  row.BuchNr = ImportNextBuchNr;
  row.Buchungsnummer = ImportNextDocumentNo;
  row.Datum = date;
  row.Brutto = app::RoundReal(gross, 2);
  row.Netto = app::RoundReal(gross - tax, 2);
  // The tax is the difference of the rounded amounts, so net and tax add up to the gross to the
  // cent. A gross of 10.00 with a tax of 1.5966 gives a net of 8.40 and a tax of 1.60.
  row.USTBetrag = static_cast<double>(cents(row.Brutto) - cents(row.Netto)) / 100.0;
  if (classes > 1) row.Splittnummer = row.BuchNr;
  std::string words;
  if (!isSalesMode(m_s.mode)) {
    words = "Bestellung: Bestellnr:" + m_dll.DllGetData("{AUFTRAG.NUMMER}") +
            " Liefernr:" + m_dll.DllGetData("{KUNDEN.NUMMER}");
    // A purchase debits the expense account and credits the supplier: bookSale() passes the party
    // as accountA, which lands in Haben.
    row.Soll = accountB;
    row.Haben = accountA;
    // A discount on an order reduces the input tax, on the credit side.
    if (taxAccount > 0) (kind == Kind::Discount ? row.USTHabenKonto : row.USTSollKonto) = taxAccount;
  } else {
    const char* word = kind == Kind::Sale ? "Verkauf:" : kind == Kind::Payment ? "Bezahlung:" : "Skonto:";
    words = std::string(word) + " Rechnr:" + m_dll.DllGetData("{AUFTRAG.RECHNUNGSNUMMER}") +
            " Kundennr:" + m_dll.DllGetData("{KUNDEN.NUMMER}") + " Aufnr:" + m_dll.DllGetData("{AUFTRAG.NUMMER}");
    row.Soll = accountA;
    row.Haben = accountB;
    // A sale puts its tax on the credit side; a discount takes part of it back and so uses the
    // debit side. Payments pass tax account 0 and set neither.
    if (taxAccount > 0) (kind == Kind::Discount ? row.USTSollKonto : row.USTHabenKonto) = taxAccount;
  }
  if (classes > 1) words = "Splittbuchung: " + words;
  // Cut after the prefix has been added, so a text that is too long loses its end and keeps the
  // word that names the booking.
  row.Buchungstext = cut(words, 60);
  // Sale rows carry the order number here as their open item until settleSale() sets the field to
  // '0'; payment and discount rows do not get one.
  if (kind == Kind::Sale) row.Offen = cut(m_dll.DllGetData("{AUFTRAG.NUMMER}"), 20);

  const auto values = posting::postingValues(row);
  execute(*m_q, m_insertStatement, {values.begin(), values.end()});
  // Both counters move once the insert has succeeded, and bookUnit() derives the unit's last
  // document number from this step.
  ++ImportNextBuchNr;
  ++ImportNextDocumentNo;
}

// Marks the orders of a committed group in the library. It can be called with nothing pending and
// then does nothing.
void OrderImport::flushGroup() {
  std::vector<Mark> marks;
  // The list is emptied before the first library call, so if a save fails, the marks are not tried
  // again by a later flush in the same run.
  marks.swap(m_pending);
  for (const Mark& mark : marks) {
    std::int32_t customerRec = 0;
    // The buffer holds whichever order was read last, so the order is loaded again; without this
    // the mark would be set on another record's data.
    m_dll.DllLoadOrder(mark.record, customerRec);
    std::int16_t fibu = m_dll.DllOrderStatus2();
    if (mark.saleDocument > 0) {
      // Works on the status just read, so a bit set in an earlier run is kept when the second kind
      // is added.
      fibu = m_dll.DllSetBit(fibu, kSaleBooked);
      m_dll.DllSetOrderBookNo1(mark.saleDocument);
    }
    if (mark.paymentDocument > 0) {
      fibu = m_dll.DllSetBit(fibu, kPaymentBooked);
      m_dll.DllSetOrderBookNo2(mark.paymentDocument);
    }
    m_dll.DllSetOrderStatus2(fibu);
    // The rows are committed by now and are not taken back. This order and those after it stay
    // unmarked, and the next run finds them in the log through remarkFromLog().
    if (m_dll.DllSaveOrder(mark.record) == 0)
      throw Error("Auftrag " + mark.number +
                  " ist gebucht, konnte aber nicht als gebucht markiert werden; der nächste Import holt das nach.");
  }
}

}  // namespace bex::exchange
