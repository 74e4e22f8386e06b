cmake_minimum_required(VERSION 3.20)
# Plays a scenario on an aircraft's whole plugins folder, as an author has it
# installed, with nothing but --sim-folder and --aircraft: orvane-sim finds
# the plug-ins as X-Plane does. The folder made here:
#
#   Aircraft/Kestrine/Kestrine.acf
#   Aircraft/Kestrine/plugins/Orvane/<platform>_x64/Orvane.xpl   Orvane, X-Plane 11's layout
#   Aircraft/Kestrine/plugins/Orvane/Orvane.ini                   its setup file (beside this script)
#   Aircraft/Kestrine/plugins/companion/64/<platform>.xpl         the companion, the older fat layout
#   Aircraft/Kestrine/plugins/companion/scripts/...               the scripts it reads
#   Aircraft/Kestrine/plugins/MacOnly/mac_x64/MacOnly.xpl         no plug-in for Linux or Windows
#   Resources/plugins/Leaky/<platform>.xpl                        a global plug-in, the flat layout
#
# What it printed and how it exited, then the folder's files after the run
# (orvane-sim adds and removes none), must equal EXPECTED; the same file
# serves Linux and, under wine, Windows.
#   cmake -DWINE= -DSIM= -DPLATFORM=lin|win -DORVANE= -DCOMPANION= -DLEAKY= -DSCENARIO= -DWORK= -DOUTPUT= -DEXPECTED= -P ...
file(REMOVE_RECURSE ${WORK})
set(_aircraft ${WORK}/Aircraft/Kestrine)
set(_plugins ${_aircraft}/plugins)
get_filename_component(_here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
file(WRITE ${_aircraft}/Kestrine.acf "an aircraft file\n")
file(MAKE_DIRECTORY ${_plugins}/Orvane/${PLATFORM}_x64 ${_plugins}/companion/64 ${_plugins}/MacOnly/mac_x64
     ${_plugins}/companion/scripts/sounds ${WORK}/Resources/plugins/Leaky)
file(COPY_FILE ${ORVANE} ${_plugins}/Orvane/${PLATFORM}_x64/Orvane.xpl)
file(COPY_FILE ${_here}/Orvane.ini ${_plugins}/Orvane/Orvane.ini)
file(COPY_FILE ${COMPANION} ${_plugins}/companion/64/${PLATFORM}.xpl)
file(WRITE ${_plugins}/companion/scripts/doors.lua "-- doors\n")
file(WRITE ${_plugins}/companion/scripts/lights.lua "-- lights\n")
file(WRITE ${_plugins}/companion/scripts/sounds/ramp.wav "RIFF\n")
file(WRITE ${_plugins}/MacOnly/mac_x64/MacOnly.xpl "a Mac plug-in\n")
file(COPY_FILE ${LEAKY} ${WORK}/Resources/plugins/Leaky/${PLATFORM}.xpl)

get_filename_component(_scenario_dir ${SCENARIO} DIRECTORY)
include(${_here}/../folder_run.cmake)
orvane_play_in_folder(${_scenario_dir} --sim-folder ${WORK} --aircraft Kestrine --timeline ${SCENARIO})
