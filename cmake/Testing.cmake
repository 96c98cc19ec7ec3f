# vord_add_test(<name> SUBSYSTEM <label> [SERIAL] [FIXTURES <fixture>] SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest binary and registers its cases with CTest, labelled by subsystem.
# Tests run on the offscreen Qt platform; the test main gives each process its own settings folder
# and ODBC files. The whole program is registered once more, as whole.<name>, for scripts/test-whole.
function(vord_add_test name)
  cmake_parse_arguments(T "SERIAL" "SUBSYSTEM;FIXTURES" "SOURCES;LIBS" ${ARGN})
  set(fixtures)
  if(T_SERIAL)
    # Cases that install and run whole programs run alone, not beside the rest of the suite.
    list(APPEND fixtures RUN_SERIAL TRUE)
  endif()
  if(T_FIXTURES)
    # The tests of one service share its tables: they take turns.
    set(fixtures FIXTURES_REQUIRED ${T_FIXTURES} RESOURCE_LOCK ${T_FIXTURES})
  endif()
  add_executable(${name} ${T_SOURCES})
  vord_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock test_support)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES LABELS ${T_SUBSYSTEM}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ${fixtures}
    DISCOVERY_TIMEOUT 60)
  # The program run whole, all its cases in one process, so that no case leans on running
  # alone: only under "ctest -C Whole" (scripts/test-whole), never in the plain suite.
  add_test(NAME whole.${name} COMMAND ${name} CONFIGURATIONS Whole)
  set_tests_properties(whole.${name} PROPERTIES LABELS whole WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${fixtures})
endfunction()
