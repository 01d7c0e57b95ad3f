# The two libraries the configuration readers use, as the targets
# unitxref_pugixml (XML: Lazarus and Delphi project files) and
# unitxref_tomlplusplus (TOML: the project's .unitxref.toml).
#
# On Linux both are Debian's packages: libpugixml-dev (its static library)
# and libtomlplusplus-dev (header-only). The Windows cross build cannot link
# Debian's Linux library: it compiles pugixml's own source, that of Debian's
# source package, fetched into the build tree with `apt-get source` (which
# needs a deb-src entry; .ci/run adds one), or taken from
# UNITXREF_PUGIXML_SOURCE; toml++'s headers are used as they are.
set(UNITXREF_PUGIXML_SOURCE "" CACHE PATH
    "pugixml's source tree (with src/pugixml.cpp) for the Windows build")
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

  set(pugixml_source ${UNITXREF_PUGIXML_SOURCE})
  if(NOT pugixml_source)
    set(pugixml_source ${CMAKE_BINARY_DIR}/pugixml-source)
  endif()
  if(NOT EXISTS ${pugixml_source}/src/pugixml.cpp)
    set(download ${CMAKE_BINARY_DIR}/pugixml-download)
    file(REMOVE_RECURSE ${download})
    file(MAKE_DIRECTORY ${download})
    message(STATUS "Fetching pugixml's source with apt-get source")
    execute_process(COMMAND apt-get source --download-only pugixml
                    WORKING_DIRECTORY ${download}
                    RESULT_VARIABLE fetched OUTPUT_QUIET ERROR_VARIABLE why)
    file(GLOB archive ${download}/pugixml_*.orig.tar.*)
    if(NOT archive)
      message(FATAL_ERROR "apt-get source pugixml failed (${fetched}): ${why}"
              "It needs a deb-src entry (see README, Windows), or set "
              "UNITXREF_PUGIXML_SOURCE to pugixml's source tree.")
    endif()
    file(ARCHIVE_EXTRACT INPUT ${archive} DESTINATION ${download}/tree)
    file(GLOB top ${download}/tree/*)
    file(REMOVE_RECURSE ${pugixml_source})
    file(RENAME ${top} ${pugixml_source})
  endif()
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
