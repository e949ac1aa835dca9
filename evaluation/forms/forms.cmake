# The period selector and the run guard shared by the evaluation forms (Qt).
set(BEX_EVALUATION_FORMS_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_form_library(bex_evaluation_forms
  SOURCES
    ${BEX_EVALUATION_FORMS_DIR}/period_choice.cpp
    ${BEX_EVALUATION_FORMS_DIR}/run_guard.cpp
  LIBS bex_evaluation bex_dateedit bex_messages)

bex_add_qtest(bex_period_choice_test
  SOURCES ${BEX_EVALUATION_FORMS_DIR}/period_choice_test.cpp
  LIBS bex_evaluation_forms bex_app_forms)
