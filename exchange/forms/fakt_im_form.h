#pragma once
// TFakt_Im_Form, "Daten aus einem anderen Bex-Programm einbuchen": which
// accounts the invoicing, till or order data is booked on, from which folder,
// and the run. Modeless; the run itself keeps the progress window on top.
#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "exchange/order_import.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace bex::app {
class ErrorList;
class ProgressReporter;
}  // namespace bex::app

namespace bex::exchange {

inline constexpr const char* kDllOutdated = "Kein Zugriff möglich, DLL veraltet!";

class TFakt_Im_Form : public QDialog {
  Q_OBJECT
 public:
  explicit TFakt_Im_Form(QWidget* parent = nullptr);
  ~TFakt_Im_Form() override;

  // From the main menu: resets the counters, refuses while the library is
  // refused, starts the library at invoicingDir and shows the dialog modeless.
  void OpenImportDialog(const std::string& invoicingDir, std::int32_t mode);

  void FormShow();
  void FillRateCombo();
  // "Daten ein&buchen".
  void BitBtn1Click();

  QRadioButton* RadioButton1;  // "für jeden Kunden/Lieferranten ein Konto anlegen"
  QRadioButton* RadioButton2;  // "Kunden/Lieferranten auf folgende Konten buchen:"
  QLineEdit* TKunden;
  QLineEdit* TLieferrant;
  QPushButton* KundenListe;
  QPushButton* LieferrantListe;
  QComboBox* TMWST;
  QComboBox* TKonto;
  QComboBox* TZArt;
  QComboBox* TBank;
  QPushButton* DirButton;  // caption: the data folder
  QPushButton* BitBtn1;    // "Daten ein&buchen"
  QPushButton* BitBtn2;    // "&Abbruch"

  // The library; tests put a fake in.
  std::unique_ptr<IOrderData> library;
  // Windows of the run; the program's TWarten and TFehler unless set.
  app::ProgressReporter* progress = nullptr;
  app::ErrorList* errors = nullptr;
  // The account picker and the folder chooser; tests replace them.
  std::function<std::string()> chooseAccount;
  std::function<std::pair<bool, std::string>(const std::string&)> chooseDirectory;

  std::int32_t ImportMode = kInvoicingSales;
  std::string ImportDataDir;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void done(int result) override;

 private:
  void FormClose();
  app::AccountMap& classMap();
  std::unique_ptr<OrderImport> m_import;
  std::vector<ImportAccount> m_classAccounts;
  std::vector<ImportAccount> m_paymentAccounts;
  bool m_filling = false;
};

extern TFakt_Im_Form* Fakt_Im_Form;

}  // namespace bex::exchange
