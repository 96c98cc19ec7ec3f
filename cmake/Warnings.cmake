# Warnings on for our own targets; no warnings are tolerated in our code.
function(vord_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
