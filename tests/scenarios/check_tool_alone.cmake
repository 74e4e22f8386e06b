# Installs the tree as ./scripts/run does and puts the orvane-check it ships
# alone in a folder of its own, as an author unpacks it, and checks that it
# needs no library beside it: on Linux it is linked statically, on Windows
# it imports only from Windows' own DLLs (no XPLM_64.dll, no C++ runtime).
# It ships stripped, and its symbols lie in Orvane-symbols/ with the debug
# information it had. The check tests then run that copy.
#   cmake -DTREE=<build tree> -DNAME=<orvane-check's file name> -DPLATFORM=linux|windows -DDIR=<folder>
#         -DOBJDUMP=<objdump> -DLINKED=static|shared -P check_tool_alone.cmake
# (shared: a sanitizer build, whose runtime is a shared library)
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${TREE} --prefix ${DIR}/dist
                OUTPUT_VARIABLE _installed ERROR_VARIABLE _installed RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "installing ${TREE} failed:\n${_installed}")
endif()
set(_shipped ${DIR}/dist/Orvane-tools/${PLATFORM}/${NAME})
include(${CMAKE_CURRENT_LIST_DIR}/../release/stripped.cmake)
orvane_expect_stripped(${_shipped} ${DIR}/dist/Orvane-symbols/Orvane-tools/${PLATFORM}/${NAME}.debug ${OBJDUMP})
file(COPY ${_shipped} DESTINATION ${DIR})
set(_name ${NAME})
set(_copy ${DIR}/${_name})
execute_process(COMMAND ${OBJDUMP} -p ${_copy} OUTPUT_VARIABLE _dump RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${_copy} failed")
endif()
if(_dump MATCHES "pei-x86-64")
    string(REGEX MATCHALL "DLL Name: [^\n]*" _imports "${_dump}")
    foreach(_import ${_imports})
        string(REPLACE "DLL Name: " "" _dll "${_import}")
        string(TOLOWER "${_dll}" _dll_lower)
        if(NOT _dll_lower MATCHES "^(kernel32|msvcrt|ucrtbase|user32|advapi32|api-ms-win-.*)\\.dll$")
            message(FATAL_ERROR "${_name} imports ${_dll}, which Windows does not provide")
        endif()
    endforeach()
    if(NOT _imports)
        message(FATAL_ERROR "${_name} imports nothing: not the program expected")
    endif()
elseif(LINKED STREQUAL "static")
    if(_dump MATCHES "NEEDED" OR _dump MATCHES "INTERP")
        message(FATAL_ERROR "${_name} is not linked statically:\n${_dump}")
    endif()
endif()
