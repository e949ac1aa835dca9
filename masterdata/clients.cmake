# Clients and fiscal years. bex_clients: creating clients and years, choosing a
# client, switching years; no Qt. bex_clients_forms: their forms (Qt, platform/ui).
set(BEX_CLIENTS_DIR ${CMAKE_CURRENT_LIST_DIR})

bex_core_library(bex_clients
  SOURCES
    ${BEX_CLIENTS_DIR}/client_setup.cpp
    ${BEX_CLIENTS_DIR}/created_folder.cpp
    ${BEX_CLIENTS_DIR}/client_choice.cpp
    ${BEX_CLIENTS_DIR}/fiscal_years.cpp
  LIBS bex_app_core bex_helpers bex_db)

bex_add_gtest(bex_clients_test
  SOURCES
    ${BEX_CLIENTS_DIR}/client_setup_test.cpp
    ${BEX_CLIENTS_DIR}/client_choice_test.cpp
    ${BEX_CLIENTS_DIR}/fiscal_years_test.cpp
  LIBS bex_clients bex_templates DATA_DIR "${BEX_DATA_DIR}")

bex_form_library(bex_clients_forms
  SOURCES
    ${BEX_CLIENTS_DIR}/forms/mandant_ass.cpp
    ${BEX_CLIENTS_DIR}/forms/mandant_be.cpp
    ${BEX_CLIENTS_DIR}/forms/neues_buchungjahr.cpp
    ${BEX_CLIENTS_DIR}/forms/buchungjahr.cpp
    ${BEX_CLIENTS_DIR}/forms/fiscal_year_list_form.cpp
    ${BEX_CLIENTS_DIR}/forms/clients_forms.cpp
  LIBS bex_clients bex_app_forms bex_ui)

bex_add_qtest(bex_clients_forms_test
  SOURCES ${BEX_CLIENTS_DIR}/forms/clients_forms_test.cpp
  LIBS bex_clients_forms bex_templates DATA_DIR "${BEX_DATA_DIR}")
