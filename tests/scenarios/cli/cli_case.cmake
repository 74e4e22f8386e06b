cmake_minimum_required(VERSION 3.20)
# Runs orvane-sim once as a case file says and compares what it printed, how
# it exited and what the simulator folder holds afterwards with NAME.out.
#
#   -DCASE=dir/NAME.case -DSIM=... [-DWINE=...] -DPLUGIN=... -DVERSION_HEADER=...
#   -DWORK=folder -DEXPECTED=NAME.out -DOUTPUT=file
#
# A case file has one directive a line ('#' starts a comment):
#   author-file TEXT       an Orvane.ini of the author's in the simulator folder
#   author-backup TEXT     and an Orvane.ini.bak beside it
#   write NAME TEXT        a file NAME in the work folder @DIR@
#   blanks NAME N TEXT     a file NAME of N blanks, then TEXT
#   fifo NAME              a FIFO NAME in the work folder
#   author-plugin same|other  an lin_x64/Orvane.xpl beside it: the plug-in's
#                          bytes, or another file's
#   args ARG...            orvane-sim's arguments; @PLUGIN@ is the plug-in,
#                          @DIR@ the simulator folder, @HERE@ this folder
#   windows                the case runs under wine in the Windows tree too,
#                          with the same output
# TEXT may hold \n. The output is standard output, "-- stderr", standard
# error, "-- exit status N", then the setup file and its backup as they are
# after the run, and what the plug-in's lin_x64 folder holds. @DIR@, @HERE@
# and @VERSION@ stand for the simulator folder,
# this folder and the version.
file(REMOVE_RECURSE ${WORK})
set(_ini_dir ${WORK}/Resources/plugins/Orvane)
get_filename_component(_here ${CASE} DIRECTORY)
file(STRINGS ${CASE} _lines)
set(_args)
foreach(_line IN LISTS _lines)
    if(_line MATCHES "^#" OR _line STREQUAL "")
        continue()
    endif()
    string(REGEX MATCH "^([a-z-]+) ?(.*)$" _ ${_line})
    set(_what ${CMAKE_MATCH_1})
    set(_rest "${CMAKE_MATCH_2}")
    string(REPLACE "\\n" "\n" _text "${_rest}")
    if(_what STREQUAL "author-file")
        file(WRITE ${_ini_dir}/Orvane.ini "${_text}")
    elseif(_what STREQUAL "author-backup")
        file(WRITE ${_ini_dir}/Orvane.ini.bak "${_text}")
    elseif(_what STREQUAL "write")
        string(REGEX MATCH "^([^ ]+) (.*)$" _ "${_text}")
        file(WRITE ${WORK}/${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
    elseif(_what STREQUAL "blanks")
        string(REGEX MATCH "^([^ ]+) ([0-9]+) (.*)$" _ "${_text}")
        set(_file ${CMAKE_MATCH_1})
        set(_tail "${CMAKE_MATCH_3}")
        string(REPEAT " " ${CMAKE_MATCH_2} _blanks)
        file(WRITE ${WORK}/${_file} "${_blanks}${_tail}")
    elseif(_what STREQUAL "fifo")
        file(MAKE_DIRECTORY ${WORK})
        execute_process(COMMAND mkfifo ${WORK}/${_rest} RESULT_VARIABLE _fifo)
        if(NOT _fifo EQUAL 0)
            message(FATAL_ERROR "mkfifo ${WORK}/${_rest} failed")
        endif()
    elseif(_what STREQUAL "author-plugin")
        file(MAKE_DIRECTORY ${_ini_dir}/lin_x64)
        if(_text STREQUAL "same")
            file(COPY_FILE ${PLUGIN} ${_ini_dir}/lin_x64/Orvane.xpl)
        else()
            file(WRITE ${_ini_dir}/lin_x64/Orvane.xpl "another author's plug-in\n")
        endif()
    elseif(_what STREQUAL "windows")
        # Read by tests/scenarios/CMakeLists.txt.
    elseif(_what STREQUAL "args")
        string(REPLACE "@PLUGIN@" "${PLUGIN}" _rest "${_rest}")
        string(REPLACE "@DIR@" "${WORK}" _rest "${_rest}")
        string(REPLACE "@HERE@" "${_here}" _rest "${_rest}")
        separate_arguments(_args UNIX_COMMAND "${_rest}")
    else()
        message(FATAL_ERROR "${CASE}: unknown directive '${_what}'")
    endif()
endforeach()

execute_process(COMMAND ${WINE} ${SIM} ${_args}
                WORKING_DIRECTORY ${_here}
                OUTPUT_VARIABLE _stdout
                ERROR_VARIABLE _stderr
                RESULT_VARIABLE _status)
set(_text "${_stdout}-- stderr\n${_stderr}-- exit status ${_status}\n")
foreach(_file Orvane.ini Orvane.ini.bak)
    if(EXISTS ${_ini_dir}/${_file})
        file(READ ${_ini_dir}/${_file} _content)
        string(APPEND _text "-- ${_file}:\n${_content}\n")
    else()
        string(APPEND _text "-- ${_file}: none\n")
    endif()
endforeach()
set(_xpl ${_ini_dir}/lin_x64/Orvane.xpl)
if(EXISTS ${_xpl})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${_xpl} ${PLUGIN} RESULT_VARIABLE _differs)
    if(_differs)
        string(APPEND _text "-- lin_x64/Orvane.xpl: another file\n")
    else()
        string(APPEND _text "-- lin_x64/Orvane.xpl: the plug-in\n")
    endif()
elseif(IS_DIRECTORY ${_ini_dir}/lin_x64)
    string(APPEND _text "-- lin_x64/Orvane.xpl: none, the folder is there\n")
else()
    string(APPEND _text "-- lin_x64/Orvane.xpl: none, nor the folder\n")
endif()
file(STRINGS ${VERSION_HEADER} _version_line REGEX "define ORVANE_VERSION ")
string(REGEX REPLACE ".*\"(.*)\".*" "\\1" _version "${_version_line}")
string(REPLACE "${WORK}" "@DIR@" _text "${_text}")
string(REPLACE "${_here}" "@HERE@" _text "${_text}")
string(REPLACE "${_version}" "@VERSION@" _text "${_text}")
get_filename_component(_out_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${_out_dir})
file(WRITE ${OUTPUT} "${_text}")

include(${CMAKE_CURRENT_LIST_DIR}/../expected_output.cmake)
orvane_expect_output(${OUTPUT} ${EXPECTED} ON "")
