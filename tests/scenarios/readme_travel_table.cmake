cmake_minimum_required(VERSION 3.20)
# The README's table of travel times is what orvane-sim --travel-table
# measures on the plug-in's step callbacks now.
#   -DSIM=orvane-sim -DREADME=README.md
execute_process(COMMAND ${SIM} --travel-table OUTPUT_VARIABLE _table RESULT_VARIABLE _status)
if(NOT _status EQUAL 0 OR _table STREQUAL "")
    message(FATAL_ERROR "orvane-sim --travel-table failed (${_status})")
endif()
file(READ ${README} _readme)
string(FIND "${_readme}" "${_table}" _at)
if(_at EQUAL -1)
    message(FATAL_ERROR "${README} does not hold the travel times orvane-sim measures; put this table in:\n${_table}")
endif()
