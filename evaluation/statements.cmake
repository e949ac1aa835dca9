# The profit-and-loss statement and the balance sheet: the hierarchy walk and the
# statement texts (bex_statements, no Qt).
bex_core_library(bex_statements
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/statement_text.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statements.cpp
  LIBS bex_evaluation bex_helpers bex_db)

bex_add_gtest(bex_statements_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/statement_text_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statements_test.cpp
  LIBS bex_statements bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")

# The two statement forms on their shared base (bex_statements_forms).
bex_form_library(bex_statements_forms
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/forms/statement_form.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/bilanz.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/gv_rech.cpp
    ${CMAKE_CURRENT_LIST_DIR}/forms/statement_forms.cpp
  LIBS bex_statements bex_evaluation_forms bex_app_forms bex_printer_text)

bex_add_qtest(bex_statements_forms_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms/statement_forms_test.cpp
  LIBS bex_statements_forms DATA_DIR "${BEX_DATA_DIR}")

bex_add_benchmark(bex_statements_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/statements_bench.cpp
  LIBS bex_statements bex_clients bex_templates SQLite::SQLite3 DATA_DIR "${BEX_DATA_DIR}")
