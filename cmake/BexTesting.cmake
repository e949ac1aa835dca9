# bex_add_gtest(NAME SOURCES ... LIBS ... [DATA_DIR dir]): a GoogleTest executable, each case a ctest test.
# bex_add_qtest(NAME SOURCES ... LIBS ... [DATA_DIR dir]): a Qt Test executable on the offscreen
# platform; skipped without BEX_GUI.
# DATA_DIR: the shipped data the test reads, compiled in as BEX_TEST_DATA_DIR
# (the environment's BEX_DATA_DIR names another copy at run time).
if(BUILD_TESTING)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

function(bex_add_gtest name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  bex_parse_target_arguments(T ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  bex_data_dir(${name} "${T_DATA_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "BEX_DATA_DIR=${BEX_DATA_DIR}")
endfunction()

function(bex_add_qtest name)
  if(NOT BUILD_TESTING OR NOT BEX_GUI)
    return()
  endif()
  bex_parse_target_arguments(T ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
  bex_data_dir(${name} "${T_DATA_DIR}")
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON)
  add_test(NAME ${name} COMMAND ${name})
  # Qt and fontconfig keep caches for the life of the process; they are not our leaks.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;BEX_DATA_DIR=${BEX_DATA_DIR}")
endfunction()
