# Runs one scenario (or one --check, or orvane-check given CHECK_TOOL) and
# compares its transcript with the expected one. ORVANE_UPDATE_SCENARIOS=1 in
# the environment writes the transcript over the expected file instead.
# ORVANE_SCENARIO_WRAPPER, if set, is a command that runs orvane-sim
# (valgrind, say); what it writes to standard error is not part of the
# transcript.
if(CHECK AND CHECK_TOOL)
    # orvane-check: the same check in a program of its own.
    set(SIM ${CHECK_TOOL})
    set(_args ${CHECK} --fps 60)
elseif(CHECK)
    get_filename_component(_fps_file ${CHECK} NAME_WE)
    set(_args --check ${CHECK} --fps 60)
else()
    set(_args --plugin ${PLUGIN} --timeline ${SCENARIO})
endif()
get_filename_component(_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
separate_arguments(_wrapper UNIX_COMMAND "$ENV{ORVANE_SCENARIO_WRAPPER}")
if(CHECK_TOOL)
    # Valgrind cannot follow malloc inside a statically linked C library and
    # reports glibc's own start-up; the same code runs under it as --check.
    set(_wrapper "")
endif()
execute_process(COMMAND ${_wrapper} ${WINE} ${SIM} ${_args}
                OUTPUT_FILE ${OUTPUT}
                ERROR_VARIABLE _stderr
                RESULT_VARIABLE _status)
if(CHECK)
    # 0 without warnings, 1 with them; 2 is a file the check could not read.
    set(EXIT 1)
    file(STRINGS ${OUTPUT} _verdict REGEX "^no warnings$")
    if(_verdict)
        set(EXIT 0)
    endif()
endif()
if(NOT "${_status}" STREQUAL "${EXIT}")
    file(READ ${OUTPUT} _out)
    message(FATAL_ERROR "exit status ${_status}, expected ${EXIT}\n${_stderr}\n${_out}")
endif()
if("$ENV{ORVANE_UPDATE_SCENARIOS}" STREQUAL "1")
    file(COPY_FILE ${OUTPUT} ${EXPECTED})
    return()
endif()
if(NOT EXISTS ${EXPECTED})
    message(FATAL_ERROR "no expected transcript ${EXPECTED}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE _differs)
if(_differs)
    execute_process(COMMAND diff -u ${EXPECTED} ${OUTPUT} OUTPUT_VARIABLE _diff)
    message(FATAL_ERROR "the transcript differs from ${EXPECTED}:\n${_diff}\n${_stderr}")
endif()
