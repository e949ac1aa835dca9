# The registration of the export, import and foreign-table forms and of the
# library's alerts with the frame (Qt).
bex_form_library(bex_exchange_forms
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/exchange_forms.cpp
  LIBS bex_export_forms bex_import_forms bex_foreign_import_forms bex_library_alerts bex_app_forms)
