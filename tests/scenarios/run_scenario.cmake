# Runs one scenario (or one --check) and compares its transcript with the
# expected one. ORVANE_UPDATE_SCENARIOS=1 in the environment writes the
# transcript over the expected file instead. ORVANE_SCENARIO_WRAPPER, if set,
# is a command that runs orvane-sim (valgrind, say); what it writes to
# standard error is not part of the transcript. -DPATH_FORM=mac: the plug-in
# is the Mac's, the expected file the Linux transcript, which it must equal
# but for the paths it names, in the Mac's form (mac_paths.cmake); it is
# never written.
if(CHECK)
    get_filename_component(_fps_file ${CHECK} NAME_WE)
    set(_args --check ${CHECK} --fps 60)
else()
    set(_args --plugin ${PLUGIN} --timeline ${SCENARIO})
endif()
get_filename_component(_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
separate_arguments(_wrapper UNIX_COMMAND "$ENV{ORVANE_SCENARIO_WRAPPER}")
execute_process(COMMAND ${_wrapper} ${WINE} ${SIM} ${_args}
                OUTPUT_FILE ${OUTPUT}
                ERROR_VARIABLE _stderr
                RESULT_VARIABLE _status)
if(NOT CHECK AND NOT "${_status}" STREQUAL "${EXIT}")
    file(READ ${OUTPUT} _out)
    message(FATAL_ERROR "exit status ${_status}, expected ${EXIT}\n${_stderr}\n${_out}")
endif()
if("$ENV{ORVANE_UPDATE_SCENARIOS}" STREQUAL "1" AND NOT PATH_FORM STREQUAL "mac")
    file(COPY_FILE ${OUTPUT} ${EXPECTED})
    return()
endif()
if(NOT EXISTS ${EXPECTED})
    message(FATAL_ERROR "no expected transcript ${EXPECTED}")
endif()
if(PATH_FORM STREQUAL "mac")
    include(${CMAKE_CURRENT_LIST_DIR}/mac_paths.cmake)
    file(READ ${EXPECTED} _linux)
    orvane_mac_transcript(_mac "${_linux}")
    file(WRITE ${OUTPUT}.expected "${_mac}")
    set(EXPECTED ${OUTPUT}.expected)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE _differs)
if(_differs)
    execute_process(COMMAND diff -u ${EXPECTED} ${OUTPUT} OUTPUT_VARIABLE _diff)
    message(FATAL_ERROR "the transcript differs from ${EXPECTED}:\n${_diff}\n${_stderr}")
endif()
