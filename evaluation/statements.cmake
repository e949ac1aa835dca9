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
  LIBS bex_statements)
if(TARGET bex_statements_test)
  target_compile_definitions(bex_statements_test PRIVATE BEX_TEST_DATA_DIR="${BEX_DATA_DIR}")
endif()
