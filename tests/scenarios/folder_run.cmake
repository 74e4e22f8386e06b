# Plays orvane-sim once on a simulator folder a test's script made (WORK)
# and compares with EXPECTED what it printed, how it exited and the files
# below WORK after the run, the platform's name written <platform>; then
# WORK goes. The script sets WINE, SIM, PLATFORM, WORK, OUTPUT and EXPECTED
# and, for its own runs, ORVANE_SCENARIO_WRAPPER (valgrind) in the
# environment; EMULATOR runs an orvane-sim of another processor (qemu, which
# valgrind cannot look into), OTHER names another platform whose folder
# names are written <other>, and UPDATE=OFF compares without ever writing
# EXPECTED (a run that checks against another tree's file).
#   orvane_play_in_folder(RUN_DIR ARG...)     RUN_DIR: where orvane-sim runs
include(${CMAKE_CURRENT_LIST_DIR}/expected_output.cmake)
function(orvane_play_in_folder _run_dir)
    get_filename_component(_dir ${OUTPUT} DIRECTORY)
    file(MAKE_DIRECTORY ${_dir})
    separate_arguments(_wrapper UNIX_COMMAND "$ENV{ORVANE_SCENARIO_WRAPPER}")
    separate_arguments(_emulator UNIX_COMMAND "${EMULATOR}")
    if(_emulator)
        set(_wrapper "")
    endif()
    execute_process(COMMAND ${_wrapper} ${WINE} ${_emulator} ${SIM} ${ARGN}
                    WORKING_DIRECTORY ${_run_dir}
                    OUTPUT_VARIABLE _stdout
                    ERROR_VARIABLE _stderr
                    RESULT_VARIABLE _status)
    set(_text "${_stdout}-- exit status ${_status}\n-- the folder after the run:\n")
    file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE ${WORK} ${WORK}/*)
    list(SORT _files)
    foreach(_file ${_files})
        string(REPLACE "${PLATFORM}_x64/" "<platform>_x64/" _file "${_file}")
        string(REPLACE "/${PLATFORM}.xpl" "/<platform>.xpl" _file "${_file}")
        if(OTHER)
            string(REPLACE "${OTHER}_x64/" "<other>_x64/" _file "${_file}")
        endif()
        string(APPEND _text "${_file}\n")
    endforeach()
    file(WRITE ${OUTPUT} "${_text}")
    file(REMOVE_RECURSE ${WORK})
    if(NOT DEFINED UPDATE)
        set(UPDATE ON)
    endif()
    orvane_expect_output(${OUTPUT} ${EXPECTED} ${UPDATE} "${_stderr}")
endfunction()
