# The profit-and-loss statement and the balance sheet: the hierarchy walk and the
# statement texts (bex_statements, no Qt).
bex_core_library(bex_statements
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/statement_text.cpp
  LIBS bex_base bex_db bex_helpers)

bex_add_gtest(bex_statements_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/statement_text_test.cpp
  LIBS bex_statements)
