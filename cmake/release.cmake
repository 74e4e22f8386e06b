# Makes the release archive Orvane-<version>.zip from dist/Orvane/ (as
# ./scripts/run assembles it), the README and the licence:
#
#   Orvane-1.00.zip
#     Orvane/          copy this folder into X-Plane/Resources/plugins/
#       Orvane.ini     the commented sample setup file
#       lin_x64/Orvane.xpl, win_x64/Orvane.xpl, mac_x64/Orvane.xpl (or the
#       32-bit mac.xpl of an old Xcode's build)
#     README.md
#     LICENSE
#
#   cmake -DORVANE_DIST=<dist folder> [-DORVANE_OUTPUT=<zip>] -P cmake/release.cmake
# The archive goes beside Orvane/ in the dist folder unless ORVANE_OUTPUT says.
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/OrvaneVersion.cmake)
get_filename_component(_source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

if(NOT ORVANE_DIST)
  set(ORVANE_DIST ${_source}/dist)
endif()
if(NOT ORVANE_OUTPUT)
  set(ORVANE_OUTPUT ${ORVANE_DIST}/Orvane-${ORVANE_VERSION}.zip)
endif()

file(GLOB_RECURSE _plugins RELATIVE ${ORVANE_DIST}/Orvane ${ORVANE_DIST}/Orvane/*.xpl)
if(NOT _plugins)
  message(FATAL_ERROR "no plug-in in ${ORVANE_DIST}/Orvane: run ./scripts/run first")
endif()
# A release serves every platform.
foreach(_platform "Linux|lin_x64/Orvane.xpl" "Windows|win_x64/Orvane.xpl" "Mac|mac_x64/Orvane.xpl|mac.xpl")
  string(REPLACE "|" ";" _places "${_platform}")
  list(POP_FRONT _places _name)
  set(_found OFF)
  foreach(_place ${_places})
    if(EXISTS ${ORVANE_DIST}/Orvane/${_place})
      set(_found ON)
    endif()
  endforeach()
  if(NOT _found)
    list(JOIN _places " or " _where)
    message(FATAL_ERROR "no ${_name} plug-in in ${ORVANE_DIST}/Orvane (${_where}): a release holds all three")
  endif()
endforeach()

set(_stage ${ORVANE_OUTPUT}.stage)
file(REMOVE_RECURSE ${_stage})
file(MAKE_DIRECTORY ${_stage})
file(COPY ${ORVANE_DIST}/Orvane DESTINATION ${_stage} PATTERN "*.zip" EXCLUDE)
# The sample setup file as shipped, whatever the dist folder holds.
# (configure_file compares contents; file(COPY) would skip a file whose
# time stamp matches.)
configure_file(${_source}/dist-files/Orvane.ini ${_stage}/Orvane/Orvane.ini COPYONLY)
file(COPY ${_source}/README.md ${_source}/LICENSE DESTINATION ${_stage})

file(REMOVE ${ORVANE_OUTPUT})
# A fixed time stamp: the same files give the same archive.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${ORVANE_OUTPUT} --format=zip "--mtime=2026-01-01 00:00:00 UTC"
          Orvane README.md LICENSE
  WORKING_DIRECTORY ${_stage}
  RESULT_VARIABLE _result)
file(REMOVE_RECURSE ${_stage})
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "making ${ORVANE_OUTPUT} failed")
endif()
list(SORT _plugins)
list(JOIN _plugins ", " _plugin_list)
message(STATUS "Orvane ${ORVANE_VERSION}: ${ORVANE_OUTPUT} (${_plugin_list})")
