# String and number helpers, table/query/file helpers: no Qt; the table helpers use platform/db.
bex_core_library(bex_helpers
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/strings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_helpers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/table_helpers.cpp
  LIBS bex_base bex_db)

bex_add_gtest(bex_helpers_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/strings_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numbers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/file_helpers_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/table_helpers_test.cpp
  LIBS bex_helpers)
