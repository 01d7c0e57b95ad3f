# The two libraries the configuration readers use, as the targets
# unitxref_pugixml (XML: Lazarus and Delphi project files) and
# unitxref_tomlplusplus (TOML: the project's .unitxref.toml).
#
# On Linux both are Debian's packages: libpugixml-dev (its static library)
# and libtomlplusplus-dev (header-only). The Windows cross build cannot link
# Debian's Linux library: it compiles pugixml's own source, that of Debian's
# source package (cmake/debian_source.cmake: fetched into the build tree,
# or taken from UNITXREF_PUGIXML_SOURCE); toml++'s headers are used as they
# are.
include(${CMAKE_SOURCE_DIR}/cmake/debian_source.cmake)

set(UNITXREF_TOMLPLUSPLUS_INCLUDE /usr/include CACHE PATH
    "Where toml++/toml.h is")

if(NOT EXISTS ${UNITXREF_TOMLPLUSPLUS_INCLUDE}/toml++/toml.h)
  message(FATAL_ERROR "toml++ not found in ${UNITXREF_TOMLPLUSPLUS_INCLUDE} "
                      "(Debian: apt-get install libtomlplusplus-dev)")
endif()
add_library(unitxref_tomlplusplus INTERFACE)

if(WIN32 AND CMAKE_CROSSCOMPILING)
  # Only toml++ of the host's headers: /usr/include as a whole would bring
  # the C library of Linux into the Windows build.
  set(toml_include ${CMAKE_BINARY_DIR}/tomlplusplus-include)
  file(MAKE_DIRECTORY ${toml_include})
  file(CREATE_LINK ${UNITXREF_TOMLPLUSPLUS_INCLUDE}/toml++
       ${toml_include}/toml++ SYMBOLIC)
  target_include_directories(unitxref_tomlplusplus SYSTEM INTERFACE
                             ${toml_include})

  unitxref_debian_source(pugixml src/pugixml.cpp pugixml_source)
  add_library(unitxref_pugixml STATIC ${pugixml_source}/src/pugixml.cpp)
  target_include_directories(unitxref_pugixml SYSTEM PUBLIC
                             ${pugixml_source}/src)
  # Its code is not ours to hold to our warnings.
  target_compile_options(unitxref_pugixml PRIVATE -w)
else()
  target_include_directories(unitxref_tomlplusplus SYSTEM INTERFACE
                             ${UNITXREF_TOMLPLUSPLUS_INCLUDE})
  find_package(pugixml REQUIRED)
  add_library(unitxref_pugixml INTERFACE)
  target_link_libraries(unitxref_pugixml INTERFACE pugixml::static)
endif()
