cmake_minimum_required(VERSION 3.20)
# Runs one scenario, one --check (or orvane-check, MODE=check-tool with the
# program as PLUGIN) or one scenario with a mistake in it, and
# compares what it printed and how it exited with the expected file: the
# transcript (for a mistake: what went to standard error), then a last line
# "-- exit status N" that this script adds.
#
#   -DMODE=scenario|check|check-tool|mistake -DSIM=... [-DWINE=...] [-DEMULATOR="command"] -DINPUT=file
#   [-DPLUGIN=file.xpl -DPLATFORM=lin|win|mac] [-DSIM_ARGS="flags"] -DEXPECTED=file -DOUTPUT=file
#   [-DPATH_FORM=mac]
#
# A scenario runs on a copy of the plug-in named as X-Plane has it,
# Orvane/<PLATFORM>_x64/Orvane.xpl, so that the transcript names the same
# file on every platform (orvane-sim then installs that in its simulator
# folder). ORVANE_UPDATE_SCENARIOS=1 in the environment writes
# the output over the expected file instead. ORVANE_SCENARIO_WRAPPER, if set,
# is a command that runs orvane-sim (valgrind, say); what it writes to
# standard error is not part of a scenario's transcript. -DEMULATOR: the
# command that runs a SIM built for another processor (qemu-user), under
# which the wrapper is not used. -DPATH_FORM=mac:
# the plug-in is the Mac's, the expected file the Linux transcript, which it
# must equal but for the paths it names, in the Mac's form (mac_paths.cmake);
# it is never written.
get_filename_component(_dir ${OUTPUT} DIRECTORY)
get_filename_component(_name ${OUTPUT} NAME_WE)
get_filename_component(_input_dir ${INPUT} DIRECTORY)
get_filename_component(_input_name ${INPUT} NAME)
file(MAKE_DIRECTORY ${_dir})

if(MODE STREQUAL "check")
    set(_args --check ${_input_name})
elseif(MODE STREQUAL "check-tool")
    set(SIM ${PLUGIN})
    separate_arguments(_tool_args UNIX_COMMAND "${SIM_ARGS}")
    set(_args ${_tool_args} ${_input_name})
elseif(MODE STREQUAL "mistake")
    set(_args --plugin ${PLUGIN} ${_input_name})
else()
    get_filename_component(_plugin_name ${PLUGIN} NAME)
    if(_plugin_name MATCHES "^(lin|win|mac)\\.xpl$")
        set(_installed ${_dir}/${_name}.install/Orvane/${PLATFORM}_x64/Orvane.xpl)
        get_filename_component(_installed_dir ${_installed} DIRECTORY)
        file(MAKE_DIRECTORY ${_installed_dir})
        file(COPY_FILE ${PLUGIN} ${_installed})
        set(PLUGIN ${_installed})
    endif()
    separate_arguments(_sim_args UNIX_COMMAND "${SIM_ARGS}")
    set(_args --plugin ${PLUGIN} --timeline ${_sim_args} ${_input_name})
endif()

separate_arguments(_wrapper UNIX_COMMAND "$ENV{ORVANE_SCENARIO_WRAPPER}")
separate_arguments(_emulator UNIX_COMMAND "${EMULATOR}")
if(MODE STREQUAL "check-tool" OR _emulator)
    # Valgrind cannot follow malloc inside a statically linked C library and
    # reports glibc's own start-up; the same code runs under it as --check.
    # Nor can it look into the code that an emulator runs.
    set(_wrapper "")
endif()
execute_process(COMMAND ${_wrapper} ${WINE} ${_emulator} ${SIM} ${_args}
                WORKING_DIRECTORY ${_input_dir}
                OUTPUT_VARIABLE _stdout
                ERROR_VARIABLE _stderr
                RESULT_VARIABLE _status)
if(MODE STREQUAL "mistake")
    set(_text "${_stderr}")
else()
    set(_text "${_stdout}")
endif()
file(WRITE ${OUTPUT} "${_text}-- exit status ${_status}\n")

include(${CMAKE_CURRENT_LIST_DIR}/expected_output.cmake)
if(PATH_FORM STREQUAL "mac")
    include(${CMAKE_CURRENT_LIST_DIR}/mac_paths.cmake)
    file(READ ${EXPECTED} _linux)
    orvane_mac_transcript(_mac "${_linux}")
    file(WRITE ${OUTPUT}.expected "${_mac}")
    orvane_expect_output(${OUTPUT} ${OUTPUT}.expected OFF "${_stderr}")
else()
    orvane_expect_output(${OUTPUT} ${EXPECTED} ON "${_stderr}")
endif()
