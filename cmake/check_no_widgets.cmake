# cmake -DLIBRARIES=<lib;lib...> -P check_no_widgets.cmake
# Fails when a library loads Qt Widgets: the engine and the check digits must run where no
# windows are.
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND ldd ${library} OUTPUT_VARIABLE loaded RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ldd could not read ${library}")
  endif()
  if(loaded MATCHES "libQt6(Widgets|PrintSupport)")
    message(FATAL_ERROR "${library} loads ${CMAKE_MATCH_0}")
  endif()
endforeach()
