# Article, stock, order, position and customer records, the order totals, their
# tests, the fixture generator and the benchmark. Included by this folder's
# CMakeLists.txt.
target_sources(merxdll_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/article_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stock_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/position_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/customer_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_totals.cpp)
