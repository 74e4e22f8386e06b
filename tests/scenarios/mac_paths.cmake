# The Mac form of a transcript: the Linux one with each absolute POSIX path
# it names (a word beginning with "/") written as X-Plane names paths on the
# Mac, in HFS form on the boot volume: "/tmp/sim/Orvane.ini" is
# "Macintosh HD:tmp:sim:Orvane.ini".
#
#   orvane_mac_transcript(OUT_VARIABLE LINUX_TEXT)
function(orvane_mac_transcript out text)
  string(ASCII 1 _mark)
  set(_done "")
  set(_rest "${text}")
  # A path begins a line or follows a space or a quote, and ends before one.
  while(_rest MATCHES "(^|[\n \"'])(/[^\n \"']*)")
    set(_before_path "${CMAKE_MATCH_1}")
    set(_path "${CMAKE_MATCH_2}")
    string(FIND "${_rest}" "${_before_path}${_path}" _at)
    string(LENGTH "${_before_path}${_path}" _length)
    string(SUBSTRING "${_rest}" 0 ${_at} _head)
    math(EXPR _tail_at "${_at} + ${_length}")
    string(SUBSTRING "${_rest}" ${_tail_at} -1 _rest)
    string(SUBSTRING "${_path}" 1 -1 _names)
    string(REPLACE ":" "${_mark}" _names "${_names}")
    string(REPLACE "/" ":" _names "${_names}")
    string(REPLACE "${_mark}" "/" _names "${_names}")
    string(APPEND _done "${_head}${_before_path}Macintosh HD:${_names}")
  endwhile()
  set(${out} "${_done}${_rest}" PARENT_SCOPE)
endfunction()
