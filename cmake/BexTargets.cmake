# bex_core_library(NAME SOURCES ... LIBS ...): core code. No Qt: without
# BEX_GUI Qt is not even looked for, so a core target that reaches Qt fails to
# configure there.
# bex_form_library(NAME SOURCES ... LIBS ...): forms and widgets; moc and uic
# run for these targets only; nothing is built without BEX_GUI.
# bex_form_executable(NAME SOURCES ... LIBS ...): the program.
# LIBS are public link dependencies.

# The arguments every function here takes (SOURCES, LIBS, DATA_DIR); anything
# before the first of them is an error rather than dropped.
macro(bex_parse_target_arguments prefix)
  cmake_parse_arguments(${prefix} "" "DATA_DIR" "SOURCES;LIBS" ${ARGN})
  if(${prefix}_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${CMAKE_CURRENT_FUNCTION}: unknown arguments ${${prefix}_UNPARSED_ARGUMENTS}")
  endif()
endmacro()

# The data folder a test or benchmark reads (its DATA_DIR argument).
function(bex_data_dir name dir)
  if(NOT "${dir}" STREQUAL "")
    target_compile_definitions(${name} PRIVATE BEX_TEST_DATA_DIR="${dir}")
  endif()
endfunction()

function(bex_core_library name)
  bex_parse_target_arguments(T ${ARGN})
  add_library(${name} STATIC ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS})
endfunction()

function(bex_form_library name)
  if(NOT BEX_GUI)
    return()
  endif()
  bex_parse_target_arguments(T ${ARGN})
  add_library(${name} STATIC ${T_SOURCES})
  target_link_libraries(${name} PUBLIC ${T_LIBS} Qt6::Widgets)
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
endfunction()

function(bex_form_executable name)
  if(NOT BEX_GUI)
    return()
  endif()
  bex_parse_target_arguments(T ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Widgets)
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
endfunction()

# bex_add_benchmark(NAME SOURCES ... LIBS ... [DATA_DIR dir]): a Google Benchmark
# program, built with BEX_BENCHMARKS only; never a test. DATA_DIR as for the tests.
function(bex_add_benchmark name)
  if(NOT BEX_BENCHMARKS)
    return()
  endif()
  bex_parse_target_arguments(T ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} benchmark::benchmark)
  bex_data_dir(${name} "${T_DATA_DIR}")
endfunction()

# bex_add_fuzzer(NAME SOURCES ... LIBS ...): a libFuzzer target, built with BEX_FUZZ
# only. Run it on its seed folder, for example
#   NAME -rss_limit_mb=500 -timeout=2 -runs=1000000 corpus/ seeds/
function(bex_add_fuzzer name)
  if(NOT BEX_FUZZ)
    return()
  endif()
  bex_parse_target_arguments(T ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
