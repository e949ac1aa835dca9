# The tests of the field resolver, the searches, the employee records and the
# invoicing program's remaining routines (all part of merxdll_core).
bex_add_gtest(merxdll_invoicing_helpers_test SOURCES invoicing_helpers_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_invoicing_routines_test SOURCES invoicing_routines_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_staff_records_test SOURCES staff_records_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_field_resolver_test SOURCES field_resolver_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_customer_search_test SOURCES customer_search_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_article_search_test SOURCES article_search_test.cpp LIBS merxdll_core)
# Through the C interface of the shared library, one child process per scenario.
bex_add_gtest(merxdll_getdata_export_test SOURCES getdata_export_test.cpp LIBS merxdll)
if(BUILD_TESTING)
  # The library's flags, so that GCC 12's false overlap warnings on short strings stay off here too.
  foreach(t merxdll_article_search_test merxdll_customer_search_test)
    target_compile_options(${t} PRIVATE ${MERX_FLAGS})
  endforeach()
endif()
