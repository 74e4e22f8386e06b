cmake_minimum_required(VERSION 3.20)
# Plays a scenario on an aircraft whose .acf attaches objects, with nothing
# but --sim-folder and --aircraft: orvane-sim reads the objects where the
# .acf puts them, in the aircraft's objects/ folder, and draws them in
# orvane-doors/ of the folder it runs in. The folder made here:
#
#   Aircraft/Kestrine/Kestrine.acf                    the objects, at their offsets (feet)
#   Aircraft/Kestrine/objects/fuselage and ramp.obj   README's ramp (examples/ramp.obj)
#   Aircraft/Kestrine/objects/doors/door 1.obj        door 1 sliding, 3 m further forward
#   Aircraft/Kestrine/objects/doors/door2.obj         door 2 in two stages
#   Aircraft/Kestrine/objects/bay/bomb-bay.obj        the bomb bay, 0.3 m lower, on part 5
#   Aircraft/Kestrine/objects/own.obj                 keyed on X-Plane's datarefs, turned about
#   Aircraft/Kestrine/plugins/Orvane/<platform>_x64/Orvane.xpl, Orvane.ini
#
# What it printed and how it exited, and the files after the run (the
# simulator folder's, which orvane-sim neither adds to nor removes from, and
# the pictures it wrote) must equal EXPECTED; the same file serves Linux
# and, under wine, Windows.
#   cmake -DWINE= -DSIM= -DPLATFORM=lin|win -DORVANE= -DSCENARIO= -DWORK= -DOUTPUT= -DEXPECTED= -P ...
file(REMOVE_RECURSE ${WORK})
set(_folder ${WORK}/X-Plane)
set(_aircraft ${_folder}/Aircraft/Kestrine)
get_filename_component(_here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
set(_fixtures ${_here}/../fixtures)
file(WRITE ${_aircraft}/Kestrine.acf
"I\r
1100 Version\r
ACF\r
PROPERTIES_BEGIN\r
P acf/_descrip Kestrine, a test aircraft\r
P _obja/0/_v10_att_file_stl fuselage and ramp.obj\r
P _obja/0/_v10_att_part -1\r
P _obja/1/_v10_att_z_acf_prt_ref -9.84252\r
P _obja/1/_v10_att_file_stl doors/door 1.obj\r
P _obja/2/_v10_att_file_stl doors/door2.obj\r
P _obja/3/_v10_att_file_stl bay/bomb-bay.obj\r
P _obja/3/_v10_att_y_acf_prt_ref -0.984252\r
P _obja/3/_v10_att_part 5\r
P _obja/4/_v10_att_file_stl doors/door3.obj\r
P _obja/5/_v10_att_file_stl own.obj\r
P _obja/5/_v10_att_psi_ref 180\r
PROPERTIES_END\r
")
file(MAKE_DIRECTORY ${_aircraft}/objects/doors ${_aircraft}/objects/bay ${_aircraft}/plugins/Orvane/${PLATFORM}_x64)
file(COPY_FILE ${_here}/../../../examples/ramp.obj "${_aircraft}/objects/fuselage and ramp.obj")
file(COPY_FILE ${_fixtures}/sliding.obj "${_aircraft}/objects/doors/door 1.obj")
file(COPY_FILE ${_fixtures}/two-stage.obj ${_aircraft}/objects/doors/door2.obj)
file(COPY_FILE ${_fixtures}/bomb-bay.obj ${_aircraft}/objects/bay/bomb-bay.obj)
file(COPY_FILE ${_fixtures}/aircraft-own.obj ${_aircraft}/objects/own.obj)
file(COPY_FILE ${ORVANE} ${_aircraft}/plugins/Orvane/${PLATFORM}_x64/Orvane.xpl)
file(COPY_FILE ${_here}/Orvane.ini ${_aircraft}/plugins/Orvane/Orvane.ini)

include(${_here}/../../scenarios/folder_run.cmake)
orvane_play_in_folder(${WORK} --sim-folder X-Plane --aircraft Kestrine --timeline ${SCENARIO})
