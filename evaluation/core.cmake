# The evaluation core: no Qt.
set(BEX_EVALUATION_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_evaluation
  SOURCES
    ${BEX_EVALUATION_DIR}/account_index.cpp
    ${BEX_EVALUATION_DIR}/account_nature.cpp
    ${BEX_EVALUATION_DIR}/balances.cpp
    ${BEX_EVALUATION_DIR}/evaluation_state.cpp
    ${BEX_EVALUATION_DIR}/period.cpp
    ${BEX_EVALUATION_DIR}/postings.cpp
    ${BEX_EVALUATION_DIR}/program_files.cpp
    ${BEX_EVALUATION_DIR}/report_values.cpp
    ${BEX_EVALUATION_DIR}/vat_labels.cpp
    ${BEX_EVALUATION_DIR}/vat_return.cpp
  LIBS bex_app_core bex_helpers bex_db bex_intl)

bex_add_gtest(bex_evaluation_test
  SOURCES
    ${BEX_EVALUATION_DIR}/account_nature_test.cpp
    ${BEX_EVALUATION_DIR}/balances_test.cpp
    ${BEX_EVALUATION_DIR}/vat_return_test.cpp
    ${BEX_EVALUATION_DIR}/vat_labels_test.cpp
    ${BEX_EVALUATION_DIR}/report_values_test.cpp
    ${BEX_EVALUATION_DIR}/period_test.cpp
    ${BEX_EVALUATION_DIR}/program_files_test.cpp
  LIBS bex_evaluation bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")

bex_add_benchmark(bex_evaluation_bench
  SOURCES ${BEX_EVALUATION_DIR}/evaluation_bench.cpp
  LIBS bex_evaluation bex_clients bex_templates SQLite::SQLite3 DATA_DIR "${BEX_DATA_DIR}")

bex_add_fuzzer(bex_report_values_fuzz SOURCES ${BEX_EVALUATION_DIR}/report_values_fuzz.cpp LIBS bex_evaluation)
