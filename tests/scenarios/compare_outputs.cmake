# The Windows transcript of a scenario must equal the Linux one, byte for byte.
if(NOT EXISTS ${LINUX_OUTPUT})
    message(FATAL_ERROR "no Linux transcript ${LINUX_OUTPUT}: run the Linux tree's scenarios first")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${LINUX_OUTPUT} ${WINDOWS_OUTPUT} RESULT_VARIABLE _differs)
if(_differs)
    execute_process(COMMAND diff -u ${LINUX_OUTPUT} ${WINDOWS_OUTPUT} OUTPUT_VARIABLE _diff)
    message(FATAL_ERROR "win.xpl and lin.xpl transcripts differ:\n${_diff}")
endif()
