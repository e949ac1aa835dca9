# The tests of the field resolver, the searches, the employee records and the
# invoicing program's small and remaining routines (all part of merxdll_core).
bex_add_gtest(merxdll_library_clock_test SOURCES library_clock_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_date_text_test SOURCES date_text_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_quit_flag_test SOURCES quit_flag_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_list_text_test SOURCES list_text_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_file_io_test SOURCES file_io_test.cpp LIBS merxdll_core)
bex_add_gtest(merxdll_directories_test SOURCES directories_test.cpp LIBS merxdll_core)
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
