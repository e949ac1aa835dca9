#pragma once
// TMacros, the posting templates: stored postings without date and tax
// (rent, leasing) in MACRO, numbered by their own template numbers and
// applied in the dialog and batch forms with "Macro".
#include "posting/forms/buchen.h"

namespace bex::posting {

class TMacros : public TBuchen {
  Q_OBJECT
 public:
  explicit TMacros(QWidget* parent = nullptr);
  ~TMacros() override;
};

extern TMacros* Macros;

}  // namespace bex::posting
