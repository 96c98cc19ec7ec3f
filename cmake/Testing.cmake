# vord_add_test(<name> SUBSYSTEM <label> SOURCES <files...> LIBS <targets...>)
# Builds one GoogleTest binary and registers its cases with CTest, labelled by subsystem.
# Tests run with a private settings folder and the offscreen Qt platform.
function(vord_add_test name)
  cmake_parse_arguments(T "" "SUBSYSTEM" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  vord_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock test_support)
  set(settings ${CMAKE_BINARY_DIR}/test-settings/${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    PROPERTIES LABELS ${T_SUBSYSTEM}
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BRIMVALE_SETTINGS_DIR=${settings};VORD_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
    DISCOVERY_TIMEOUT 60)
endfunction()
