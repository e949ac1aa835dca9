# The statements behind the journals and the balance list (bex_journals, no Qt).
bex_core_library(bex_journals
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/journals.cpp
  LIBS bex_evaluation bex_helpers bex_app_core bex_db)

bex_add_gtest(bex_journals_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/journals_test.cpp
  LIBS bex_journals bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")

# The VAT return form, the balance list, both journals and the own SQL query,
# with the period-form frame and list pieces they share
# (bex_journals_forms).
bex_form_library(bex_journals_forms
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/forms/amount_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/evaluation_run.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/journal_list.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/period_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/buch_journal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/konto_journal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/saldenliste.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/sql_abfrage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/ust_voranmeldung.cpp
  LIBS bex_journals bex_report_forms bex_evaluation_forms bex_posting bex_accounts_forms bex_ui bex_app_forms)

bex_add_qtest(bex_journals_forms_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms/journals_forms_test.cpp
  LIBS bex_evaluation_registration bex_journals_forms bex_report bex_clients bex_templates
  DATA_DIR "${BEX_DATA_DIR}")

bex_add_qtest(bex_error_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms/error_window_test.cpp
  LIBS bex_evaluation_registration bex_journals_forms bex_statements_forms bex_clients bex_templates
  DATA_DIR "${BEX_DATA_DIR}")

# The registration of all evaluation forms (bex_evaluation_registration).
bex_form_library(bex_evaluation_registration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms/evaluation_forms.cpp
  LIBS bex_report_forms bex_statements_forms bex_journals_forms bex_app_forms)

bex_add_benchmark(bex_journals_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/journals_bench.cpp
  LIBS bex_journals bex_clients bex_templates SQLite::SQLite3 DATA_DIR "${BEX_DATA_DIR}")
