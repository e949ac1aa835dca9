# The tests of the article, stock, order, position and customer records and of
# the order totals (all part of merxdll_core), the fixture generator and the
# benchmark. Included by this folder's CMakeLists.txt.

# The fixture generator: invoicing folders written byte by byte from the
# layouts, for the tests here and in the data exchange, and by hand.
add_library(merxdll_fixtures STATIC ${CMAKE_CURRENT_LIST_DIR}/fixtures/invoicing_folder.cpp)
target_include_directories(merxdll_fixtures PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
add_executable(merx_fixture ${CMAKE_CURRENT_LIST_DIR}/fixtures/merx_fixture.cpp)
target_link_libraries(merx_fixture PRIVATE merxdll_fixtures)

bex_add_gtest(merxdll_customer_records_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/customer_records_test.cpp LIBS merxdll)
bex_add_gtest(merxdll_article_records_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/article_records_test.cpp LIBS merxdll)
bex_add_gtest(merxdll_order_records_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/order_records_test.cpp LIBS merxdll)
bex_add_gtest(merxdll_position_records_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/position_records_test.cpp LIBS merxdll)
bex_add_gtest(merxdll_order_totals_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/order_totals_test.cpp LIBS merxdll merxdll_fixtures)
bex_add_gtest(merxdll_order_totals_variants_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/order_totals_variants_test.cpp
  LIBS merxdll_core merxdll_fixtures)
bex_add_gtest(merxdll_stock_records_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/stock_records_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_order_searches_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/order_searches_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_damaged_files_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/damaged_files_test.cpp LIBS merxdll merxdll_fixtures)

bex_add_benchmark(merxdll_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/merxdll_bench.cpp LIBS merxdll merxdll_fixtures)
bex_add_gtest(merxdll_import_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_run_test.cpp LIBS merxdll merxdll_fixtures)
