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
#
# With -DORVANE_ARCHIVE=tools it makes the tools' archive
# Orvane-tools-<version>.zip from dist/Orvane-tools/ (as `cmake --install`
# of the Linux and Windows trees leaves it), apart from the plug-in's, so
# that nothing of it can be copied into X-Plane's folder with the plug-in:
#
#   Orvane-tools-1.00.zip
#     Orvane-tools/
#       README.txt                 how to run the tools
#       windows/orvane-check.exe
#       windows/orvane-sim.exe, windows/XPLM_64.dll   orvane-sim and its stand-in for X-Plane's DLL
#       linux/orvane-check
#       linux/orvane-sim
#       web/orvane-check.html      the checker as one page, for every computer
#       examples/*.scn, *.obj      scenarios to copy, and the object of README's ramp
#     LICENSE
#
# (The tools' symbols, dist/Orvane-symbols/, stay out of it: they are kept
# with the release for crash reports.)
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/OrvaneVersion.cmake)
get_filename_component(_source ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

if(NOT ORVANE_DIST)
  set(ORVANE_DIST ${_source}/dist)
endif()

# A fixed time stamp: the same files give the same archive.
function(orvane_zip _output _folder)
  file(REMOVE ${_output})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf ${_output} --format=zip "--mtime=2026-01-01 00:00:00 UTC" ${ARGN}
    WORKING_DIRECTORY ${_folder}
    RESULT_VARIABLE _result)
  file(REMOVE_RECURSE ${_folder})
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "making ${_output} failed")
  endif()
endfunction()

if(ORVANE_ARCHIVE STREQUAL "tools")
  if(NOT ORVANE_OUTPUT)
    set(ORVANE_OUTPUT ${ORVANE_DIST}/Orvane-tools-${ORVANE_VERSION}.zip)
  endif()
  set(_tools ${ORVANE_DIST}/Orvane-tools)
  foreach(_program windows/orvane-check.exe windows/orvane-sim.exe windows/XPLM_64.dll linux/orvane-check
                   linux/orvane-sim web/orvane-check.html)
    if(NOT EXISTS ${_tools}/${_program})
      message(FATAL_ERROR "no ${_program} in ${_tools}: run ./scripts/run first")
    endif()
  endforeach()
  set(_stage ${ORVANE_OUTPUT}.stage)
  file(REMOVE_RECURSE ${_stage})
  file(MAKE_DIRECTORY ${_stage}/Orvane-tools/examples)
  file(COPY ${_tools}/windows ${_tools}/linux ${_tools}/web DESTINATION ${_stage}/Orvane-tools)
  # The text and the examples as shipped, whatever the dist folder holds.
  configure_file(${_source}/host/sim/tools-README.txt ${_stage}/Orvane-tools/README.txt COPYONLY)
  file(GLOB _examples RELATIVE ${_source}/examples ${_source}/examples/*.scn ${_source}/examples/*.obj)
  foreach(_example ${_examples})
    configure_file(${_source}/examples/${_example} ${_stage}/Orvane-tools/examples/${_example} COPYONLY)
  endforeach()
  file(COPY ${_source}/LICENSE DESTINATION ${_stage})
  orvane_zip(${ORVANE_OUTPUT} ${_stage} Orvane-tools LICENSE)
  message(STATUS "Orvane ${ORVANE_VERSION}: ${ORVANE_OUTPUT} (orvane-check and orvane-sim for Windows and Linux, and the checker's web page)")
  return()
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

orvane_zip(${ORVANE_OUTPUT} ${_stage} Orvane README.md LICENSE)
list(SORT _plugins)
list(JOIN _plugins ", " _plugin_list)
message(STATUS "Orvane ${ORVANE_VERSION}: ${ORVANE_OUTPUT} (${_plugin_list})")
