# How a Mac plug-in is linked, for the shipped mac.xpl and the scenarios'
# test plug-ins alike:
#
#   orvane_mac_plugin(TARGET [EXPORTS FILE])
#
# A dynamic library named .xpl, as the simulator loads on the Mac, that
# leaves the host operations undefined, to be bound by name from the
# simulator's own images at load (-undefined dynamic_lookup; the SDK's XPLM
# framework is not needed for that), and exports only the names in FILE
# (ld64 -exported_symbols_list) when one is given. It imports no C++
# runtime: a plug-in uses no exceptions, no run-time types and no C++
# library, so it needs nothing but libSystem (and CoreFoundation), whatever
# libc++ the Mac has.
function(orvane_mac_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "EXPORTS" "")
  # The simulator opens a plug-in by its path; the library's own install
  # name is @rpath/NAME.xpl, not a path of the build machine.
  set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX ".xpl"
                        INSTALL_NAME_DIR "@rpath" BUILD_WITH_INSTALL_NAME_DIR ON)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  target_link_options(${target} PRIVATE -nostdlib++ -undefined dynamic_lookup)
  if(_arg_EXPORTS)
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${_arg_EXPORTS})
    target_link_options(${target} PRIVATE -Wl,-exported_symbols_list,${_arg_EXPORTS})
  endif()
endfunction()
