# orvane_mac_transcript on lines with and without paths.
#   cmake -P mac_paths_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/mac_paths.cmake)
set(_failed 0)
foreach(_case
        "[0.000] log: Orvane - parsing successful|[0.000] log: Orvane - parsing successful"
        "[0.000] set kestrine/doors/door1_transit 5|[0.000] set kestrine/doors/door1_transit 5"
        "[0.000] log: file /tmp/sim/Orvane.ini read|[0.000] log: file Macintosh HD:tmp:sim:Orvane.ini read"
        "/a/b:c \"/d\" '/e/'|Macintosh HD:a:b/c \"Macintosh HD:d\" 'Macintosh HD:e:'"
        "x /x01/y|x Macintosh HD:x01:y")
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _linux)
  list(GET _parts 1 _mac)
  orvane_mac_transcript(_got "${_linux}\n${_linux}\n")
  if(NOT _got STREQUAL "${_mac}\n${_mac}\n")
    message(SEND_ERROR "'${_linux}' became '${_got}', not '${_mac}'")
    set(_failed 1)
  endif()
endforeach()
if(_failed)
  message(FATAL_ERROR "orvane_mac_transcript is wrong")
endif()
