#pragma once
// Booking the invoicing and till programs' sales and payments, and the
// purchase orders, into the batch STAPEL of the year, through the order-data
// library. New customers and suppliers get an account and an address.
//
// Each order is booked once: the rows of a unit (an order's sale, or its
// payment with its discount rows), its new account and address, and its line
// in the import log FAKT_LOG commit together, and only after that commit is
// made durable are the booked bits and document numbers saved into the order.
// A crash in between leaves the order logged but unmarked; the next run marks
// it from the log without booking it again.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/context.h"
#include "exchange/order_data.h"

namespace bex::app {
class ProgressReporter;
}
namespace bex::db {
class Query;
class Transaction;
}

namespace bex::exchange {

inline constexpr const char* kCollectiveMissing = "Das angegebene Kunden/Lieferranten-Konto existiert nicht!";
inline constexpr const char* kLibraryLocked = "z.Z. kein Zugriff möglich: Faktura ist gesperrt durch einen Benutzer!";
inline constexpr const char* kNoOrders =
    "Keine Aufträge gefunden! Überprüfen Sie das Verzeichnis,ob sich dort wirklich Bex-Faktura/Bex-Kasse befinden!";
inline constexpr const char* kOtherImportRunning = "Diese Daten werden gerade von einem anderen Import eingebucht.";
inline constexpr const char* kImportLogTable = "FAKT_LOG";
inline constexpr const char* kLockFileName = "VODI_IMP.LCK";

// Open modes of the library, and the import modes of the dialog.
inline constexpr std::int32_t kInvoicingSales = 0;
inline constexpr std::int32_t kOrders = 2;
inline constexpr std::int32_t kTillSales = 5;
inline bool isSalesMode(std::int32_t mode) { return mode != kOrders; }

// Bits of the order status word and of VodiStatus.
inline constexpr std::int32_t kOrderClosed = 1;
inline constexpr std::int32_t kOrderCancelled = 5;
inline constexpr std::int32_t kInvoicePrinted = 7;
inline constexpr std::int32_t kSaleBooked = 1;
inline constexpr std::int32_t kPaymentBooked = 2;

// The payment types of the dialog's list, in their order; the last one takes
// every text that names none of the others.
inline constexpr std::array<const char*, 11> kPaymentTypes = {
    "Nachnahme", "Rechnung", "Bar", "Vorkasse", "Scheck", "Lastschrift", "Einzug", "Karte", "Komission", "Tausch",
    "sonstiges"};
// The position in kPaymentTypes of the last type whose text occurs in text.
int paymentTypeIndex(const std::string& text);

// One account the dialog's lists offer.
struct ImportAccount {
  std::int32_t number = 0;
  std::string name;
  std::int32_t taxAccount = 0;  // Steuerkonto of its rate; 0 = none
  std::string listText() const;  // "<number> <name>"
};

// The Steuerkonto of the MWST row with that MwSt_Satz, 0 when there is none.
std::int32_t TaxAccountOfRate(const std::string& dataDir, const std::string& rateKey);
// The revenue accounts (sales modes, Ebene2 = 1) or the order accounts (order
// mode, Ebene2 = 4) in account order, with the tax accounts of their rates.
std::vector<ImportAccount> classAccounts(const std::string& dataDir, std::int32_t mode);
// The cash and bank accounts (Ebene2 = 17) in account order.
std::vector<ImportAccount> paymentAccounts(const std::string& dataDir);

// What the dialog hands to a run.
struct ImportSettings {
  std::int32_t mode = kInvoicingSales;
  std::int32_t fiscalYear = 0;
  std::string dataDir;       // the year directory
  std::string invoicingDir;  // the invoicing or till program's data folder
  bool useCollective = false;
  std::int32_t collectiveAccount = 0;  // customer account (sales) or supplier account (orders)
  app::AccountMap classMap{};          // list position per VAT class (SalesAccountMap or OrderAccountMap)
  app::AccountMap paymentMap{};        // list position per payment type
};

// An order the run left alone, with the reason.
struct ListedOrder {
  std::int32_t record = 0;
  std::string number;
  std::string reason;
  std::string line() const;  // "Auftrag <number>: <reason>"
};

struct ImportOutcome {
  int sales = 0;        // sale units booked
  int payments = 0;     // payment units booked
  int remarked = 0;     // units marked from the log without new rows
  bool noOrders = false;  // the library found no orders (kNoOrders)
  bool cancelled = false;
  std::vector<ListedOrder> listed;
};

// One opening of the import dialog: its counters continue across the runs of
// that opening and restart from the tables with the next one.
class OrderImport {
 public:
  explicit OrderImport(IOrderData& library);
  ~OrderImport();

