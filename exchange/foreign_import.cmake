# Foreign dBASE and Paradox tables into the chart or the batch (no Qt): the core and its tests.
set(BEX_FOREIGN_IMPORT_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_foreign_import SOURCES ${BEX_FOREIGN_IMPORT_DIR}/foreign_import.cpp
  LIBS bex_posting bex_accounts bex_db bex_intl bex_helpers)
# The tests write their Paradox tables with pxlib's own writer.
find_package(PkgConfig REQUIRED)
pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
bex_add_gtest(bex_foreign_import_test SOURCES ${BEX_FOREIGN_IMPORT_DIR}/foreign_import_test.cpp
  LIBS bex_foreign_import bex_clients bex_templates PkgConfig::PXLIB DATA_DIR "${BEX_DATA_DIR}")

# TDia_Import and TDaten_zu.
bex_form_library(bex_foreign_import_forms
  SOURCES ${BEX_FOREIGN_IMPORT_DIR}/forms/dia_import.cpp ${BEX_FOREIGN_IMPORT_DIR}/forms/daten_zu.cpp
  LIBS bex_foreign_import bex_app_forms bex_ui)
bex_add_qtest(bex_foreign_import_forms_test SOURCES ${BEX_FOREIGN_IMPORT_DIR}/forms/dia_import_test.cpp
  LIBS bex_foreign_import_forms bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")
