# Tables written as separated text: the core (no Qt) and TExport_Form.
set(BEX_EXPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_text_export SOURCES ${BEX_EXPORT_DIR}/text_export.cpp LIBS bex_db bex_intl bex_app_core)
bex_add_gtest(bex_text_export_test SOURCES ${BEX_EXPORT_DIR}/text_export_test.cpp LIBS bex_text_export)

bex_form_library(bex_export_forms
  SOURCES ${BEX_EXPORT_DIR}/forms/export_form.cpp
  LIBS bex_text_export bex_app_forms bex_clients)
bex_add_qtest(bex_export_form_test SOURCES ${BEX_EXPORT_DIR}/forms/export_form_test.cpp LIBS bex_export_forms)

bex_add_benchmark(bex_text_export_bench
  SOURCES ${BEX_EXPORT_DIR}/text_export_bench.cpp LIBS bex_text_export bex_templates SQLite::SQLite3
  DATA_DIR "${BEX_DATA_DIR}")
