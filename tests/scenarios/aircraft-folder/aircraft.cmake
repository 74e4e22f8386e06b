cmake_minimum_required(VERSION 3.20)
# Plays a scenario on an aircraft's whole plugins folder, as an author has it
# installed, with nothing but --sim-folder and --aircraft: orvane-sim finds
# the plug-ins as X-Plane does. The folder made here:
#
#   Aircraft/Kestrine/Kestrine.acf
#   Aircraft/Kestrine/plugins/Orvane/<platform>_x64/Orvane.xpl   Orvane, X-Plane 11's layout
#   Aircraft/Kestrine/plugins/Orvane/Orvane.ini                   its setup file (beside this script)
#   Aircraft/Kestrine/plugins/companion/64/<platform>.xpl         the companion, the older fat layout
#   Aircraft/Kestrine/plugins/companion/scripts/...               the scripts it runs
#   Aircraft/Kestrine/plugins/OtherOnly/<other>_x64/OtherOnly.xpl  a plug-in for another platform only
#   Resources/plugins/Leaky/<platform>.xpl                        a global plug-in, the flat layout
#
# With -DTWICE=ON, Orvane is left in Resources/plugins/ as well, with a
# setup file of its own, and the global plug-in's folder has the
# companion's name:
#
#   Resources/plugins/Orvane/<platform>_x64/Orvane.xpl            the same Orvane, installed twice
#   Resources/plugins/Orvane/Orvane.ini                           global-Orvane.ini
#   Resources/plugins/companion/<platform>.xpl                    Leaky, in place of Resources/plugins/Leaky
#
# What it printed and how it exited, then the folder's files after the run
# (orvane-sim adds and removes none), must equal EXPECTED; the same file
# serves Linux, Windows under wine and both slices of the Mac plug-ins
# (the arm64 one in an orvane-sim for aarch64, run by EMULATOR).
#   cmake -DWINE= [-DEMULATOR=] [-DUPDATE=OFF] [-DSIM_ARGS="flags"] [-DTWICE=ON] -DSIM= -DPLATFORM=lin|win|mac -DORVANE= -DCOMPANION= -DLEAKY= -DSCENARIO= -DWORK=
#         -DOUTPUT= -DEXPECTED= -P ...
file(REMOVE_RECURSE ${WORK})
set(_aircraft ${WORK}/Aircraft/Kestrine)
set(_plugins ${_aircraft}/plugins)
get_filename_component(_here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
file(WRITE ${_aircraft}/Kestrine.acf "an aircraft file\n")
if(PLATFORM STREQUAL "mac")
    set(_other win)
    # The folder as X-Plane on the Mac reads it, its plug-ins' code run here.
    set(_platform --platform mac)
else()
    set(_other mac)
endif()
set(_global ${WORK}/Resources/plugins)
set(_leaky_folder Leaky)
if(TWICE)
    set(_leaky_folder companion)
    file(MAKE_DIRECTORY ${_global}/Orvane/${PLATFORM}_x64)
    file(COPY_FILE ${ORVANE} ${_global}/Orvane/${PLATFORM}_x64/Orvane.xpl)
    file(COPY_FILE ${_here}/global-Orvane.ini ${_global}/Orvane/Orvane.ini)
endif()
file(MAKE_DIRECTORY ${_plugins}/Orvane/${PLATFORM}_x64 ${_plugins}/companion/64 ${_plugins}/OtherOnly/${_other}_x64
     ${_plugins}/companion/scripts/sounds ${_global}/${_leaky_folder})
file(COPY_FILE ${ORVANE} ${_plugins}/Orvane/${PLATFORM}_x64/Orvane.xpl)
file(COPY_FILE ${_here}/Orvane.ini ${_plugins}/Orvane/Orvane.ini)
file(COPY_FILE ${COMPANION} ${_plugins}/companion/64/${PLATFORM}.xpl)
file(WRITE ${_plugins}/companion/scripts/doors.lua "-- doors\n")
file(WRITE ${_plugins}/companion/scripts/lights.lua "-- lights\n")
file(WRITE ${_plugins}/companion/scripts/sounds/ramp.wav "RIFF\n")
file(WRITE ${_plugins}/OtherOnly/${_other}_x64/OtherOnly.xpl "a plug-in for another platform\n")
file(COPY_FILE ${LEAKY} ${_global}/${_leaky_folder}/${PLATFORM}.xpl)

get_filename_component(_scenario_dir ${SCENARIO} DIRECTORY)
separate_arguments(_sim_args UNIX_COMMAND "${SIM_ARGS}")
set(OTHER ${_other})
include(${_here}/../folder_run.cmake)
# The Mac runs check against the Linux tree's file and never write it.
orvane_play_in_folder(${_scenario_dir} ${_platform} ${_sim_args} --sim-folder ${WORK} --aircraft Kestrine --timeline
                      ${SCENARIO})
