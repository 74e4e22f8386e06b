# Installs a program that ships to authors without its debug information,
# and its symbols beside it for a crash report:
#
#   orvane_install_stripped(TARGET DESTINATION)
#
# puts the program, stripped, in <prefix>/DESTINATION/ and its symbols in
# <prefix>/Orvane-symbols/DESTINATION/<name>.debug, which the program names
# (a GNU debug link), so that gdb, addr2line or a Windows debugger that
# reads DWARF finds them when given that folder. Every shipped tool goes
# through here, on every platform the tools are built for.
function(orvane_install_stripped _target _destination)
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "orvane_install_stripped: no objcopy for this toolchain")
  endif()
  install(CODE "
    set(_program \"$<TARGET_FILE:${_target}>\")
    set(_name \"$<TARGET_FILE_NAME:${_target}>\")
    set(_shipped \"\${CMAKE_INSTALL_PREFIX}/${_destination}\")
    set(_symbols \"\${CMAKE_INSTALL_PREFIX}/Orvane-symbols/${_destination}\")
    file(MAKE_DIRECTORY \"\${_shipped}\" \"\${_symbols}\")
    message(STATUS \"Installing: \${_shipped}/\${_name} (stripped; symbols in \${_symbols}/\${_name}.debug)\")
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --only-keep-debug \"\${_program}\" \"\${_symbols}/\${_name}.debug\"
                    RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR \"objcopy could not keep the symbols of \${_program}\")
    endif()
    # The debug link is found by name beside the program or in the folder a
    # debugger is given; objcopy keeps the program's permissions.
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-all \"--add-gnu-debuglink=\${_symbols}/\${_name}.debug\"
                            \"\${_program}\" \"\${_shipped}/\${_name}\"
                    RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR \"objcopy could not strip \${_program}\")
    endif()
  ")
endfunction()
