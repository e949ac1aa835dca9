# Template tables built from the text in data/templates: no Qt.
bex_core_library(bex_templates SOURCES ${CMAKE_CURRENT_LIST_DIR}/templates.cpp LIBS bex_db)

bex_add_gtest(bex_templates_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/templates_test.cpp
  LIBS bex_templates bex_helpers)
if(TARGET bex_templates_test)
  # The shipped text, unless BEX_DATA_DIR names another copy.
  target_compile_definitions(bex_templates_test PRIVATE BEX_TEST_DATA_DIR="${BEX_DATA_DIR}")
endif()
