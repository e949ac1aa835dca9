# Chart of accounts, account picker, addresses and bank data. bex_accounts: the
# classification cascade, the account lists, the guard on accounts in use and
# the address storage; no Qt.
# bex_accounts_forms: the account editor, the picker, the address and bank-data
# forms (Qt, platform/ui, the frame).
set(BEX_ACCOUNTS_DIR ${CMAKE_CURRENT_LIST_DIR})

# bex_rates: the look-up of keys still in use, shared with the rate guard.
bex_core_library(bex_accounts
  SOURCES
    ${BEX_ACCOUNTS_DIR}/account_levels.cpp
    ${BEX_ACCOUNTS_DIR}/account_search.cpp
    ${BEX_ACCOUNTS_DIR}/account_usage.cpp
    ${BEX_ACCOUNTS_DIR}/addresses.cpp
  LIBS bex_rates bex_helpers bex_db)

bex_add_gtest(bex_accounts_test
  SOURCES
    ${BEX_ACCOUNTS_DIR}/account_levels_test.cpp
    ${BEX_ACCOUNTS_DIR}/account_search_test.cpp
    ${BEX_ACCOUNTS_DIR}/account_usage_test.cpp
    ${BEX_ACCOUNTS_DIR}/addresses_test.cpp
  LIBS bex_accounts bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")

bex_form_library(bex_accounts_forms
  SOURCES
    ${BEX_ACCOUNTS_DIR}/forms/kontenbearbeitung.cpp
    ${BEX_ACCOUNTS_DIR}/forms/konten_suche.cpp
    ${BEX_ACCOUNTS_DIR}/forms/account_list_view.cpp
    ${BEX_ACCOUNTS_DIR}/forms/adress_form.cpp
    ${BEX_ACCOUNTS_DIR}/forms/bank_form.cpp
    ${BEX_ACCOUNTS_DIR}/forms/save_discard_buttons.cpp
    ${BEX_ACCOUNTS_DIR}/forms/accounts_forms.cpp
  LIBS bex_accounts bex_app_forms bex_ui)

bex_add_qtest(bex_accounts_forms_test
  SOURCES ${BEX_ACCOUNTS_DIR}/forms/accounts_forms_test.cpp
  LIBS bex_accounts_forms bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")
