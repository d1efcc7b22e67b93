# SPDX-License-Identifier: MIT
# Redraws every picture into a scratch folder and compares it with the one
# committed in assets/: a drawing changed without redrawing fails here.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(COMMAND ${DRAW} ${SCRATCH} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the drawing program failed")
endif()
file(GLOB_RECURSE drawn RELATIVE ${SCRATCH} ${SCRATCH}/*)
foreach(file IN LISTS drawn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${file} ${ASSETS}/${file} RESULT_VARIABLE differs)
  if(differs)
    message(SEND_ERROR "${file} is not what the drawing program draws now: redraw the pictures")
  endif()
endforeach()
list(LENGTH drawn count)
message(STATUS "${count} pictures are current")
