# Every program and library the tree ships in dist/Orvane-tools/PLATFORM/
# (orvane-check, orvane-sim and on Windows its XPLM_64.dll) is installed
# stripped, with its symbols in dist/Orvane-symbols/, and nothing else is
# there.
#   cmake -DTREE=<build tree> -DPLATFORM=linux|windows -DDIR=<folder> -DOBJDUMP=<objdump> "-DNAMES=a;b" -P tools_stripped.cmake
include(${CMAKE_CURRENT_LIST_DIR}/stripped.cmake)
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${TREE} --prefix ${DIR}
                OUTPUT_VARIABLE _installed ERROR_VARIABLE _installed RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
    message(FATAL_ERROR "installing ${TREE} failed:\n${_installed}")
endif()
file(GLOB _found RELATIVE ${DIR}/Orvane-tools/${PLATFORM} ${DIR}/Orvane-tools/${PLATFORM}/*)
list(SORT _found)
set(_names ${NAMES})
list(SORT _names)
if(NOT _found STREQUAL _names)
    message(FATAL_ERROR "Orvane-tools/${PLATFORM}/ holds ${_found}, not ${_names}")
endif()
foreach(_name ${_names})
    orvane_expect_stripped(${DIR}/Orvane-tools/${PLATFORM}/${_name}
                           ${DIR}/Orvane-symbols/Orvane-tools/${PLATFORM}/${_name}.debug ${OBJDUMP})
endforeach()
file(REMOVE_RECURSE ${DIR})
