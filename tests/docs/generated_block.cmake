cmake_minimum_required(VERSION 3.20)
# A block of a document that a program writes must equal what the program
# writes today: the lines between "<!-- NAME begin -->" and
# "<!-- NAME end -->" in DOC against the output of COMMAND (a list).
#
#   -DDOC=file.md -DNAME=block -DCOMMAND="prog;arg"
execute_process(COMMAND ${COMMAND} OUTPUT_VARIABLE _generated RESULT_VARIABLE _status)
if(NOT _status EQUAL 0)
    message(FATAL_ERROR "${COMMAND} exited with ${_status}")
endif()
file(READ ${DOC} _doc)
string(FIND "${_doc}" "<!-- ${NAME} begin -->\n" _begin)
string(FIND "${_doc}" "<!-- ${NAME} end -->" _end)
if(_begin LESS 0 OR _end LESS _begin)
    message(FATAL_ERROR "${DOC} has no block '${NAME}'")
endif()
string(LENGTH "<!-- ${NAME} begin -->\n" _marker)
math(EXPR _from "${_begin} + ${_marker}")
math(EXPR _length "${_end} - ${_from}")
string(SUBSTRING "${_doc}" ${_from} ${_length} _written)
if(NOT _written STREQUAL _generated)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.generated "${_generated}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.written "${_written}")
    execute_process(COMMAND diff -u ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.written ${CMAKE_CURRENT_BINARY_DIR}/${NAME}.generated
                    OUTPUT_VARIABLE _diff)
    message(FATAL_ERROR "the '${NAME}' block of ${DOC} is not what ${COMMAND} writes; paste its output there:\n${_diff}")
endif()
