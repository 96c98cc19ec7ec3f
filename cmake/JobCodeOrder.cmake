# The code an unattended job runs is linked together, at the start of each binary's code.
# The kernel maps a program's code 64 KB around every place first run, so the code a job
# runs, spread over the whole binary, brought most of the binary into memory, the
# designer's dialogs and tools included. cmake/job-code-order.txt names the functions
# the demo job and the print benchmark's jobs run (scripts/order-job-code writes it); a
# function it does not name is only linked after the ones it names.
set(JOB_CODE_ORDER ${CMAKE_SOURCE_DIR}/cmake/job-code-order.txt)
find_program(LLD_LINKER ld.lld)
set(ORDER_JOB_CODE OFF)
if(LLD_LINKER AND NOT VORD_SANITIZE)
  set(ORDER_JOB_CODE ON)
  add_compile_options(-ffunction-sections)
  add_link_options(-fuse-ld=lld LINKER:--symbol-ordering-file=${JOB_CODE_ORDER} LINKER:--no-warn-symbol-ordering)
endif()

# A new list links every binary again.
function(link_again_on_new_job_code_order dir)
  if(NOT ORDER_JOB_CODE)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${JOB_CODE_ORDER})
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    link_again_on_new_job_code_order(${subdirectory})
  endforeach()
endfunction()
