# Sets ORVANE_VERSION from the one place it is written, the plug-in's header
# src/Orvane_Version.h (so the description string and the release agree).
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/../src/Orvane_Version.h" _orvane_version_line
     REGEX "^#define ORVANE_VERSION ")
string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" ORVANE_VERSION "${_orvane_version_line}")
if(NOT ORVANE_VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "no version in src/Orvane_Version.h")
endif()
