# The page, with everything it carries, stays small enough to mail or keep
# anywhere: at most MAX_BYTES.
#   cmake -DPAGE=<orvane-check.html> -DMAX_BYTES=<n> -P page_size.cmake
file(SIZE ${PAGE} _size)
math(EXPR _kib "${_size} / 1024")
if(_size GREATER MAX_BYTES)
  message(FATAL_ERROR "${PAGE} is ${_size} bytes (${_kib} KiB), more than ${MAX_BYTES}")
endif()
message(STATUS "${PAGE}: ${_size} bytes (${_kib} KiB), at most ${MAX_BYTES}")
