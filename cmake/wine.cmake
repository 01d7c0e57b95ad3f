# The Windows build's tests under Wine: GoogleTest built from Debian's
# sources with the cross compiler, the programs run through build/.../wine-run
# (CMAKE_CROSSCOMPILING_EMULATOR), the prefix's server started before the
# test discovery of the build and around every ctest run, and the program
# built natively too, for comparing the two builds' reports.
find_program(UNITXREF_WINE64 wine64 PATHS /usr/lib/wine REQUIRED)
find_program(UNITXREF_WINESERVER wineserver PATHS /usr/lib/wine REQUIRED)
find_program(UNITXREF_SETARCH setarch REQUIRED)
set(UNITXREF_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(UNITXREF_WINE_RUN ${CMAKE_BINARY_DIR}/wine-run)

# The build's server stays a minute after its last program; ctest's ends
# with the run.
set(UNITXREF_WINE_PERSIST 60)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${UNITXREF_WINE_RUN}
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
               GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${UNITXREF_WINE_RUN})
add_custom_target(wine_warm_up
  COMMAND ${UNITXREF_WINE_RUN} --start
  COMMENT "Starting Wine for the test discovery" VERBATIM)

set(GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${GTEST_SOURCE} "
                      "(Debian: apt-get install googletest)")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

find_program(UNITXREF_NATIVE_CXX NAMES c++ g++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
include(ExternalProject)
ExternalProject_Add(unitxref_native
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/native
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
             -DCMAKE_CXX_COMPILER=${UNITXREF_NATIVE_CXX}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target unitxref
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)
set(UNITXREF_NATIVE_PROGRAM ${CMAKE_BINARY_DIR}/native/unitxref)
