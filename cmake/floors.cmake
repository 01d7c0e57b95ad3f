# The floors of the house, from the ground up. Each folder is one library
# that links the floors below it and includes only their headers (the floor
# check fails the build on an include that climbs). The build, the floor
# check and the fuzzers all take the list from here; a listed folder that
# has no CMakeLists.txt yet is skipped by the build.
set(UNITXREF_FLOORS
  platform services posix win32 dos runtime str_list store graph config report
  scan driver)
