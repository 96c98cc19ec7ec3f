# vord_automation_server(<name> SOURCES <files...> LIBS <targets...> [OUTPUT_DIRECTORY <dir>])
# A loadable automation server module "<name>.so": its symbols hidden, and nothing shown
# but the four entries of a server (DllGetClassObject, DllCanUnloadNow, DllRegisterServer,
# DllUnregisterServer), so that modules building in the same code never mix it.
function(vord_automation_server name)
  cmake_parse_arguments(S "" "OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${S_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                        LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/automation_server.map)
  if(S_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${S_OUTPUT_DIRECTORY})
  endif()
  vord_warnings(${name})
  target_link_libraries(${name} PRIVATE ${S_LIBS})
  target_link_options(${name} PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/automation_server.map)
endfunction()