  // The run. Throws bex::Error with the message the user sees when the run is
  // refused before any order (collective account, lists and maps, lock,
  // library locked), bex::SilentAbort when the library refused its path (it
  // showed its own alert), and bex::Error when a unit fails: that unit is
  // rolled back, everything before it stays booked and marked. The library is
  // closed on every path once it was opened.
  ImportOutcome run(const ImportSettings& settings, app::ProgressReporter& progress);

  // True once the last run got past its checks into the orders: a failure
  // after that is an error of the run, before it a refusal of its settings.
  bool reachedOrders() const { return m_reachedOrders; }

  std::int32_t ImportNextDocumentNo = 0;
  std::int32_t ImportNextBuchNr = 0;

 private:
  struct LogEntry {
    std::int32_t first = 0;  // first and last document number of the unit
    std::int32_t last = 0;
  };
  struct Mark {
    std::int32_t record = 0;
    std::string number;
    std::int32_t saleDocument = 0;     // > 0: set SaleBooked and VodiBookingNo1
    std::int32_t paymentDocument = 0;  // > 0: set PaymentBooked and VodiBookingNo2
  };
  enum class Kind { Sale = 1, Payment = 2, Discount = 3 };
  using LogKey = std::tuple<std::int32_t, std::string, int>;  // record, order number, kind

  void checkBeforeLoop();
  void loadLog();
  void processOrder(std::int32_t rec);
  // True when the unit was found logged with its rows and only needs its mark.
  bool remarkFromLog(std::int32_t rec, const std::string& number, Kind kind, Mark& mark);
  void bookSale(std::int32_t rec, std::int32_t customerRec, const std::string& number, Mark& mark);
  void bookPayment(std::int32_t rec, std::int32_t customerRec, const std::string& number, Mark& mark);
  // Runs rows(party) with the unit's account, numbers and log line in one transaction.
  LogEntry bookUnit(std::int32_t rec, std::int32_t customerRec, const std::string& number, Kind kind,
                    const std::function<void(std::int32_t party)>& rows);
  std::int32_t ImportCustomerAccount(std::int32_t customerRec);
  std::int32_t lookUpOrCreateAccount(const std::string& customer, std::int32_t accountClass);
  std::int32_t newAccountNumber(std::int32_t accountClass);
  void AppendImportPosting(Kind kind, std::int32_t accountA, std::int32_t accountB, std::int32_t taxAccount,
                           int classes, double gross, double tax, std::int32_t date);
  void startUnitNumbers();
  void writeLog(std::int32_t rec, const std::string& number, Kind kind, const LogEntry& entry);
  void settleSale(std::int32_t rec, const std::string& number, std::int32_t party);
  void flushGroup();

  IOrderData& m_dll;
  ImportSettings m_s;
  std::vector<ImportAccount> m_classAccounts;
  std::vector<ImportAccount> m_paymentAccounts;
  std::int32_t ImportNextAccountNo = 0;
  std::map<LogKey, LogEntry> m_log;
  std::vector<Mark> m_pending;
  db::Transaction* m_group = nullptr;
  std::unique_ptr<db::Query> m_q;
  bool m_groupNumbered = false;
  bool m_reachedOrders = false;
  // Customer number -> account, for this run: each customer is looked up once.
  std::map<std::string, std::int32_t> m_customerAccounts;
  std::string m_insertStatement;
  ImportOutcome m_out;
  std::string m_orderText;  // the texts of the current order for the posting texts
  std::string m_customerNumber;
  std::string m_invoiceNumber;
};

// The statement that marks an order's sale rows in table (STAPEL or BUCHUNG)
// as no longer open; parameters: first and last document number of the sale,
// the party's account twice.
std::string settleStatement(const char* table);

// The commit before orders are marked: on the disk when it returns, so that a
// crash after marking never finds a marked order without its rows.
void commitDurably(db::Transaction& transaction);

}  // namespace bex::exchange
