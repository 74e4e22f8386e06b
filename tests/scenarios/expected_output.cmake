# What every output test of this folder does last: with
# ORVANE_UPDATE_SCENARIOS=1 in the environment, write the output over the
# expected file (unless `update` is OFF); otherwise fail with a diff where
# the two differ. `note` follows the diff (standard error, say).
#
#   include(expected_output.cmake)
#   orvane_expect_output(OUTPUT EXPECTED UPDATE NOTE)
function(orvane_expect_output output expected update note)
    if("$ENV{ORVANE_UPDATE_SCENARIOS}" STREQUAL "1" AND update)
        file(COPY_FILE ${output} ${expected})
        return()
    endif()
    if(NOT EXISTS ${expected})
        message(FATAL_ERROR "no expected output ${expected}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${output} ${expected} RESULT_VARIABLE _differs)
    if(_differs)
        execute_process(COMMAND diff -u ${expected} ${output} OUTPUT_VARIABLE _diff)
        message(FATAL_ERROR "the output differs from ${expected}:\n${_diff}\n${note}")
    endif()
endfunction()
