# The report data layer, print settings and shipped projects (bex_report_data:
# no Qt; platform/report's core, platform/db, the context) and the print and
# designer dialogs (bex_report_forms: Qt, platform/report's Qt part).
set(BEX_REPORT_EVAL_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_report_data
  SOURCES
    ${BEX_REPORT_EVAL_DIR}/report_data_layer.cpp
    ${BEX_REPORT_EVAL_DIR}/report_print_settings.cpp
    ${BEX_REPORT_EVAL_DIR}/report_projects.cpp
  LIBS bex_report_core bex_evaluation bex_app_core bex_db)

bex_add_gtest(bex_report_data_test
  SOURCES ${BEX_REPORT_EVAL_DIR}/report_data_layer_test.cpp ${BEX_REPORT_EVAL_DIR}/report_projects_test.cpp
    ${BEX_REPORT_EVAL_DIR}/report_projects_golden_test.cpp
  LIBS bex_report_data bex_templates DATA_DIR "${BEX_DATA_DIR}")

bex_form_library(bex_report_forms
  SOURCES
    ${BEX_REPORT_EVAL_DIR}/forms/druckeinstellung.cpp
    ${BEX_REPORT_EVAL_DIR}/forms/druckerausgabe.cpp
  LIBS bex_report_data bex_report bex_app_forms)

bex_add_qtest(bex_report_forms_test SOURCES ${BEX_REPORT_EVAL_DIR}/forms/report_forms_test.cpp
  LIBS bex_report_forms bex_templates DATA_DIR "${BEX_DATA_DIR}")

bex_add_benchmark(bex_report_bench SOURCES ${BEX_REPORT_EVAL_DIR}/report_bench.cpp
  LIBS bex_report_data bex_templates SQLite::SQLite3 DATA_DIR "${BEX_DATA_DIR}")
