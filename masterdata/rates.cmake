# VAT rates and posting texts. bex_rates: the rate rules (key allocation, tax
# account check, list positions, delete guard) and the look-up of keys still in
# use that the account guard shares; no Qt. bex_rates_forms: the two
# editors and their registration (Qt, platform/ui).
set(BEX_RATES_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_rates
  SOURCES ${BEX_RATES_DIR}/vat_rates.cpp ${BEX_RATES_DIR}/key_references.cpp
  LIBS bex_helpers bex_db)

bex_add_gtest(bex_rates_test
  SOURCES ${BEX_RATES_DIR}/vat_rates_test.cpp
  LIBS bex_rates bex_templates bex_app_core DATA_DIR "${BEX_DATA_DIR}")

bex_form_library(bex_rates_forms
  SOURCES
    ${BEX_RATES_DIR}/forms/mwst_ein.cpp
    ${BEX_RATES_DIR}/forms/buchungstexte.cpp
    ${BEX_RATES_DIR}/forms/rates_forms.cpp
    ${BEX_RATES_DIR}/forms/year_table_editor.cpp
  LIBS bex_rates bex_app_forms bex_ui)

foreach(form mwst_ein buchungstexte)
  bex_add_qtest(bex_${form}_test
    SOURCES ${BEX_RATES_DIR}/forms/${form}_test.cpp ${BEX_RATES_DIR}/forms/rates_forms_test_support.h
    LIBS bex_rates_forms bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")
endforeach()
