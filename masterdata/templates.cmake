# Template tables built from the text in data/templates: no Qt.
bex_core_library(bex_templates SOURCES ${CMAKE_CURRENT_LIST_DIR}/templates.cpp LIBS bex_db)

bex_add_gtest(bex_templates_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/templates_test.cpp
  LIBS bex_templates bex_helpers DATA_DIR "${BEX_DATA_DIR}")
