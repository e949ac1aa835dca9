# Booking invoicing, till and order data into the batch (no Qt): the core and its tests.
set(BEX_IMPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_order_import SOURCES ${BEX_IMPORT_DIR}/order_import.cpp
  LIBS bex_order_data bex_posting bex_accounts bex_db bex_intl bex_helpers bex_app_core)
bex_add_gtest(bex_order_import_test
  SOURCES ${BEX_IMPORT_DIR}/order_import_test.cpp ${BEX_IMPORT_DIR}/fake_order_data.h
  LIBS bex_order_import bex_clients bex_templates merxdll_fixtures SQLite::SQLite3 DATA_DIR "${BEX_DATA_DIR}")

bex_add_benchmark(bex_order_import_bench
  SOURCES ${BEX_IMPORT_DIR}/order_import_bench.cpp
  LIBS bex_order_import bex_clients bex_templates merxdll_fixtures SQLite::SQLite3 DATA_DIR "${BEX_DATA_DIR}")

# TFakt_Im_Form and TVerzeichnis.
bex_form_library(bex_import_forms
  SOURCES ${BEX_IMPORT_DIR}/forms/fakt_im_form.cpp ${BEX_IMPORT_DIR}/forms/verzeichnis.cpp
  LIBS bex_order_import bex_app_forms bex_accounts_forms bex_ui)
bex_add_qtest(bex_import_forms_test SOURCES ${BEX_IMPORT_DIR}/forms/fakt_im_form_test.cpp
  LIBS bex_import_forms bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")
