# Article, stock, order, position and customer records, the order totals, their
# tests, the fixture generator and the benchmark. Included by this folder's
# CMakeLists.txt.
target_sources(merxdll_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/records_headers_check.cpp)
