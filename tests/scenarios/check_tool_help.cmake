# The text shipped beside orvane-check (the tools archive's README.txt) ends
# with the program's own --help, word for word.
#   cmake -DWINE= -DTOOL=<orvane-check> -DTEXT=<tools-README.txt> -P check_tool_help.cmake
execute_process(COMMAND ${WINE} ${TOOL} --help OUTPUT_VARIABLE _help RESULT_VARIABLE _status)
if(NOT _status EQUAL 0 OR _help STREQUAL "")
    message(FATAL_ERROR "orvane-check --help failed (${_status})")
endif()
file(READ ${TEXT} _text)
string(LENGTH "${_text}" _text_length)
string(LENGTH "${_help}" _help_length)
if(_help_length GREATER _text_length)
    message(FATAL_ERROR "${TEXT} is shorter than orvane-check --help")
endif()
math(EXPR _start "${_text_length} - ${_help_length}")
string(SUBSTRING "${_text}" ${_start} -1 _tail)
if(NOT _tail STREQUAL _help)
    message(FATAL_ERROR "${TEXT} does not end with orvane-check --help:\n${_help}")
endif()
