# The release archives: their names carry the version of
# src/Orvane_Version.h; the plug-in's holds the plug-in folder with the three
# plug-ins and the sample setup file, README.md and LICENSE, and nothing of
# the tools; the tools' holds orvane-check and orvane-sim (with its
# XPLM_64.dll on Windows) for Windows and Linux, the checker's web page, the
# example scenarios, its text and LICENSE, and none of their symbols.
# Neither is made without what it ships.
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

# The tools' archive: not without every program, then with them as built.
file(WRITE ${_dist}/Orvane-tools/windows/orvane-check.exe "win")
file(WRITE ${_dist}/Orvane-tools/windows/orvane-sim.exe "win sim")
file(WRITE ${_dist}/Orvane-tools/windows/XPLM_64.dll "win host")
file(WRITE ${WORK}/orvane-check "lin")
file(WRITE ${WORK}/orvane-sim "lin sim")
foreach(_missing linux/orvane-check linux/orvane-sim)
  get_filename_component(_name ${_missing} NAME)
  foreach(_program orvane-check orvane-sim)
    file(REMOVE ${_dist}/Orvane-tools/linux/${_program})
    if(NOT _program STREQUAL _name)
      file(COPY ${WORK}/${_program} DESTINATION ${_dist}/Orvane-tools/linux
           FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    endif()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DORVANE_DIST=${_dist} -DORVANE_ARCHIVE=tools -P ${_source}/cmake/release.cmake
                  RESULT_VARIABLE _result OUTPUT_QUIET ERROR_VARIABLE _error)
  if(_result EQUAL 0 OR NOT _error MATCHES "no ${_missing} in")
    fail("a tools' archive without ${_missing} was made: ${_error}")
  endif()
endforeach()
file(COPY ${WORK}/orvane-check ${WORK}/orvane-sim DESTINATION ${_dist}/Orvane-tools/linux
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
execute_process(COMMAND ${CMAKE_COMMAND} -DORVANE_DIST=${_dist} -DORVANE_ARCHIVE=tools -P ${_source}/cmake/release.cmake
                RESULT_VARIABLE _result OUTPUT_QUIET ERROR_VARIABLE _error)
if(_result EQUAL 0 OR NOT _error MATCHES "web/orvane-check.html")
  fail("a tools' archive without the web page was made: ${_error}")
endif()
file(WRITE ${_dist}/Orvane-tools/web/orvane-check.html "page")
# The symbols are kept apart, not shipped.
file(WRITE ${_dist}/Orvane-symbols/Orvane-tools/linux/orvane-check.debug "symbols")
file(WRITE ${_dist}/Orvane-tools/README.txt "edited since")
execute_process(COMMAND ${CMAKE_COMMAND} -DORVANE_DIST=${_dist} -DORVANE_ARCHIVE=tools -P ${_source}/cmake/release.cmake
                RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
set(_tools_zip ${_dist}/Orvane-tools-${ORVANE_VERSION}.zip)
if(NOT _result EQUAL 0 OR NOT EXISTS ${_tools_zip})
  fail("no ${_tools_zip}: ${_output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${_tools_zip} OUTPUT_VARIABLE _listing)
string(REGEX REPLACE "\n$" "" _listing "${_listing}")
string(REPLACE "\n" ";" _entries "${_listing}")
list(FILTER _entries EXCLUDE REGEX "/$")
list(SORT _entries)
file(GLOB _examples RELATIVE ${_source} ${_source}/examples/*.scn ${_source}/examples/*.obj)
list(TRANSFORM _examples PREPEND Orvane-tools/)
set(_expected LICENSE Orvane-tools/README.txt ${_examples} Orvane-tools/linux/orvane-check Orvane-tools/linux/orvane-sim
              Orvane-tools/web/orvane-check.html Orvane-tools/windows/XPLM_64.dll Orvane-tools/windows/orvane-check.exe
              Orvane-tools/windows/orvane-sim.exe)
list(SORT _expected)
if(NOT _entries STREQUAL _expected)
  fail("the tools' archive holds\n  ${_entries}\nand not\n  ${_expected}")
endif()
file(MAKE_DIRECTORY ${WORK}/tools)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${_tools_zip} WORKING_DIRECTORY ${WORK}/tools)
foreach(_pair "Orvane-tools/README.txt;host/sim/tools-README.txt" "Orvane-tools/examples/demo.scn;examples/demo.scn"
              "LICENSE;LICENSE")
  list(GET _pair 0 _in_zip)
  list(GET _pair 1 _in_tree)
  file(READ ${WORK}/tools/${_in_zip} _got)
  file(READ ${_source}/${_in_tree} _want)
  if(NOT _got STREQUAL _want)
    fail("${_in_zip} in the tools' archive is not ${_in_tree}")
  endif()
endforeach()
foreach(_pair "orvane-check;lin" "orvane-sim;lin sim")
  list(GET _pair 0 _program)
  list(GET _pair 1 _built)
  file(READ ${WORK}/tools/Orvane-tools/linux/${_program} _got)
  if(NOT _got STREQUAL _built)
    fail("the Linux ${_program} in the archive is not the one built")
  endif()
  execute_process(COMMAND sh -c "test -x '${WORK}/tools/Orvane-tools/linux/${_program}'" RESULT_VARIABLE _executable)
  if(NOT _executable EQUAL 0)
    fail("the Linux ${_program} comes out of the archive without its execute permission")
  endif()
endforeach()

# The plug-in's archive stays as it was, the tools' folder beside it notwithstanding.
execute_process(COMMAND ${CMAKE_COMMAND} -DORVANE_DIST=${_dist} -P ${_source}/cmake/release.cmake
                RESULT_VARIABLE _result OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${_zip} OUTPUT_VARIABLE _listing)
if(NOT _result EQUAL 0 OR _listing MATCHES "orvane-check|orvane-sim|XPLM_64|Orvane-tools")
  fail("the plug-in's archive holds the tools:\n${_listing}")
endif()
file(REMOVE_RECURSE ${WORK})
