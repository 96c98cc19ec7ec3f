# Warnings on for our own targets; no warnings are tolerated in our code, and the build
# scripts turn them into errors (VORD_WERROR).
option(VORD_WERROR "Treat warnings in the project's code as errors" OFF)
function(vord_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VORD_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
