# The binding to the order-data library libmerxdll.so (no Qt).
set(BEX_ORDER_DATA_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_order_data SOURCES ${BEX_ORDER_DATA_DIR}/order_data.cpp LIBS bex_helpers bex_intl merxdll)
bex_add_gtest(bex_order_data_test SOURCES ${BEX_ORDER_DATA_DIR}/order_data_test.cpp LIBS bex_order_data)

# The library's alerts through the message service.
bex_form_library(bex_library_alerts SOURCES ${BEX_ORDER_DATA_DIR}/forms/library_alerts.cpp LIBS bex_messages bex_intl merxdll)
bex_add_qtest(bex_library_alerts_test SOURCES ${BEX_ORDER_DATA_DIR}/forms/library_alerts_test.cpp LIBS bex_library_alerts)
