# The floors of the house: each folder may include its own headers and those
# of the folders below it, never one above. Run as a build step
# (cmake -DSOURCE_DIR=... -P check_floors.cmake); an include that climbs a
# floor fails the build with the file and line that did it.
#
# Tests are not checked: they run the whole program on the test PC.
set(FLOORS platform toolbox runtime str_list report graph config scan driver)

set(failures "")
list(LENGTH FLOORS floor_count)
math(EXPR last_floor "${floor_count} - 1")
foreach(index RANGE ${last_floor})
  list(GET FLOORS ${index} folder)
  file(GLOB sources "${SOURCE_DIR}/${folder}/*.h"
                    "${SOURCE_DIR}/${folder}/*.cc")
  list(FILTER sources EXCLUDE REGEX "_test\\.cc$")
  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1"
             target "${line}")
      string(REGEX MATCH "^[^/]+" target_folder "${target}")
      list(FIND FLOORS "${target_folder}" target_index)
      if(target_index GREATER index)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(APPEND failures
               "  ${shown} includes ${target}: "
               "${target_folder}/ stands above ${folder}/\n")
      elseif(target_index EQUAL -1)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        string(APPEND failures
               "  ${shown} includes ${target}, "
               "which is outside the program's folders\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "includes against the floors "
                      "(${FLOORS}, from the ground up):\n${failures}")
endif()
