# The printer text device (bex_printer_text): plain lines on a printer or into
# a PDF file, chosen through the report engine's print options.
bex_form_library(bex_printer_text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/printer_text.cpp
  LIBS bex_report)
bex_add_qtest(bex_printer_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/printer_text_test.cpp
  LIBS bex_printer_text)
