# The release archive: its name carries the version of src/Orvane_Version.h,
# it holds the plug-in folder with the three plug-ins and the sample setup
# file, README.md and LICENSE, and it is not made without all three.
#   cmake -DWORK=<scratch folder> -P release_test.cmake
cmake_minimum_required(VERSION 3.20)
set(_source ${CMAKE_CURRENT_LIST_DIR}/../..)
include(${_source}/cmake/OrvaneVersion.cmake)

function(fail text)
  message(FATAL_ERROR "release test: ${text}")
endfunction()

file(REMOVE_RECURSE ${WORK})
set(_dist ${WORK}/dist)
file(MAKE_DIRECTORY ${_dist}/Orvane)

# No plug-in built yet: no archive.
execute_process(COMMAND ${CMAKE_COMMAND} -DORVANE_DIST=${_dist} -P ${_source}/cmake/release.cmake
                RESULT_VARIABLE _result OUTPUT_QUIET ERROR_VARIABLE _error)
if(_result EQUAL 0 OR NOT _error MATCHES "scripts/run")
  fail("an empty dist folder was zipped: ${_error}")
endif()

# Without the Mac plug-in: no archive, and the error names what is missing.
file(WRITE ${_dist}/Orvane/lin_x64/Orvane.xpl "lin")
file(WRITE ${_dist}/Orvane/win_x64/Orvane.xpl "win")
execute_process(COMMAND ${CMAKE_COMMAND} -DORVANE_DIST=${_dist} -P ${_source}/cmake/release.cmake
                RESULT_VARIABLE _result OUTPUT_QUIET ERROR_VARIABLE _error)
if(_result EQUAL 0 OR NOT _error MATCHES "no Mac plug-in .*mac_x64/Orvane.xpl or mac.xpl")
  fail("a dist folder without the Mac plug-in was zipped: ${_error}")
endif()

# A dist folder as ./scripts/run leaves it, with a setup file edited since.
file(WRITE ${_dist}/Orvane/mac_x64/Orvane.xpl "mac")
file(WRITE ${_dist}/Orvane/Orvane.ini "[CONFIG]\nDOOR1HOTKEY = Q\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DORVANE_DIST=${_dist} -P ${_source}/cmake/release.cmake
                RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
set(_zip ${_dist}/Orvane-${ORVANE_VERSION}.zip)
if(NOT _result EQUAL 0 OR NOT EXISTS ${_zip})
  fail("no ${_zip}: ${_output}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${_zip} OUTPUT_VARIABLE _listing RESULT_VARIABLE _result)
string(REGEX REPLACE "\n$" "" _listing "${_listing}")
string(REPLACE "\n" ";" _entries "${_listing}")
list(FILTER _entries EXCLUDE REGEX "/$")
list(SORT _entries)
set(_expected LICENSE Orvane/Orvane.ini Orvane/lin_x64/Orvane.xpl Orvane/mac_x64/Orvane.xpl
              Orvane/win_x64/Orvane.xpl README.md)
if(NOT _entries STREQUAL _expected)
  fail("the archive holds\n  ${_entries}\nand not\n  ${_expected}")
endif()

file(MAKE_DIRECTORY ${WORK}/unpacked)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${_zip} WORKING_DIRECTORY ${WORK}/unpacked)
foreach(_pair "Orvane/Orvane.ini;dist-files/Orvane.ini" "README.md;README.md" "LICENSE;LICENSE")
  list(GET _pair 0 _in_zip)
  list(GET _pair 1 _in_tree)
  file(READ ${WORK}/unpacked/${_in_zip} _got)
  file(READ ${_source}/${_in_tree} _want)
  if(NOT _got STREQUAL _want)
    fail("${_in_zip} in the archive is not ${_in_tree}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
