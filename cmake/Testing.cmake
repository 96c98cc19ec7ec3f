# vord_add_test(<name> SUBSYSTEM <label> [SERIAL] [FIXTURES <fixture>] SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest binary and registers its cases with CTest, labelled by subsystem.
# Tests run on the offscreen Qt platform; the test main gives each process its own settings folder.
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
endfunction()
