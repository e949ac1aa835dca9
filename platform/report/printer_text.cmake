# The printer text device (bex_printer_text): plain lines on a printer or into
# a PDF file, with the printer choice; Qt with PrintSupport, platform/ui for the
# message service.
if(BEX_GUI)
  find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
endif()
bex_form_library(bex_printer_text
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/printer_text.cpp
  LIBS bex_base bex_messages Qt6::PrintSupport)
bex_add_qtest(bex_printer_text_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/printer_text_test.cpp
  LIBS bex_printer_text)
