cmake_minimum_required(VERSION 3.20)
# The Windows transcript of a scenario must equal the Linux one, byte for byte.
if(NOT EXISTS ${LINUX_OUTPUT})
    message(FATAL_ERROR "no Linux transcript ${LINUX_OUTPUT}: run the Linux tree's scenarios first")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/expected_output.cmake)
orvane_expect_output(${WINDOWS_OUTPUT} ${LINUX_OUTPUT} OFF "win.xpl and lin.xpl transcripts differ")
