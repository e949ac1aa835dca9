# Booking invoicing, till and order data into the batch (no Qt): the core and its tests.
set(BEX_IMPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_order_import SOURCES ${BEX_IMPORT_DIR}/order_import.cpp
  LIBS bex_order_data bex_posting bex_db bex_intl bex_helpers bex_app_core)
bex_add_gtest(bex_order_import_test
  SOURCES ${BEX_IMPORT_DIR}/order_import_test.cpp ${BEX_IMPORT_DIR}/fake_order_data.h
  LIBS bex_order_import bex_clients bex_templates merxdll_fixtures)
if(TARGET bex_order_import_test)
  target_compile_definitions(bex_order_import_test PRIVATE BEX_TEST_DATA_DIR="${BEX_DATA_DIR}")
endif()
