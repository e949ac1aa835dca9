#pragma once
// TBuchen, batch posting: postings are entered, browsed, changed and deleted
// in the batch (STAPEL), which booking out moves into the journal later. Every
// store, also by a navigator or by moving away from a changed row, runs the
// posting check.
#include "posting/forms/posting_entry_form.h"

namespace bex::posting {

class TBuchen : public TPostingEntryForm {
  Q_OBJECT
 public:
  explicit TBuchen(QWidget* parent = nullptr);
  ~TBuchen() override;

  // Key 0 recovers the rate of imported rows that carry tax without a rate key.
  void SelectRateForAccount(std::int32_t key);

  QPushButton* BitBtn1;  // "&Buchungsende"

 protected:
  // A batch-like form over another posting table (the templates).
  TBuchen(QWidget* parent, const char* objectName, const char* caption, const char* table, CheckVariant variant,
          AccountColumns columns);
  void selectRowRate(std::int32_t key) override { SelectRateForAccount(key); }
};

extern TBuchen* Buchen;

}  // namespace bex::posting
