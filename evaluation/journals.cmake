# The registration of all evaluation forms (bex_evaluation_registration).
bex_form_library(bex_evaluation_registration
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/forms/evaluation_forms.cpp
  LIBS bex_report_forms bex_statements_forms bex_app_forms)
if(TARGET bex_vodi)
  target_link_libraries(bex_vodi PRIVATE bex_evaluation_registration)
endif()
