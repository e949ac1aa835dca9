# Date parts and calendar arithmetic (no Qt); the date edit and calendar pop-up forms (Qt).
add_library(bex_dateparts STATIC
  date_parts.cpp
  calendar.cpp
)
target_link_libraries(bex_dateparts PUBLIC bex_intl bex_db)

add_library(bex_dateedit_forms STATIC
  forms/date_edit.cpp
  forms/cal_pop.cpp
)
target_link_libraries(bex_dateedit_forms PUBLIC bex_dateparts Qt6::Widgets)

bex_add_gtest(bex_dateparts_test SOURCES date_parts_test.cpp calendar_test.cpp LIBS bex_dateparts)
bex_add_qtest(bex_date_edit_test SOURCES forms/date_edit_test.cpp LIBS bex_dateedit_forms)
bex_add_qtest(bex_cal_pop_test SOURCES forms/cal_pop_test.cpp LIBS bex_dateedit_forms)
