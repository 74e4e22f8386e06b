cmake_minimum_required(VERSION 3.20)
# Runs a scenario on a simulator folder whose Orvane.ini is no regular file:
# a FIFO, a device or a folder. orvane-sim leaves a folder's own Orvane.ini
# as it is, so the scenario meets what is made here. The transcript must
# equal EXPECTED (ORVANE_UPDATE_SCENARIOS=1 writes it there instead).
#   cmake -DWINE= -DSIM= -DPLUGIN= -DSCENARIO= -DKIND=fifo|device|folder -DWORK= -DOUTPUT= -DEXPECTED= -P ...
set(_setup ${WORK}/sim/Resources/plugins/Orvane)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${_setup})
get_filename_component(_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
if(KIND STREQUAL "fifo")
    execute_process(COMMAND mkfifo ${_setup}/Orvane.ini RESULT_VARIABLE _made)
elseif(KIND STREQUAL "device")
    file(CREATE_LINK /dev/zero ${_setup}/Orvane.ini RESULT _made SYMBOLIC)
elseif(KIND STREQUAL "folder")
    file(MAKE_DIRECTORY ${_setup}/Orvane.ini)
    set(_made 0)
endif()
if(NOT "${_made}" STREQUAL "0")
    message(FATAL_ERROR "cannot make Orvane.ini as a ${KIND}: ${_made}")
endif()
# Under the name it is installed by, so that the transcript names the same
# file on every platform.
file(COPY_FILE ${PLUGIN} ${WORK}/Orvane.xpl)
set(PLUGIN ${WORK}/Orvane.xpl)
separate_arguments(_wrapper UNIX_COMMAND "$ENV{ORVANE_SCENARIO_WRAPPER}")
execute_process(COMMAND ${_wrapper} ${WINE} ${SIM} --plugin ${PLUGIN} --sim-folder ${WORK}/sim ${SCENARIO}
                OUTPUT_FILE ${OUTPUT}
                ERROR_VARIABLE _stderr
                RESULT_VARIABLE _status)
file(REMOVE_RECURSE ${WORK})
if(NOT "${_status}" STREQUAL "0")
    file(READ ${OUTPUT} _out)
    message(FATAL_ERROR "exit status ${_status}\n${_stderr}\n${_out}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/expected_output.cmake)
orvane_expect_output(${OUTPUT} ${EXPECTED} ON "${_stderr}")
