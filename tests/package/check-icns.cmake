# Lists the .icns with icnsutils' icns2png: it must find all ten elements and read
# the three whose sizes that version of icnsutils knows (256, 512 and 1024 pixels).
execute_process(COMMAND icns2png -l ${ICNS} OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "icns2png failed (${status}): ${errors}")
endif()
if(NOT listing MATCHES "10 elements total")
  message(FATAL_ERROR "not ten elements:\n${listing}")
endif()
foreach(expected "'ic08' 256x256 32-bit" "'ic09' 512x512 32-bit" "'ic10' 1024x1024 32-bit")
  string(FIND "${listing}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no ${expected}:\n${listing}")
  endif()
endforeach()
